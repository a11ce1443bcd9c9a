#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

std::string HostPath(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '\\') {
      out += '/';
    } else if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

PosixFiles::~PosixFiles() {
  for (auto& [handle, fd] : open_) ::close(fd);
}

int PosixFiles::OpenForReading(const std::string& name) {
  std::string path = HostPath(name);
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

// Writes all bytes or reports the error of the write that failed.
int WriteAll(int fd, const uint8_t* data, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, data + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += size_t(n);
  }
  return 0;
}

// A device or a pipe cannot be replaced, only written to (/dev/full, a
// named pipe with a reader). Never blocks: a pipe without room fails.
WriteOutcome WriteIntoDevice(const std::string& path, const uint8_t* data, size_t count) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OutcomeOf(errno);
  int err = WriteAll(fd, data, count);
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? WriteOutcome::Written : OutcomeOf(err);
}

}  // namespace

WriteOutcome PosixFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  std::string path = HostPath(name);
  if (path.empty() || path.find('\0') != std::string::npos) return WriteOutcome::Failed;
  // Through a symbolic link the file it leads to is replaced; the link stays.
  std::string target;
  if (!FollowLinks(path, target)) return OutcomeOf(errno);

  struct stat old {};
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return OutcomeOf(errno);
  if (exists && S_ISDIR(old.st_mode)) return WriteOutcome::Failed;
  if (exists && !S_ISREG(old.st_mode)) return WriteIntoDevice(target, data, count);
  // A write-protected file stays protected, even in a writable folder and
  // even for the superuser, who would pass the access test.
  if (exists && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
    return WriteOutcome::NotPermitted;

  mode_t mode = 0;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Write beside the old file and rename over it, so that a failure at any
  // point leaves the old file whole.
  std::string temp = FolderOf(target) + "/.tesselyn-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return OutcomeOf(errno);
  int err = WriteAll(fd, data, count);
  if (err == 0 && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Not allowed to give it away: the new file stays ours.
  }
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return OutcomeOf(err);
  }
  int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return WriteOutcome::Written;
}

double PosixClock::SecondsSinceMidnight() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  time_t now = ts.tv_sec;
  struct tm local {};
  ::localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
}
