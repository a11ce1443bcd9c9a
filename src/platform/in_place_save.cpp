#include "platform/in_place_save.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

#include "platform/save_record.h"

WriteOutcome OutcomeOf(OsError err) {
  switch (err) {
    case OsError::None:
      return WriteOutcome::Written;
    case OsError::NoSuchFolder:
      return WriteOutcome::NoSuchFolder;
    case OsError::NotPermitted:
      return WriteOutcome::NotPermitted;
    case OsError::DiskFull:
    case OsError::TooLarge:
      return WriteOutcome::DiskFull;
    case OsError::NotRegularFile:
      return WriteOutcome::NotRegularFile;
    default:
      return WriteOutcome::Failed;
  }
}

namespace {

// Overwrites from offset 0, cuts the file to the new length when it was
// longer, and syncs. The cut comes after the write, so that a full disk
// fails before anything is shortened.
OsError OverwriteWhole(OsFile& file, const std::vector<uint8_t>& data, uint64_t oldLength, size_t& written,
                       bool& cut) {
  cut = false;
  OsError err = WriteAllAt(file, data.data(), data.size(), 0, &written);
  if (err != OsError::None) return err;
  if (data.size() < oldLength) {
    err = SetLength(file, data.size());
    if (err != OsError::None) return err;
    cut = true;
  }
  return SyncFile(file);
}

// Puts back what a failed write changed; false when it could not.
bool PutBack(OsFile& file, const SaveRecord& r, size_t written) {
  // Only what was changed: past a file-size limit even an unchanged byte
  // cannot be written again.
  if (WriteAllAt(file, r.old.data(), std::min(written, r.old.size()), 0) != OsError::None) return false;
  uint64_t length = 0;
  if (LengthOf(file, length) != OsError::None) return false;
  if (length != r.oldLength && SetLength(file, r.oldLength) != OsError::None) return false;
  return SyncFile(file) == OsError::None;
}

bool ReadCovered(OsFile& file, uint64_t length, size_t count, std::vector<uint8_t>& out) {
  out.resize(size_t(std::min<uint64_t>(length, count)));
  size_t got = 0;
  return ReadAllAt(file, out.data(), out.size(), 0, got) == OsError::None && got == out.size();
}

enum class Replayed { Finished, NotItsTornFile, Gone, Unwritable };

// Makes the record's file the new one, if it is exactly that save's torn file.
Replayed Replay(const SaveRecord& r, const std::atomic<bool>& late) {
  OsFile file;
  OsError err = OpenToRewrite(r.path, file);
  if (err != OsError::None) return err == OsError::NoSuchFolder ? Replayed::Gone : Replayed::Unwritable;
  uint64_t length = 0;
  std::vector<uint8_t> now;
  if (LengthOf(file, length) != OsError::None || !ReadCovered(file, length, r.bytes.size(), now))
    return Replayed::Unwritable;
  if (!IsTornStateOf(r, now, length)) return Replayed::NotItsTornFile;
  if (late) return Replayed::Unwritable;
  size_t written = 0;
  bool cut = false;
  return OverwriteWhole(file, r.bytes, length, written, cut) == OsError::None ? Replayed::Finished
                                                                              : Replayed::Unwritable;
}

bool ReadStale(StaleRecord& stale, std::vector<uint8_t>& bytes) {
  uint64_t length = 0;
  if (LengthOf(stale.file, length) != OsError::None || length > LargestRecord) return false;
  bytes.resize(size_t(length));
  size_t got = 0;
  return ReadAllAt(stale.file, bytes.data(), bytes.size(), 0, got) == OsError::None && got == bytes.size();
}

// Keeps bytes in the recovered folder under the name `forPath` ends in
// (ship.ico, ship-2.ico, ...): the path written, or "" when it could not be.
std::string Keep(const std::string& stateFolder, const std::string& forPath,
                 const std::vector<uint8_t>& bytes) {
  const std::string folder = RecoveredFolder(stateFolder);
  if (!MakePrivateFolder(folder)) return "";
  for (int attempt = 1; attempt < 1000; ++attempt) {
    std::string path = folder + PathSeparator() + RecoveredName(forPath, attempt);
    OsFile file;
    OsError err = CreatePrivateFile(path, file);
    if (err == OsError::Exists) continue;
    if (err == OsError::None && WriteAllAt(file, bytes.data(), bytes.size(), 0) == OsError::None &&
        SyncFile(file) == OsError::None) {
      SyncFolderOf(path);
      return path;
    }
    return "";
  }
  return "";
}

}  // namespace

