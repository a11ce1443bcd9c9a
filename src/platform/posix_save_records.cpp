#include "platform/posix_save_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix_io.h"

namespace {

// Records name files to write into, so only this user's own are read.
bool OwnAndPrivate(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & 022) == 0; }

bool Runs(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

bool ReadRecord(int fd, const struct stat& st, SaveRecord& record) {
  constexpr off_t Largest = off_t(LargestRecordedSave + LargestRecordPath + 64);
  if (st.st_size <= 0 || st.st_size > Largest) return false;
  std::vector<uint8_t> bytes(size_t(st.st_size));
  return ReadAllAt(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) &&
         DecodeSaveRecord(bytes.data(), bytes.size(), record);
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

RecordOutcome ReplaySaveRecord(const SaveRecord& record) {
  FileSizeSignalHeld held;
  int fd = ::open(record.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? RecordOutcome::Gone
                                                                 : RecordOutcome::Failed;
  struct stat st {};
  RecordOutcome result = RecordOutcome::Gone;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_dev) == record.device &&
      uint64_t(st.st_ino) == record.inode && (record.born == 0 || BirthOf(fd) == record.born)) {
    size_t written = 0;
    bool cut = false;
    int err = OverwriteWhole(fd, record.bytes.data(), record.bytes.size(), st.st_size, written, cut);
    result = err == 0 ? RecordOutcome::Finished : RecordOutcome::Failed;
  }
  ::close(fd);
  return result;
}

int PosixSaveRecords::OpenFolder(bool create) {
  if (folder_.empty() || folder_[0] != '/') return -1;
  if (create) {
    for (size_t slash = folder_.find('/', 1); slash != std::string::npos;
         slash = folder_.find('/', slash + 1))
      ::mkdir(folder_.substr(0, slash).c_str(), 0700);
    ::mkdir(folder_.c_str(), 0700);
  }
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (dir >= 0 && (::fstat(dir, &st) != 0 || !OwnAndPrivate(st))) {
    ::close(dir);
    dir = -1;
  }
  return dir;
}

int PosixSaveRecords::Begin(const SaveRecord& record) {
  Leave();
  if (record.bytes.size() > LargestRecordedSave || record.path.size() > LargestRecordPath) return EFBIG;
  int dir = OpenFolder(true);
  if (dir < 0) return EACCES;
  int fd = -1;
  std::string name;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = SaveRecordPrefix + std::to_string(::getpid()) + "-" + SomeLetters();
    fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  // Locked before a byte is in it: a record nobody holds is never one
  // still being written.
  std::vector<uint8_t> bytes = EncodeSaveRecord(record);
  int err = fd < 0 ? errno : 0;
  if (err == 0 && ::flock(fd, LOCK_EX) != 0) err = errno;
  if (err == 0) err = WriteAllAt(fd, bytes.data(), bytes.size(), 0);
  if (err == 0 && (::fsync(fd) != 0 || ::fsync(dir) != 0)) err = errno;
  if (err != 0 && fd >= 0) {
    ::unlinkat(dir, name.c_str(), 0);
    ::close(fd);
  }
  ::close(dir);
  if (err != 0) return err;
  fd_ = fd;
  name_ = name;
  return 0;
}

void PosixSaveRecords::Remove() {
  if (fd_ < 0) return;
  // Still locked while it goes, so no one finishes it meanwhile.
  ::unlink((folder_ + "/" + name_).c_str());
  Leave();
}

void PosixSaveRecords::Leave() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  name_.clear();
}

int PosixSaveRecords::FinishStale() {
  int dir = OpenFolder(false);
  if (dir < 0) return 0;
  std::vector<std::string> names;
  if (DIR* d = ::fdopendir(::dup(dir))) {
    while (const dirent* entry = ::readdir(d))
      if (WriterOfRecord(entry->d_name) > 0) names.push_back(entry->d_name);
    ::closedir(d);
  }
  int finished = 0;
  for (const std::string& name : names) {
    int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // After the lock: a writer removes its record before it lets go.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        OwnAndPrivate(st) && st.st_nlink > 0) {
      SaveRecord record;
      if (ReadRecord(fd, st, record)) {
        RecordOutcome r = ReplaySaveRecord(record);
        if (r != RecordOutcome::Failed) ::unlinkat(dir, name.c_str(), 0);
        if (r == RecordOutcome::Finished) ++finished;
      } else if (long writer = WriterOfRecord(name); writer == long(::getpid()) || !Runs(writer)) {
        // Torn while it was written, before the file was touched.
        ::unlinkat(dir, name.c_str(), 0);
      }
    }
    ::close(fd);
  }
  ::close(dir);
  return finished;
}
