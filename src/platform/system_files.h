#pragma once
// What the files layers of every system share: open files by handle, and
// the records of in-place saves. PosixFiles and WindowsFiles add opening,
// looking and writing.
#include <map>
#include <string>

#include "platform/files.h"
#include "platform/host_names.h"
#include "platform/os_files.h"
#include "platform/save_records.h"

class SystemFiles : public Files {
 public:
  // Records of in-place saves go to `stateFolder` (the user's own, see
  // DefaultStateFolder); where it cannot take them, a file that can only
  // be written in place is refused (NoSaveRecord).
  explicit SystemFiles(std::string stateFolder) : records_(std::move(stateFolder)) {}
  int64_t Length(int handle) override;
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override;
  void Close(int handle) override;
  InterruptedSaves FinishInterruptedSaves() override;

  // Paths the system gave, which names shown with "?" still open.
  HostNames hostNames;

 protected:
  // A handle for the opened file.
  int Keep(OsFile file);
  SaveRecords records_;

 private:
  std::map<int, OsFile> open_;
  int next_ = 0;
};