std::string SomeLetters() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> calls{0};
  uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (++calls * 0x9E3779B97F4A7C15ull) ^ uint64_t(ThisProcess()) << 40;
  std::string out;
  for (int i = 0; i < 6; ++i) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    out += alphabet[x % 62];
  }
  return out;
}

std::string RecoveredFolder(const std::string& stateFolder) {
  return stateFolder + PathSeparator() + "recovered";
}

WriteOutcome WriteInPlace(OsFile& file, const std::string& path, const uint8_t* data, size_t count,
                          SaveRecords& records) {
  SaveRecord r;
  r.path = path;
  r.bytes.assign(data, data + count);
  if (LengthOf(file, r.oldLength) != OsError::None || !ReadCovered(file, r.oldLength, count, r.old))
    return WriteOutcome::Failed;
  if (count > LargestRecordedSave || path.size() > LargestRecordPath) return WriteOutcome::NoSaveRecord;
  OsError err = records.Begin(EncodeSaveRecord(r));
  if (err == OsError::DiskFull) return WriteOutcome::StateFolderFull;
  if (err == OsError::TooLarge) return WriteOutcome::DiskFull;  // a file-size limit holds for every file
  if (err != OsError::None) return WriteOutcome::NoSaveRecord;
  size_t written = 0;
  bool cut = false;
  err = OverwriteWhole(file, r.bytes, r.oldLength, written, cut);
  // Once cut, the old tail is gone: the record then finishes the save.
  bool whole = err == OsError::None || (!cut && PutBack(file, r, written));
  if (whole) {
    records.Remove();
  } else {
    records.Leave();
  }
  if (err == OsError::None) return WriteOutcome::Written;
  return whole ? OutcomeOf(err) : WriteOutcome::NotPutBack;
}

InterruptedSaves FinishStaleSaves(SaveRecords& records, const std::string& path) {
  InterruptedSaves said;
  std::vector<StaleRecord> stale = records.Stale();
  std::vector<std::pair<StaleRecord*, SaveRecord>> replays;
  for (StaleRecord& s : stale) {
    std::vector<uint8_t> bytes;
    SaveRecord record;
    bool whole = ReadStale(s, bytes) && DecodeSaveRecord(bytes.data(), bytes.size(), record);
    if (whole && !path.empty() && record.path != path) continue;
    if (whole) {
      replays.emplace_back(&s, std::move(record));
      continue;
    }
    // A writer killed while it made the record leaves it empty, before the
    // file was touched; anything else that is no record is kept and said.
    if (s.writer != ThisProcess() && !ProcessEnded(s.writer)) continue;
    if (bytes.empty()) {
      records.Drop(s);
    } else if (!Keep(records.folder(), s.name, bytes).empty()) {
      records.Drop(s);
      ++said.setAside;
    }
  }
  // Each task has its own copy: one left late may outlive this call.
  std::vector<Task> tasks;
  for (auto& [s, record] : replays)
    tasks.push_back([r = record](const std::atomic<bool>& late) { return int(Replay(r, late)); });
  const std::vector<int> results = RunApart(tasks, ReplayTimeLimitMs);
  for (size_t i = 0; i < replays.size(); ++i) {
    auto& [s, record] = replays[i];
    if (results[i] < 0) continue;  // left, held no more, for a later start
    if (Replayed(results[i]) == Replayed::Finished) {
      records.Drop(*s);
      ++said.finished;
      continue;
    }
    std::string kept = Keep(records.folder(), record.path, record.bytes);
    if (kept.empty()) continue;
    records.Drop(*s);
    said.recovered.push_back(kept);
  }
  return said;
}
