#pragma once
// Files on a POSIX file system. Names use "\" as the directory separator,
// which opens as "/"; bytes 128..255 are Latin-1 and become UTF-8.
#include <string>
#include <utility>

#include "platform/clock.h"
#include "platform/system_files.h"

// How a save makes the new file before it takes the old one's place.
// Unnamed: a Linux file with no name until it is complete, where the file
// system has them; Named: always a named file, as elsewhere.
enum class TemporaryFiles { Unnamed, Named };

// The names a save gives its temporary files: this prefix, the process id,
// "-" and six letters. A save removes those of processes no longer running.
constexpr char TemporaryPrefix[] = ".tesselyn-";

class PosixFiles : public SystemFiles {
 public:
  explicit PosixFiles(TemporaryFiles temporaries = TemporaryFiles::Unnamed,
                      std::string stateFolder = DefaultStateFolder())
      : SystemFiles(std::move(stateFolder)), temporaries_(temporaries) {}
  // Regular files only.
  int OpenForReading(const std::string& name) override;
  FileKind KindOf(const std::string& name) override;
  // Replaces a regular file through a temporary file in its folder and a
  // rename where that keeps its owner, group, mode and extended attributes
  // and it has one link; otherwise writes it in place, behind a record of
  // the new bytes, putting the old bytes back on a failure.
  // Through a symbolic link of this user's or the superuser's the target is
  // written, not the link; a link of anyone else's is refused. A file
  // without write permission bits is refused, even for the superuser; so
  // is anything that is not a regular file, which is never opened.
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;
  InterruptedSaves FinishInterruptedSaves() override;
  bool MakeFolder(const std::string& name) override;

 private:
  TemporaryFiles temporaries_;
};

class PosixClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
};
