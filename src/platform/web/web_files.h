#pragma once
// The editor's folder in the browser: emscripten's file system, with the
// folder itself kept in IndexedDB so that files outlive the page.
#include <string>

#include "platform/posix_files.h"

// Where the folder is mounted; the editor starts in it.
inline const char* const WebFolder = "/tesselyn";

// Mounts the folder and loads what IndexedDB holds into it, then makes it
// the working folder. False (with a one-line reason) when IndexedDB is not
// available; the folder then lives only as long as the page.
bool MountWebFolder(std::string& error);

class WebFiles : public PosixFiles {
 public:
  // Writes as PosixFiles does, then waits until IndexedDB holds the folder.
  // A failed flush is a failed save, and the file is put back as it was.
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;
};
