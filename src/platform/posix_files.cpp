#include "platform/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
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
  if (path.empty()) return -1;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  // Only regular files: a folder, a pipe or a device is not a picture.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  int handle = next_++;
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
  if (it == open_.end() || offset < 0) return;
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
      return WriteOutcome::NotPermitted;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteOutcome::DiskFull;
    default:
      return WriteOutcome::Failed;
  }
}

}  // namespace

WriteOutcome PosixFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  std::string path = HostPath(name);
  if (path.empty()) return WriteOutcome::Failed;
  // Write beside the old file and rename over it, so that a failure leaves
  // the old file whole.
  // A write-protected file stays protected, even in a writable folder.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) return OutcomeOf(errno);
  std::string temp = path + ".tesselyn-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return OutcomeOf(errno);
  mode_t mode = 0666;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int err = 0;
  size_t done = 0;
  while (done < count && err == 0) {
    ssize_t n = ::write(fd, data + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    else done += size_t(n);
  }
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return OutcomeOf(err);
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
