#include "platform/posix_io.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

int WriteAllAt(int fd, const uint8_t* data, size_t count, off_t offset, size_t* done) {
  size_t at = 0;
  int err = 0;
  while (at < count && err == 0) {
    ssize_t n = ::pwrite(fd, data + at, count - at, offset + off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n == 0) err = EIO;
    if (n > 0) at += size_t(n);
  }
  if (done != nullptr) *done = at;
  return err;
}

ssize_t ReadAllAt(int fd, uint8_t* out, size_t count, off_t offset) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, out + done, count - done, offset + off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return ssize_t(done);
}

int OverwriteWhole(int fd, const uint8_t* data, size_t count, int64_t oldLength, size_t& written, bool& cut) {
  cut = false;
  int err = WriteAllAt(fd, data, count, 0, &written);
  if (err != 0) return err;
  if (int64_t(count) < oldLength) {
    if (::ftruncate(fd, off_t(count)) != 0) return errno;
    cut = true;
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

uint64_t BirthOf(int fd) {
#if defined(__linux__) && defined(STATX_BTIME)
  struct statx stx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &stx) == 0 && (stx.stx_mask & STATX_BTIME) != 0)
    return uint64_t(stx.stx_btime.tv_sec) * 1000000000u + stx.stx_btime.tv_nsec;
#else
  (void)fd;
#endif
  return 0;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string SomeLetters() {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static uint64_t calls = 0;
  struct timespec ts {};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t x = uint64_t(ts.tv_nsec) ^ (uint64_t(ts.tv_sec) << 30) ^ (++calls * 0x9E3779B97F4A7C15ull);
  std::string out;
  for (int i = 0; i < 6; ++i) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    out += alphabet[x % 62];
  }
  return out;
}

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
