#pragma once
// Files on Windows. Names use "\" as the directory separator, as Windows
// does; bytes 128..255 are Latin-1, which maps byte for byte to UTF-16.
#include <map>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/host_names.h"
#include "platform/windows_save_records.h"

// The names a save gives its temporary files: this prefix, the process id,
// "-" and six letters. A save removes those of processes no longer running.
constexpr wchar_t WindowsTemporaryPrefix[] = L".tesselyn-";

// A name Windows opens as a device in any folder (NUL, CON, COM1, ...), or
// one in the device namespace (\\.\).
bool NamesADevice(const std::wstring& path);

class WindowsFiles : public Files {
 public:
  // Records of in-place saves go to `stateFolder` (the user's own); where
  // it cannot take them, a file that can only be written in place is
  // refused (NoSaveRecord).
  explicit WindowsFiles(std::wstring stateFolder = DefaultWindowsStateFolder())
      : records_(std::move(stateFolder)) {}
  ~WindowsFiles() override;
  WindowsFiles(const WindowsFiles&) = delete;
  WindowsFiles& operator=(const WindowsFiles&) = delete;
  // Files on a disk only.
  int OpenForReading(const std::string& name) override;
  int64_t Length(int handle) override;
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override;
  void Close(int handle) override;
  FileKind KindOf(const std::string& name) override;
  // Replaces a file with one link through a temporary file in its folder
  // and ReplaceFileW, which keeps its ACL and attributes; otherwise writes
  // it in place, with a record of the new bytes first, putting the old
  // bytes back on a failure. A symbolic link's
  // target is written, not the link. A read-only file is refused; so is
  // anything that is not a file on a disk (a device, a pipe, a folder).
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;
  int FinishInterruptedSaves() override;

  // Paths the system gave, which names shown with "?" still open.
  HostNames hostNames;

 private:
  WindowsSaveRecords records_;
  std::map<int, void*> open_;  // handle -> the system's file handle
  int next_ = 0;
};

class WindowsClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
};
