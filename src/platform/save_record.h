#pragma once
// The record an in-place save writes before it touches the file: the new
// bytes and which file they are for. A save killed half-way leaves it
// behind, and writing it again makes the file whole. Only the format and
// the names live here; each platform stores records its own way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SaveRecord {
  // The file's identity when the save began: a record whose file has been
  // replaced since is dropped, not written over the new one. An inode
  // number is soon given to a new file, so the file's birth time (in
  // nanoseconds; 0 where unknown) is part of it.
  uint64_t device = 0, inode = 0, born = 0;
  std::string path;  // absolute
  std::vector<uint8_t> bytes;
};

// No saved picture comes near this; a longer save has no record.
constexpr size_t LargestRecordedSave = size_t(16) << 20;
constexpr size_t LargestRecordPath = 4096;

std::vector<uint8_t> EncodeSaveRecord(const SaveRecord& record);
// False for anything but a whole record: a save killed while it wrote the
// record leaves a torn one, and it never touched the file.
bool DecodeSaveRecord(const uint8_t* data, size_t size, SaveRecord& out);

// The folder records are kept in, from $XDG_STATE_HOME (absolute only) or
// else $HOME; "" when neither gives one.
std::string StateFolderFrom(const char* xdgStateHome, const char* home);

// The process id in a name made of `prefix`, the writer's process id, "-"
// and six letters; 0 for any other name.
long WriterOfName(const std::string& name, const std::string& prefix);

// Record names: this prefix, the writer's process id, "-" and six letters.
constexpr char SaveRecordPrefix[] = "save-";
// The process id in a record's name, or 0 for any other name.
long WriterOfRecord(const std::string& name);
