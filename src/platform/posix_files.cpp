#include "platform/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/posix_attributes.h"
#include "platform/posix_io.h"

PosixFiles::~PosixFiles() {
  for (auto& [handle, fd] : open_) ::close(fd);
}

int PosixFiles::OpenForReading(const std::string& name) {
  records_.FinishStale();
  std::string path = HostPath(hostNames, name);
  if (path.empty() || path.find('\0') != std::string::npos) return -1;
  // Only regular files: a folder, a pipe or a device is not a picture, and
  // opening some devices has effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  while (open_.count(next_) != 0) next_ = next_ == std::numeric_limits<int>::max() ? 0 : next_ + 1;
  int handle = next_;
  open_[handle] = fd;
  return handle;
}

int64_t PosixFiles::Length(int handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return 0;
  struct stat st {};
  if (::fstat(it->second, &st) != 0) return 0;
  return int64_t(st.st_size);
}

void PosixFiles::ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) {
  if (count == 0) return;  // out may then be null
  std::memset(out, 0, count);
  auto it = open_.find(handle);
  if (it == open_.end() || offset < 0 || count > size_t(std::numeric_limits<int64_t>::max() - offset)) return;
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(it->second, out + done, count - done, off_t(offset + int64_t(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
}

void PosixFiles::Close(int handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return;
  ::close(it->second);
  open_.erase(it);
}

namespace {

WriteOutcome OutcomeOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return WriteOutcome::NoSuchFolder;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return WriteOutcome::NotPermitted;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteOutcome::DiskFull;
    default:
      return WriteOutcome::Failed;
  }
}

// Follows symbolic links to the name of the file they lead to, which may
// not exist yet. False (errno set) for a loop.
bool FollowLinks(std::string path, std::string& target) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    std::string link(size_t(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (size_t(n) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(size_t(n));
    size_t slash = path.rfind('/');
    if (link.empty() || link[0] == '/' || slash == std::string::npos) {
      path = link;
    } else {
      path = path.substr(0, slash + 1) + link;
    }
  }
  errno = ELOOP;
  return false;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A save killed while it wrote leaves its temporary file behind; the next
// save in the folder removes those whose process has ended.
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    pid_t pid = pid_t(WriterOfName(entry->d_name, TemporaryPrefix));
    if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}

std::string TemporaryName(const std::string& folder, const std::string& letters) {
  return folder + "/" + TemporaryPrefix + std::to_string(::getpid()) + "-" + letters;
}

struct Temporary {
  int fd = -1;
  std::string name;  // empty while unnamed
};

// A file in the folder that has no name yet, so that nothing is left of it
// if the process is killed. False where the system or file system has none.
bool OpenUnnamed(const std::string& folder, mode_t mode, Temporary& t) {
#if defined(__linux__) && defined(O_TMPFILE)
  t.fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  return t.fd >= 0;
#else
  (void)folder;
  (void)mode;
  (void)t;
  return false;
#endif
}

// A new file of this mode (less the process's umask) under a temporary name.
int OpenNamed(const std::string& folder, mode_t mode, Temporary& t) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(folder, SomeLetters());
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      t.fd = fd;
      t.name = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Gives an unnamed file the name `as` (which must not exist), or a
// temporary name when `as` is empty.
int NameUnnamed(Temporary& t, const std::string& folder, const std::string& as) {
#if defined(__linux__) && defined(O_TMPFILE)
  std::string self = "/proc/self/fd/" + std::to_string(t.fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = as.empty() ? TemporaryName(folder, SomeLetters()) : as;
    int done = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
    // Without /proc; needs a privilege the superuser has.
    if (done != 0 && errno == ENOENT) done = ::linkat(t.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
#endif
    if (done == 0) {
      t.name = name;
      return 0;
    }
    if (errno != EEXIST || !as.empty()) return errno;
  }
  return EEXIST;
#else
  (void)t;
  (void)folder;
  (void)as;
  return ENOSYS;
#endif
}

// Discards a temporary that did not take the file's place.
void Discard(Temporary& t) {
  if (t.fd >= 0) ::close(t.fd);
  if (!t.name.empty()) ::unlink(t.name.c_str());
}

// Gives the temporary exactly the old file's owner, group, mode and
// extended attributes (its ACL among them); false when that is not allowed.
// Where modes cannot be set (FAT), one that already is the old one will do.
bool KeepAccess(int fd, const std::string& target, const struct stat& old) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_uid != old.st_uid || st.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  // After the owner: a change of owner clears the set-id bits.
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0) return false;
  // After the mode: an ACL sets the group bits to its mask, which the old
  // mode's group bits are.
  if (!CopyAttributes(target, fd) || ::fstat(fd, &st) != 0) return false;
  return st.st_uid == old.st_uid && st.st_gid == old.st_gid && (st.st_mode & 07777) == (old.st_mode & 07777);
}

int WriteAndSync(int fd, const uint8_t* data, size_t count) {
  int err = WriteAllAt(fd, data, count, 0);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  return err;
}

// The safe way to replace a file: a complete new one renamed over it. False,
// with the old file untouched, where this folder or file does not allow it.
bool ReplaceThroughTemporary(const std::string& target, const struct stat& old, const uint8_t* data,
                             size_t count, TemporaryFiles kind) {
  std::string folder = FolderOf(target);
  Temporary t;
  if (!(kind == TemporaryFiles::Unnamed && OpenUnnamed(folder, 0600, t)) && OpenNamed(folder, 0600, t) != 0)
    return false;
  bool ok = KeepAccess(t.fd, target, old) && WriteAndSync(t.fd, data, count) == 0;
  if (ok && t.name.empty()) ok = NameUnnamed(t, folder, "") == 0;
  if (ok) ok = ::rename(t.name.c_str(), target.c_str()) == 0;
  if (!ok) {
    Discard(t);
    return false;
  }
  ::close(t.fd);
  SyncFolder(folder);
  return true;
}

WriteOutcome CreateFile(const std::string& target, const uint8_t* data, size_t count, TemporaryFiles kind) {
  std::string folder = FolderOf(target);
  Temporary t;
  bool unnamed = kind == TemporaryFiles::Unnamed && OpenUnnamed(folder, 0666, t);
  int err = unnamed ? 0 : OpenNamed(folder, 0666, t);
  if (err != 0) return OutcomeOf(err);
  err = WriteAndSync(t.fd, data, count);
  if (err == 0 && unnamed) {
    err = NameUnnamed(t, folder, target);
    // Made meanwhile by someone else: replace it as the named file would.
    if (err == EEXIST) err = NameUnnamed(t, folder, "");
  }
  if (err == 0 && t.name != target && ::rename(t.name.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    Discard(t);
    return OutcomeOf(err);
  }
  ::close(t.fd);
  SyncFolder(folder);
  return WriteOutcome::Written;
}

// The record names the file by an absolute path: the next start may run
// in another folder.
bool AbsolutePath(const std::string& path, std::string& out) {
  if (!path.empty() && path[0] == '/') {
    out = path;
    return true;
  }
  std::string here(4096, '\0');
  if (::getcwd(here.data(), here.size()) == nullptr) return false;
  here.resize(std::strlen(here.c_str()));
  out = here + "/" + path;
  return true;
}

// Puts back what a failed in-place write changed; false when it could not.
bool PutBack(int fd, const std::vector<uint8_t>& old, size_t written, int64_t oldLength) {
  // Only what was changed: past a file-size limit even an unchanged byte
  // cannot be written again.
  if (WriteAllAt(fd, old.data(), std::min(written, old.size()), 0) != 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if (int64_t(st.st_size) != oldLength && ::ftruncate(fd, off_t(oldLength)) != 0) return false;
  return ::fsync(fd) == 0;
}

// What needs only write permission on the file. The new bytes are first
// kept in a record, so that a save killed half-way is finished later; only
// the old bytes the new ones cover are read, to put back after a failure.
WriteOutcome WriteInPlace(const std::string& target, const uint8_t* data, size_t count,
                          PosixSaveRecords& records) {
  int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return OutcomeOf(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return WriteOutcome::NotRegularFile;
  }
  std::vector<uint8_t> old(size_t(std::min<int64_t>(st.st_size, int64_t(count))));
  SaveRecord record{uint64_t(st.st_dev), uint64_t(st.st_ino), BirthOf(fd), "", {data, data + count}};
  if (ReadAllAt(fd, old.data(), old.size(), 0) != ssize_t(old.size())) {
    int err = errno;
    ::close(fd);
    return OutcomeOf(err);
  }
  int err = AbsolutePath(target, record.path) ? records.Begin(record) : EACCES;
  if (err != 0) {
    ::close(fd);
    return OutcomeOf(err) == WriteOutcome::DiskFull ? WriteOutcome::DiskFull : WriteOutcome::NoSaveRecord;
  }
  size_t written = 0;
  bool cut = false;
  err = OverwriteWhole(fd, data, count, st.st_size, written, cut);
  // Once cut, the old tail is gone: the record then finishes the save.
  bool whole = err == 0 || (!cut && PutBack(fd, old, written, st.st_size));
  if (whole) {
    records.Remove();
  } else {
    records.Leave();
  }
  ::close(fd);
  if (err == 0) return WriteOutcome::Written;
  return whole ? OutcomeOf(err) : WriteOutcome::NotPutBack;
}

}  // namespace

FileKind PosixFiles::KindOf(const std::string& name) {
  std::string path = HostPath(hostNames, name);
  struct stat st {};
  if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0)
    return FileKind::Missing;
  return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

WriteOutcome PosixFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  std::string path = HostPath(hostNames, name);
  if (path.empty() || path.find('\0') != std::string::npos) return WriteOutcome::Failed;
  FileSizeSignalHeld held;
  records_.FinishStale();
  // Through a symbolic link the file it leads to is written; the link stays.
  std::string target;
  if (!FollowLinks(path, target)) return OutcomeOf(errno);

  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) return OutcomeOf(errno);
    RemoveStaleTemporaries(FolderOf(target));
    return CreateFile(target, data, count, temporaries_);
  }
  // A device, a pipe or a folder is not opened at all: opening a pipe
  // waits for a reader, and some devices act on an open.
  if (!S_ISREG(old.st_mode)) return WriteOutcome::NotRegularFile;
  // A write-protected file stays protected, even for the superuser, who
  // would pass the access test.
  if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return WriteOutcome::NotPermitted;
  RemoveStaleTemporaries(FolderOf(target));
  // Every link must see the new icon, so a linked file is written in place.
  if (old.st_nlink == 1 && ReplaceThroughTemporary(target, old, data, count, temporaries_))
    return WriteOutcome::Written;
  return WriteInPlace(target, data, count, records_);
}

int PosixFiles::FinishInterruptedSaves() { return records_.FinishStale(); }

double PosixClock::SecondsSinceMidnight() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  time_t now = ts.tv_sec;
  struct tm local {};
  ::localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}
