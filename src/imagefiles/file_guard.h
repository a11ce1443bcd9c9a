#pragma once
// Closes a file of the file layer on every way out of a file operation.
#include "platform/files.h"

class FileGuard {
 public:
  FileGuard(Files& files, int handle) : files_(files), handle_(handle) {}
  ~FileGuard() { Close(); }
  FileGuard(const FileGuard&) = delete;
  FileGuard& operator=(const FileGuard&) = delete;

  int handle() const { return handle_; }
  // Hands the file on to whoever closes it next (the bitmap importer).
  int Release() {
    int h = handle_;
    handle_ = -1;
    return h;
  }
  void Close() {
    if (handle_ >= 0) files_.Close(handle_);
    handle_ = -1;
  }

 private:
  Files& files_;
  int handle_;
};
