#pragma once
// Save records on Windows: one file per in-place save in the user's own
// local application data, in the format of save_record.h. A record whose
// writer has ended is a save that was killed half-way.
#include <string>

#include "platform/save_record.h"

// %LOCALAPPDATA%\Tesselyn, or "" when the environment names none.
std::wstring DefaultWindowsStateFolder();

class WindowsSaveRecords {
 public:
  explicit WindowsSaveRecords(std::wstring folder) : folder_(std::move(folder)) {}
  ~WindowsSaveRecords() { Leave(); }
  WindowsSaveRecords(const WindowsSaveRecords&) = delete;
  WindowsSaveRecords& operator=(const WindowsSaveRecords&) = delete;

  // Writes the record durably (making the folder when it is missing): 0,
  // or the Windows error with nothing left.
  unsigned long Begin(const SaveRecord& record);
  // The file is whole again (new or put back): the record goes.
  void Remove();
  // The file may be neither: the record stays to finish the save later.
  void Leave();
  // Finishes the saves whose writers have ended; returns how many files
  // were written.
  int FinishStale();

 private:
  std::wstring folder_;
  void* file_ = nullptr;  // the open record while a save runs
  std::wstring name_;
};
