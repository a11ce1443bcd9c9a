#pragma once
// Where in-place saves keep their records: one file per save in a folder
// of this user's only (records name files to write into, so a folder or
// record of anyone else is never read). A writer holds its record while it
// lives; a record nobody holds is a save whose process ended.
// posix_save_records.cpp and windows_save_records.cpp implement it.
#include <string>
#include <vector>

#include "platform/os_files.h"

// The user's state folder: $XDG_STATE_HOME/tesselyn or
// ~/.local/state/tesselyn, %LOCALAPPDATA%\Tesselyn on Windows; "" if none.
std::string DefaultStateFolder();

// A record that no process held, held now by this one.
struct StaleRecord {
  std::string name;
  long writer = 0;
  OsFile file;
};

class SaveRecords {
 public:
  explicit SaveRecords(std::string folder) : folder_(std::move(folder)) {}
  ~SaveRecords() { Leave(); }
  SaveRecords(const SaveRecords&) = delete;
  SaveRecords& operator=(const SaveRecords&) = delete;

  // Writes the record durably (making the folder when it is missing) and
  // holds it: None, or the error with nothing left (NotPermitted for a
  // folder that cannot be made or is not the user's own).
  OsError Begin(const std::vector<uint8_t>& encoded);
  // The file is whole again (new or put back): the record goes.
  void Remove();
  // The file may be neither: the record stays to finish the save later.
  void Leave();

  // The records no process holds, each held by this one until it is let go
  // (its OsFile closed, the record left for later) or Dropped.
  std::vector<StaleRecord> Stale();
  void Drop(StaleRecord& record);

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  OsFile held_;
  std::string name_;
};
