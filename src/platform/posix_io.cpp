#include "platform/posix_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

OsError ErrorOf(int err) {
  // What the files layers make of each error number.
  static const struct {
    int code;
    OsError kind;
  } known[] = {
      {0, OsError::None},
      {ENOENT, OsError::NoSuchFolder},
      {ENOTDIR, OsError::NoSuchFolder},
      {EACCES, OsError::NotPermitted},
      {EPERM, OsError::NotPermitted},
      {EROFS, OsError::NotPermitted},
      {ETXTBSY, OsError::NotPermitted},
      {ELOOP, OsError::NotPermitted},
      {ENOSPC, OsError::DiskFull},
      {EDQUOT, OsError::DiskFull},
      {EFBIG, OsError::TooLarge},
      {EEXIST, OsError::Exists},
  };
  for (const auto& k : known)
    if (k.code == err) return k.kind;
  return OsError::Failed;
}

void OsFile::Close() {
  if (native_ >= 0) ::close(int(native_));
  native_ = Invalid;
}

OsError WriteAllAt(OsFile& file, const uint8_t* data, size_t count, uint64_t offset, size_t* done) {
  size_t at = 0;
  int err = 0;
  while (at < count && err == 0) {
    ssize_t n = ::pwrite(int(file.native()), data + at, count - at, off_t(offset + at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n == 0) err = EIO;
    if (n > 0) at += size_t(n);
  }
  if (done != nullptr) *done = at;
  return ErrorOf(err);
}

OsError ReadAllAt(OsFile& file, uint8_t* out, size_t count, uint64_t offset, size_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = ::pread(int(file.native()), out + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrorOf(errno);
    if (n == 0) break;
    done += size_t(n);
  }
  return OsError::None;
}

OsError LengthOf(OsFile& file, uint64_t& length) {
  struct stat st {};
  if (::fstat(int(file.native()), &st) != 0) return ErrorOf(errno);
  length = uint64_t(st.st_size);
  return OsError::None;
}

OsError SetLength(OsFile& file, uint64_t length) {
  return ::ftruncate(int(file.native()), off_t(length)) == 0 ? OsError::None : ErrorOf(errno);
}

OsError SyncFile(OsFile& file) { return ::fsync(int(file.native())) == 0 ? OsError::None : ErrorOf(errno); }

bool OwnAndPrivate(const struct stat& st) { return st.st_uid == ::geteuid() && (st.st_mode & 022) == 0; }

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The link's text, or false (errno set).
bool ReadLink(int folder, const std::string& name, size_t size, std::string& out) {
  out.assign(size + 256, '\0');
  ssize_t n = ::readlinkat(folder, name.c_str(), out.data(), out.size());
  if (n < 0) return false;
  if (size_t(n) >= out.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  out.resize(size_t(n));
  return true;
}

}  // namespace

OsError ResolveTarget(const std::string& given, SaveTarget& out) {
  std::string path = given;
  for (int depth = 0; depth < 40; ++depth) {
    const std::string folder = FolderOf(path), name = NameOf(path);
    struct stat st {};
    if (name.empty() || name == "." || name == "..")  // a folder, not opened
      return ::stat(path.c_str(), &st) == 0 ? OsError::NotRegularFile : ErrorOf(errno);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return ErrorOf(errno);
    OsFile opened(dir);
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT) return ErrorOf(errno);
    if (S_ISLNK(st.st_mode)) {
      if (st.st_uid != ::geteuid() && st.st_uid != 0) return OsError::NotPermitted;
      std::string link;
      if (!ReadLink(dir, name, size_t(st.st_size > 0 ? st.st_size : 0), link)) return ErrorOf(errno);
      if (link.empty()) return OsError::NoSuchFolder;
      path = link[0] == '/' ? link : folder + "/" + link;
      continue;
    }
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr) return ErrorOf(errno);
    out.path = std::string(real) + (real[1] == '\0' ? "" : "/") + name;
    std::free(real);
    out.folder = std::move(opened);
    out.name = name;
    return OsError::None;
  }
  return OsError::Failed;  // a loop of links
}

