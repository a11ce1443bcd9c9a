#pragma once
// Save records on a POSIX system: one file per in-place save in a folder
// that only this user may write (records name files to write into, so a
// folder or record of anyone else is never trusted). A writer holds a lock
// on its record while it lives; a record nobody holds is a save whose
// process ended.
#include <string>

#include "platform/save_record.h"

// The user's state folder from the environment (see StateFolderFrom), or
// from the password database when $HOME is not set.
std::string DefaultStateFolder();

// What finishing a record came to.
enum class RecordOutcome { Finished, Gone, Failed };

// Writes the record's bytes into its file if that is still the same file.
// Gone: the path now leads elsewhere or nowhere, and the record is useless.
RecordOutcome ReplaySaveRecord(const SaveRecord& record);

class PosixSaveRecords {
 public:
  explicit PosixSaveRecords(std::string folder) : folder_(std::move(folder)) {}
  ~PosixSaveRecords() { Leave(); }
  PosixSaveRecords(const PosixSaveRecords&) = delete;
  PosixSaveRecords& operator=(const PosixSaveRecords&) = delete;

  // Writes the record durably (making the folder when it is missing) and
  // holds it: 0, or an error with nothing left (EACCES for a folder that
  // cannot be made or is not the user's own).
  int Begin(const SaveRecord& record);
  // The file is whole again (new or put back): the record goes.
  void Remove();
  // The file may be neither: the record stays to finish the save later.
  void Leave();
  // Finishes the saves whose records no process holds; returns how many
  // files were written.
  int FinishStale();

  const std::string& folder() const { return folder_; }

 private:
  int OpenFolder(bool create);
  std::string folder_;
  int fd_ = -1;
  std::string name_;
};
