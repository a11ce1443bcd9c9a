#pragma once
// The record an in-place save writes before it touches the file: which
// file, the new bytes, and what they replace. A save killed half-way
// leaves it behind; the file is finished only while it still holds exactly
// what such a kill leaves (the old bytes with a prefix of the new ones
// written over them), so that nobody's later work is written over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SaveRecord {
  std::string path;  // absolute, the system's own (UTF-8)
  uint64_t oldLength = 0;
  std::vector<uint8_t> bytes;  // the new file
  // The old bytes the new ones cover: the first min(oldLength, bytes) of
  // them. The tail past the new bytes is never read (a huge file).
  std::vector<uint8_t> old;
};

// No saved picture comes near this; a longer save has no record.
constexpr size_t LargestRecordedSave = size_t(16) << 20;
constexpr size_t LargestRecordPath = 4096;
constexpr size_t LargestRecord = 2 * LargestRecordedSave + LargestRecordPath + 64;

std::vector<uint8_t> EncodeSaveRecord(const SaveRecord& record);
// False for anything but a whole record of this format.
bool DecodeSaveRecord(const uint8_t* data, size_t size, SaveRecord& out);

// Whether `now` (the first min(length, new bytes) of a file `length` bytes
// long) is what the record's save leaves when killed at any point: while
// it writes, after the cut, or while it puts the old bytes back.
bool IsTornStateOf(const SaveRecord& record, const std::vector<uint8_t>& now, uint64_t length);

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

// The name a file recovered for `path` takes in a folder: its own name,
// then with "-2", "-3", ... before the ending (attempt 1, 2, ...).
std::string RecoveredName(const std::string& path, int attempt);
