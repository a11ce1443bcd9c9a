#pragma once
// The few calls the save protocol makes of the system, with the same
// signatures everywhere: posix_io.cpp and windows_io.cpp implement them.
// Paths here are the system's own, in UTF-8.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Every failure the files layers tell apart, whatever the system's code.
// TooLarge: past a file-size limit (the system's or the process's).
enum class OsError { None, NoSuchFolder, NotPermitted, DiskFull, TooLarge, NotRegularFile, Exists, Failed };

// An open file (a descriptor or a HANDLE), closed with its owner.
class OsFile {
 public:
  static constexpr intptr_t Invalid = -1;
  OsFile() = default;
  explicit OsFile(intptr_t native) : native_(native) {}
  ~OsFile() { Close(); }
  OsFile(OsFile&& other) noexcept : native_(other.Release()) {}
  OsFile& operator=(OsFile&& other) noexcept {
    if (this != &other) {
      Close();
      native_ = other.Release();
    }
    return *this;
  }
  bool ok() const { return native_ != Invalid; }
  intptr_t native() const { return native_; }
  intptr_t Release() {
    intptr_t n = native_;
    native_ = Invalid;
    return n;
  }
  void Close();

 private:
  intptr_t native_ = Invalid;
};

// Writes all bytes from offset on; `done` (when given) says how many were.
OsError WriteAllAt(OsFile& file, const uint8_t* data, size_t count, uint64_t offset, size_t* done = nullptr);
// Reads up to count bytes from offset on; `done` says how many came.
OsError ReadAllAt(OsFile& file, uint8_t* out, size_t count, uint64_t offset, size_t& done);
OsError LengthOf(OsFile& file, uint64_t& length);
OsError SetLength(OsFile& file, uint64_t length);
OsError SyncFile(OsFile& file);

// Opens an existing regular file for reading and writing, as a save does:
// never through a symbolic link of another user, never a device or pipe.
OsError OpenToRewrite(const std::string& path, OsFile& out);
// Makes a folder of this user's only (and those above it, inside folders
// of this user's own); true when it is there and is such a folder.
bool MakePrivateFolder(const std::string& path);
// A new file that no one else may read; Exists when the name is taken.
OsError CreatePrivateFile(const std::string& path, OsFile& out);
void SyncFolderOf(const std::string& path);
// The separator of the system's paths.
char PathSeparator();

// A task that may meet a file that does not answer: it returns 0..100,
// and writes nothing once `late` is set.
using Task = std::function<int(const std::atomic<bool>& late)>;
// Runs the tasks side by side, each apart from this process's own work (a
// child process on POSIX systems, which is ended when it is late; a thread
// on Windows, which is left to end unseen), and waits at most `ms`
// milliseconds for them all: each one's result, or -1 for one that was late.
std::vector<int> RunApart(const std::vector<Task>& tasks, int ms);

// Whether the process of that id has ended.
bool ProcessEnded(long pid);
long ThisProcess();
// Six letters that differ from call to call (in_place_save.cpp).
std::string SomeLetters();
