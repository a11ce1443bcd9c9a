#pragma once
// Files on a POSIX file system. Names use "\" as the directory separator,
// which opens as "/"; bytes 128..255 are Latin-1 and become UTF-8.
#include <map>
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_names.h"
#include "platform/posix_save_records.h"

// How a save makes the new file before it takes the old one's place.
// Unnamed: a Linux file with no name until it is complete, where the file
// system has them; Named: always a named file, as elsewhere.
enum class TemporaryFiles { Unnamed, Named };

// The names a save gives its temporary files: this prefix, the process id,
// "-" and six letters. A save removes those of processes no longer running.
constexpr char TemporaryPrefix[] = ".tesselyn-";

class PosixFiles : public Files {
 public:
  // Records of in-place saves go to `stateFolder` (the user's own, see
  // DefaultStateFolder); where it cannot take them, a file that can only
  // be written in place is refused (NoSaveRecord).
  explicit PosixFiles(TemporaryFiles temporaries = TemporaryFiles::Unnamed,
                      std::string stateFolder = DefaultStateFolder())
      : temporaries_(temporaries), records_(std::move(stateFolder)) {}
  ~PosixFiles() override;
  // Regular files only.
  int OpenForReading(const std::string& name) override;
  int64_t Length(int handle) override;
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override;
  void Close(int handle) override;
  FileKind KindOf(const std::string& name) override;
  // Replaces a regular file through a temporary file in its folder and a
  // rename where that keeps its owner, group, mode and extended attributes
  // and it has one link; otherwise writes it in place, behind a record of
  // the new bytes, putting the old bytes back on a failure.
  // A symbolic link's target is written, not the link. A file without write
  // permission bits is refused, even for the superuser; so is anything that
  // is not a regular file, which is never opened.
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;
  int FinishInterruptedSaves() override;

  // Paths the system gave, which names shown with "?" still open.
  HostNames hostNames;

 private:
  TemporaryFiles temporaries_;
  PosixSaveRecords records_;
  std::map<int, int> open_;  // handle -> descriptor
  int next_ = 0;
};

class PosixClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
};
