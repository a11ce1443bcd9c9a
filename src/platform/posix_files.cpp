#include "platform/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/in_place_save.h"
#include "platform/posix_attributes.h"
#include "platform/posix_io.h"
#include "platform/save_record.h"

namespace {

bool Usable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

// A save killed while it wrote leaves its temporary file behind; the next
// save in the folder removes those whose process has ended.
void RemoveStaleTemporaries(int folder) {
  DIR* dir = ::fdopendir(::dup(folder));
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    long pid = WriterOfName(entry->d_name, TemporaryPrefix);
    if (pid > 0 && pid != ThisProcess() && ProcessEnded(pid)) stale.push_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(folder, name.c_str(), 0);
  }
}

std::string TemporaryName() { return TemporaryPrefix + std::to_string(::getpid()) + "-" + SomeLetters(); }

// A new file in the target's folder: unnamed (nothing is left of it if the
// process is killed) where the system and file system have them, else
// under a temporary name. Its mode is this less the process's umask.
struct Temporary {
  int folder = -1;
  OsFile file;
  std::string name;  // empty while unnamed

  OsError Open(TemporaryFiles kind, mode_t mode) {
#if defined(__linux__) && defined(O_TMPFILE)
    if (kind == TemporaryFiles::Unnamed) {
      file = OsFile(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
      if (file.ok()) return OsError::None;
    }
#else
    (void)kind;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string n = TemporaryName();
      file = OsFile(::openat(folder, n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
      if (file.ok()) {
        name = n;
        return OsError::None;
      }
      if (errno != EEXIST) return ErrorOf(errno);
    }
    return OsError::Failed;
  }

  // Gives an unnamed file the name `as` (which must not exist), or a
  // temporary name when `as` is empty.
  OsError Name(const std::string& as) {
#if defined(__linux__) && defined(O_TMPFILE)
    std::string self = "/proc/self/fd/" + std::to_string(file.native());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string n = as.empty() ? TemporaryName() : as;
      int done = ::linkat(AT_FDCWD, self.c_str(), folder, n.c_str(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
      // Without /proc; needs a privilege the superuser has.
      if (done != 0 && errno == ENOENT)
        done = ::linkat(int(file.native()), "", folder, n.c_str(), AT_EMPTY_PATH);
#endif
      if (done == 0) {
        name = n;
        return OsError::None;
      }
      if (errno != EEXIST || !as.empty()) return ErrorOf(errno);
    }
    return OsError::Failed;
#else
    (void)as;
    return OsError::Failed;
#endif
  }

  OsError WriteAndSync(const uint8_t* data, size_t count) {
    OsError err = WriteAllAt(file, data, count, 0);
    return err == OsError::None ? SyncFile(file) : err;
  }

  // Takes the place of `target` in the folder.
  OsError Rename(const std::string& target) {
    if (name.empty()) {
      OsError err = Name("");
      if (err != OsError::None) return err;
    }
    if (::renameat(folder, name.c_str(), folder, target.c_str()) != 0) return ErrorOf(errno);
    name.clear();
    ::fsync(folder);
    return OsError::None;
  }

  ~Temporary() {
    if (!name.empty()) ::unlinkat(folder, name.c_str(), 0);
  }
};

// Gives the temporary exactly the old file's owner, group, mode and
// extended attributes (its ACL among them); false when that is not allowed.
// Where modes cannot be set (FAT), one that already is the old one will do.
bool KeepAccess(int fd, int from, const struct stat& old) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_uid != old.st_uid || st.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
    return false;
  // After the owner: a change of owner clears the set-id bits.
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(fd, old.st_mode & 07777) != 0) return false;
  // After the mode: an ACL sets the group bits to its mask, which the old
  // mode's group bits are.
  if (!CopyAttributes(from, fd) || ::fstat(fd, &st) != 0) return false;
  return st.st_uid == old.st_uid && st.st_gid == old.st_gid && (st.st_mode & 07777) == (old.st_mode & 07777);
}

// The safe way to replace a file: a complete new one renamed over it. False,
// with the old file untouched, where this folder or file does not allow it.
bool ReplaceThroughTemporary(const SaveTarget& target, OsFile& old, const struct stat& st,
                             const uint8_t* data, size_t count, TemporaryFiles kind) {
  Temporary t;
  t.folder = int(target.folder.native());
  return t.Open(kind, 0600) == OsError::None && KeepAccess(int(t.file.native()), int(old.native()), st) &&
         t.WriteAndSync(data, count) == OsError::None && t.Rename(target.name) == OsError::None;
}

WriteOutcome CreateFile(const SaveTarget& target, const uint8_t* data, size_t count, TemporaryFiles kind) {
  Temporary t;
  t.folder = int(target.folder.native());
  OsError err = t.Open(kind, 0666);
  if (err == OsError::None) err = t.WriteAndSync(data, count);
  // Made meanwhile by someone else: replaced, as the named file would be.
  if (err == OsError::None && t.name.empty() && t.Name(target.name) == OsError::None) {
    t.name.clear();
    ::fsync(t.folder);
  } else if (err == OsError::None) {
    err = t.Rename(target.name);
  }
  return OutcomeOf(err);
}

}  // namespace

