#pragma once
// Real files for the file tests: a fresh folder per test, whole-file reads
// and writes, a folder that cannot take new files and a file-size limit
// that stands in for a full disk. Also a file layer that counts open files.
#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

using Bytes = std::vector<uint8_t>;

#ifdef _WIN32
constexpr char Separator = '\\';
#else
constexpr char Separator = '/';
#endif

#ifndef _WIN32
// Sets or clears the immutable flag; false where the file system or the
// process's privileges do not allow it.
inline bool SetImmutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}
#endif

// A new, empty folder whose path holds no "." (so that dotless names stay
// dotless), removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
#ifdef _WIN32
    std::string base = std::filesystem::temp_directory_path().string();
#else
    std::string base = "/tmp";
#endif
    if (const char* t = std::getenv("TMPDIR"); t && *t && std::string(t).find('.') == std::string::npos)
      base = t;
    path_ = MakeTempFolder(base, "tesselyn-files-");
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ec;
#ifndef _WIN32
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) {
        SetImmutable(it->path().string(), false);
        ::chmod(it->path().c_str(), 0755);
      }
    }
#endif
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // Joined as the editor joins names: with "\\" on Windows.
  std::string operator/(const std::string& name) const { return path_ + Separator + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void WriteFile(const std::string& path, const std::string& text) {
  WriteFile(path, Bytes(text.begin(), text.end()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

// The names in a folder, hidden ones included.
inline std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    names.insert(e.path().filename().string());
  return names;
}

#ifndef _WIN32
// A folder that no new file can be created in: permission bits for an
// ordinary user, the immutable flag for the superuser (whom permission bits
// do not stop). ok() is false when neither is available here.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    if (::geteuid() != 0) {
      ok_ = ::chmod(path.c_str(), 0555) == 0;
    } else {
      immutable_ = ok_ = SetImmutable(path, true);
    }
  }
  ~ReadOnlyFolder() {
    if (immutable_) SetImmutable(path_, false);
    ::chmod(path_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false, immutable_ = false;
};

// While it lives, no file of this process grows past `bytes`: writes beyond
// fail with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*old_signal_)(int) = SIG_DFL;
  bool ok_ = false;
};
#endif

// Passes every call on and keeps count of the files left open.
class CountingFiles : public Files {
 public:
  explicit CountingFiles(Files& inner) : inner_(inner) {}
  int OpenForReading(const std::string& name) override {
    int h = inner_.OpenForReading(name);
    if (h >= 0) ++open;
    return h;
  }
  int64_t Length(int handle) override { return inner_.Length(handle); }
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override {
    inner_.ReadAt(handle, offset, out, count);
  }
  void Close(int handle) override {
    --open;
    inner_.Close(handle);
  }
  FileKind KindOf(const std::string& name) override { return inner_.KindOf(name); }
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override {
    return inner_.WriteWholeFile(name, data, count);
  }
  int open = 0;

 private:
  Files& inner_;
};
