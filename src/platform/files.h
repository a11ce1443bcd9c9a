#pragma once
// Files, named as the editor names them ("\" separates directories).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// NoSaveRecord: the file could only be written in place, and the record
// that makes that safe could not be kept; StateFolderFull: for want of room
// in the folder records are kept in. NotPutBack: a write in place
// failed and the old bytes could not be put back; the file is made whole
// (the new one) the next time files are opened or the editor starts.
enum class WriteOutcome {
  Written,
  NoSuchFolder,
  NotPermitted,
  DiskFull,
  NotRegularFile,
  NoSaveRecord,
  StateFolderFull,
  NotPutBack,
  Failed
};

// What a name leads to. Missing also when nothing can be seen there (a
// folder on the way that cannot be searched).
enum class FileKind { Missing, Regular, Other };

// What finishing the saves a killed process left came to.
struct InterruptedSaves {
  int finished = 0;  // files made whole, the new ones
  // Where the new bytes of saves that could not be finished were kept (the
  // file changed by someone else since, gone, or not writable now).
  std::vector<std::string> recovered;
  int setAside = 0;  // damaged or foreign records, kept but not replayed
};

class Files {
 public:
  virtual ~Files() = default;
  // Opens a file for reading; returns a handle >= 0, or -1 when it cannot.
  virtual int OpenForReading(const std::string& name) = 0;
  virtual int64_t Length(int handle) = 0;
  // Fills out[0..count) from offset on; bytes past the end read as 0. With
  // a count of 0, out may be null.
  virtual void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) = 0;
  virtual void Close(int handle) = 0;
  // Looks at the name without opening it (a symbolic link is followed).
  virtual FileKind KindOf(const std::string& name) = 0;
  // Creates or replaces a regular file with exactly these bytes; anything
  // else of that name is refused untouched (NotRegularFile). On any failure
  // the file is left as it was before the call and nothing else is left.
  virtual WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) = 0;
  // Makes the folder (not the ones it lies in) unless it exists; true when
  // a folder of that name is there after the call.
  virtual bool MakeFolder(const std::string& /*name*/) { return false; }
  // Finishes the saves that a killed process left half-written, so that
  // each such file is the new one, whole, where it is still the torn file
  // of that save; keeps the new bytes of the others. (Opening and writing
  // a file do this for that file, silently; start-up calls it to say so.)
  virtual InterruptedSaves FinishInterruptedSaves() { return {}; }
  // A few words for the overwrite question when the file is not what this
  // editor last loaded or saved under that name (the browser's other tabs
  // share its folder: "changed in another tab"), else "".
  virtual std::string ChangedElsewhere(const std::string& /*name*/) { return ""; }
  // True when the name stands for a file outside the editor's folder (a file
  // on disk that the browser opened), which Save writes back to under the
  // same name, and so in the same kind.
  virtual bool WritesBack(const std::string& /*name*/) { return false; }
};