int PosixFiles::OpenForReading(const std::string& name) {
  std::string path = HostPath(hostNames, name);
  if (!Usable(path)) return -1;
  SaveTarget target;
  if (ResolveTarget(path, target) == OsError::None) {
    FileSizeSignalHeld held;
    FinishStaleSaves(records_, target.path);
  }
  // Only regular files: a folder, a pipe or a device is not a picture, and
  // opening some devices has effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  OsFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.ok() || ::fstat(int(file.native()), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return Keep(std::move(file));
}

FileKind PosixFiles::KindOf(const std::string& name) {
  std::string path = HostPath(hostNames, name);
  struct stat st {};
  if (!Usable(path) || ::stat(path.c_str(), &st) != 0) return FileKind::Missing;
  return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

bool PosixFiles::MakeFolder(const std::string& name) {
  std::string path = HostPath(name);
  if (path.empty() || path.find('\0') != std::string::npos) return false;
  struct stat st {};
  return ::mkdir(path.c_str(), 0777) == 0 ||
         (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

WriteOutcome PosixFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  std::string path = HostPath(hostNames, name);
  if (!Usable(path)) return WriteOutcome::Failed;
  FileSizeSignalHeld held;
  SaveTarget target;
  OsError err = ResolveTarget(path, target);
  if (err != OsError::None) return OutcomeOf(err);
  FinishStaleSaves(records_, target.path);
  OsFile old;
  struct stat st {};
  err = OpenTarget(target, old, st);
  if (err == OsError::NoSuchFolder) {
    RemoveStaleTemporaries(int(target.folder.native()));
    return CreateFile(target, data, count, temporaries_);
  }
  if (err != OsError::None) return OutcomeOf(err);
  RemoveStaleTemporaries(int(target.folder.native()));
  // Every link must see the new icon, so a linked file is written in place.
  if (st.st_nlink == 1 && ReplaceThroughTemporary(target, old, st, data, count, temporaries_))
    return WriteOutcome::Written;
  // Writing in place keeps the old bytes it covers, which a file opened
  // only for writing cannot give.
  if ((::fcntl(int(old.native()), F_GETFL) & O_ACCMODE) == O_WRONLY) return WriteOutcome::NotPermitted;
  return WriteInPlace(old, target.path, data, count, records_);
}

InterruptedSaves PosixFiles::FinishInterruptedSaves() {
  FileSizeSignalHeld held;
  return SystemFiles::FinishInterruptedSaves();
}

double PosixClock::SecondsSinceMidnight() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  time_t now = ts.tv_sec;
  struct tm local {};
  ::localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}
