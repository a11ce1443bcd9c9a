#pragma once
// What the POSIX files layer and its records share beyond os_files.h.
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/os_files.h"

OsError ErrorOf(int err);

// Records and state folders are trusted only when they are this user's own
// and no one else may write them.
bool OwnAndPrivate(const struct stat& st);

// Where a save writes: a folder, opened, and a name in it. A final symbolic
// link is followed only when it belongs to this user or to the superuser,
// so that a link planted by someone else in a folder they may write leads
// nowhere; every later step works on the opened folder.
struct SaveTarget {
  OsFile folder;
  std::string name;
  std::string path;  // absolute, the folder's real path and the name
};
OsError ResolveTarget(const std::string& path, SaveTarget& out);
// Opens the target for reading and writing when it is a regular file the
// user may write (and, for the superuser too, one with a write permission
// bit): NoSuchFolder when there is nothing of that name, NotRegularFile
// (nothing opened) for anything but a regular file.
OsError OpenTarget(const SaveTarget& target, OsFile& out, struct stat& st);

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
