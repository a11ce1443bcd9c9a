#pragma once
// Small POSIX file helpers that saving and its records share.
#include <signal.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Writes all bytes from offset on; 0, or the error of the write that failed
// (`done` then tells how many were written).
int WriteAllAt(int fd, const uint8_t* data, size_t count, off_t offset, size_t* done = nullptr);
// Reads up to count bytes from offset on; how many, or -1 (errno set).
ssize_t ReadAllAt(int fd, uint8_t* out, size_t count, off_t offset);

// Overwrites the file from offset 0 with the bytes, cuts it to their length
// when it was longer, and syncs it: 0 or the error. The cut comes after the
// write, so that a full disk fails before anything is shortened. `written`
// tells how many bytes were written, `cut` whether the file was cut.
int OverwriteWhole(int fd, const uint8_t* data, size_t count, int64_t oldLength, size_t& written, bool& cut);

void SyncFolder(const std::string& folder);

// When the open file was made, in nanoseconds; 0 where that is unknown.
uint64_t BirthOf(int fd);

// Six letters that differ from call to call.
std::string SomeLetters();

// A write past a file-size limit also sends SIGXFSZ, whose default ends
// the process: the write's own error is enough, so the signal is held
// while this lives and one it caused is taken away unseen.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld();
  ~FileSizeSignalHeld();
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

 private:
#ifdef __linux__
  sigset_t set_{}, old_{};
  bool held_ = false;
#endif
};
