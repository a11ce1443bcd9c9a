#pragma once
// Files on a POSIX file system. Names use "\" as the directory separator,
// which opens as "/"; bytes 128..255 are Latin-1 and become UTF-8.
#include <map>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"

// The file-system path for an editor file name.
std::string HostPath(const std::string& name);

class PosixFiles : public Files {
 public:
  ~PosixFiles() override;
  // Regular files only.
  int OpenForReading(const std::string& name) override;
  int64_t Length(int handle) override;
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override;
  void Close(int handle) override;
  // Replaces a regular file through a temporary file in its folder and a
  // rename, keeping its permission bits; a symbolic link's target is
  // replaced, not the link. A device or pipe is written into; a folder or a
  // file without write permission bits is refused.
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;

 private:
  std::map<int, int> open_;  // handle -> descriptor
  int next_ = 0;
};

class PosixClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
};
