#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix_io.h"
#include "platform/save_record.h"
#include "platform/save_records.h"

namespace {

// The folder, opened, when it is this user's own and private.
OsFile OpenFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return OsFile();
  OsFile dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (dir.ok() && (::fstat(int(dir.native()), &st) != 0 || !OwnAndPrivate(st))) dir.Close();
  return dir;
}

}  // namespace

std::string DefaultStateFolder() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const struct passwd* entry = ::getpwuid(::geteuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  return StateFolderFrom(std::getenv("XDG_STATE_HOME"), home);
}

OsError SaveRecords::Begin(const std::vector<uint8_t>& encoded) {
  Leave();
  if (!MakePrivateFolder(folder_)) return OsError::NotPermitted;
  OsFile dir = OpenFolder(folder_);
  if (!dir.ok()) return OsError::NotPermitted;
  const int at = int(dir.native());
  OsFile record;
  std::string name;
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    name = SaveRecordPrefix + std::to_string(::getpid()) + "-" + SomeLetters();
    record = OsFile(::openat(at, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    err = record.ok() ? 0 : errno;
  }
  // Locked before a byte is in it: a record nobody holds is never one
  // still being written.
  if (err == 0 && ::flock(int(record.native()), LOCK_EX) != 0) err = errno;
  OsError result = ErrorOf(err);
  if (result == OsError::None) result = WriteAllAt(record, encoded.data(), encoded.size(), 0);
  if (result == OsError::None) result = SyncFile(record);
  if (result == OsError::None && ::fsync(at) != 0) result = ErrorOf(errno);
  if (result != OsError::None) {
    if (record.ok()) ::unlinkat(at, name.c_str(), 0);
    return result;
  }
  held_ = std::move(record);
  name_ = name;
  return OsError::None;
}

void SaveRecords::Remove() {
  if (!held_.ok()) return;
  // Still locked while it goes, so no one finishes it meanwhile.
  ::unlink((folder_ + "/" + name_).c_str());
  Leave();
}

void SaveRecords::Leave() {
  held_.Close();
  name_.clear();
}

std::vector<StaleRecord> SaveRecords::Stale() {
  std::vector<StaleRecord> stale;
  OsFile dir = OpenFolder(folder_);
  if (!dir.ok()) return stale;
  std::vector<std::string> names;
  if (DIR* d = ::fdopendir(::dup(int(dir.native())))) {
    while (const dirent* entry = ::readdir(d))
      if (WriterOfRecord(entry->d_name) > 0) names.push_back(entry->d_name);
    ::closedir(d);
  }
  for (const std::string& name : names) {
    OsFile file(::openat(int(dir.native()), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // After the lock: a writer removes its record before it lets go.
    if (file.ok() && ::flock(int(file.native()), LOCK_EX | LOCK_NB) == 0 &&
        ::fstat(int(file.native()), &st) == 0 && S_ISREG(st.st_mode) && OwnAndPrivate(st) && st.st_nlink > 0)
      stale.push_back(StaleRecord{name, WriterOfRecord(name), std::move(file)});
  }
  return stale;
}

void SaveRecords::Drop(StaleRecord& record) {
  ::unlink((folder_ + "/" + record.name).c_str());
  record.file.Close();
}
