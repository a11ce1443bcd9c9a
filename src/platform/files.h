#pragma once
// Files, named as the editor names them ("\" separates directories).
#include <cstddef>
#include <cstdint>
#include <string>

enum class WriteOutcome { Written, NoSuchFolder, NotPermitted, DiskFull, Failed };

class Files {
 public:
  virtual ~Files() = default;
  // Opens a file for reading; returns a handle >= 0, or -1 when it cannot.
  virtual int OpenForReading(const std::string& name) = 0;
  virtual int64_t Length(int handle) = 0;
  // Fills out[0..count) from offset on; bytes past the end read as 0.
  virtual void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) = 0;
  virtual void Close(int handle) = 0;
  // Creates or replaces the file with exactly these bytes. On any failure
  // the file is left as it was before the call and nothing else is left.
  virtual WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) = 0;
};
