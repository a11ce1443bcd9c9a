#pragma once
// Files on Windows. Names use "\" as the directory separator, as Windows
// does; bytes 128..255 are Latin-1, which maps byte for byte to UTF-16.
#include <string>

#include "platform/clock.h"
#include "platform/system_files.h"

// The names a save gives its temporary files: this prefix, the process id,
// "-" and six letters. A save removes those of processes no longer running.
constexpr wchar_t WindowsTemporaryPrefix[] = L".tesselyn-";

// A name Windows opens as a device in any folder (NUL, CON, COM1, ...), or
// one in the device namespace (\\.\).
bool NamesADevice(const std::wstring& path);

class WindowsFiles : public SystemFiles {
 public:
  explicit WindowsFiles(std::string stateFolder = DefaultStateFolder())
      : SystemFiles(std::move(stateFolder)) {}
  // Files on a disk only.
  int OpenForReading(const std::string& name) override;
  FileKind KindOf(const std::string& name) override;
  // Replaces a file with one link through a temporary file in its folder
  // and ReplaceFileW, which keeps its ACL and attributes; otherwise writes
  // it in place, behind a record of the new bytes, putting the old bytes
  // back on a failure. A symbolic link's target is written, not the link,
  // and only the file checked is. A read-only file is refused; so is
  // anything that is not a file on a disk (a device, a pipe, a folder).
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;
  bool MakeFolder(const std::string& name) override;
};

class WindowsClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
};
