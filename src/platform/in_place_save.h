#pragma once
// The in-place save and the finishing of saves a kill left, written once
// for every system over os_files.h and save_records.h.
#include <string>

#include "platform/files.h"
#include "platform/os_files.h"
#include "platform/save_records.h"

WriteOutcome OutcomeOf(OsError err);

// Writes the open file (read and write, regular) in place: the new bytes,
// the old ones they cover and the old length first go to a record naming
// the file by `path` (absolute), so that a save killed half-way is finished
// later; only the old bytes the new ones cover are read, to put back after
// a failure.
WriteOutcome WriteInPlace(OsFile& file, const std::string& path, const uint8_t* data, size_t count,
                          SaveRecords& records);

// Finishes the saves whose records no process holds, all of them or, with
// a `path`, only that file's. A file that is not the torn file of its save
// is left alone and the new bytes are kept in the recovered folder; a
// damaged record is kept there too. A file that does not answer within
// ReplayTimeLimitMs is left, with its record, for a later start.
InterruptedSaves FinishStaleSaves(SaveRecords& records, const std::string& path = std::string());
constexpr int ReplayTimeLimitMs = 1500;

// The folder inside the state folder where such bytes are kept.
std::string RecoveredFolder(const std::string& stateFolder);