OsError OpenTarget(const SaveTarget& target, OsFile& out, struct stat& st) {
  const int dir = int(target.folder.native());
  if (::fstatat(dir, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return ErrorOf(errno);
  // A device, a pipe or a folder is not opened at all: opening a pipe
  // waits for a reader, and some devices act on an open.
  if (!S_ISREG(st.st_mode)) return S_ISLNK(st.st_mode) ? OsError::NotPermitted : OsError::NotRegularFile;
  // A write-protected file stays protected, even for the superuser.
  if ((st.st_mode & 0222) == 0) return OsError::NotPermitted;
  // Not through a link swapped in since the look.
  const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(dir, target.name.c_str(), O_RDWR | flags);
  // A file its owner may write but not read can still be replaced through a
  // new one; only the in-place route needs its old bytes.
  if (fd < 0 && errno == EACCES) fd = ::openat(dir, target.name.c_str(), O_WRONLY | flags);
  if (fd < 0) return ErrorOf(errno);
  out = OsFile(fd);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.Close();
    return OsError::NotRegularFile;
  }
  return (st.st_mode & 0222) != 0 ? OsError::None : OsError::NotPermitted;
}

OsError OpenToRewrite(const std::string& path, OsFile& out) {
  SaveTarget target;
  struct stat st {};
  OsError err = ResolveTarget(path, target);
  return err == OsError::None ? OpenTarget(target, out, st) : err;
}

bool MakePrivateFolder(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  // Folders are made only inside one of this user's own: never in a home
  // of someone else (the superuser run with another user's $HOME).
  std::vector<std::string> missing;
  std::string at = path;
  struct stat st {};
  while (::stat(at.c_str(), &st) != 0) {
    if (errno != ENOENT || at == "/") return false;
    missing.push_back(at);
    at = FolderOf(at);
  }
  if (!missing.empty() && (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())) return false;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return false;
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  OsFile opened(dir);
  return ::fstat(dir, &st) == 0 && OwnAndPrivate(st);
}

OsError CreatePrivateFile(const std::string& path, OsFile& out) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return ErrorOf(errno);
  out = OsFile(fd);
  return OsError::None;
}

void SyncFolderOf(const std::string& path) {
  int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

char PathSeparator() { return '/'; }

std::vector<int> RunApart(const std::vector<Task>& tasks, int ms) {
  std::vector<int> results(tasks.size(), -1);
  const std::atomic<bool> never{false};
#ifdef __EMSCRIPTEN__
  // The page has no processes, and all its files are in memory.
  (void)ms;
  for (size_t i = 0; i < tasks.size(); ++i) results[i] = tasks[i](never);
#else
  std::vector<pid_t> children(tasks.size(), -1);
  for (size_t i = 0; i < tasks.size(); ++i) {
    children[i] = ::fork();
    if (children[i] == 0) ::_exit(tasks[i](never));
  }
  // A child stuck in a file system that does not answer is killed; one
  // that cannot even be killed at once is left to end unseen.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (bool late = false;;) {
    bool waiting = false;
    for (size_t i = 0; i < tasks.size(); ++i) {
      int status = 0;
      if (children[i] <= 0) continue;
      if (::waitpid(children[i], &status, WNOHANG) == children[i]) {
        if (WIFEXITED(status) && !late) results[i] = WEXITSTATUS(status);
        children[i] = -1;
      } else {
        waiting = true;
      }
    }
    const auto now = std::chrono::steady_clock::now();
    if (!waiting || now > deadline + std::chrono::milliseconds(200)) break;
    if (now > deadline && !late) {
      late = true;
      for (pid_t child : children)
        if (child > 0) ::kill(child, SIGKILL);
    }
    ::usleep(2000);
  }
#endif
  return results;
}

bool ProcessEnded(long pid) {
  if (pid <= 0 || pid > long(INT_MAX)) return true;
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

long ThisProcess() { return long(::getpid()); }

FileSizeSignalHeld::FileSizeSignalHeld() {
#ifdef __linux__
  sigemptyset(&set_);
  sigaddset(&set_, SIGXFSZ);
  held_ = ::pthread_sigmask(SIG_BLOCK, &set_, &old_) == 0 && !sigismember(&old_, SIGXFSZ);
#endif
}

FileSizeSignalHeld::~FileSizeSignalHeld() {
#ifdef __linux__
  if (!held_) return;
  sigset_t pending;
  if (::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ)) {
    struct timespec now {};
    ::sigtimedwait(&set_, nullptr, &now);
  }
  ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
#endif
}
