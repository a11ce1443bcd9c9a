#pragma once
// The editor's folder in the browser: emscripten's in-memory file system,
// whose folder the page's store (IndexedDB) keeps file by file. A file is
// fetched from the store whenever the editor looks at it, so that files
// saved in other tabs are seen; a save writes that one file into the store.
#include <cstdint>
#include <map>
#include <string>

#include "platform/posix_files.h"

// The folder the editor starts in.
inline const char* const WebFolder = "/tesselyn";

// Makes the folder and enters it. False (with a one-line reason) when it
// cannot be made.
bool MakeWebFolder(std::string& error);

// The store's name for a host path: the absolute path of a file directly in
// WebFolder, or "" for any other path (kept only while the page is open).
std::string StoredPath(const std::string& hostPath);

class WebFiles : public PosixFiles {
 public:
  int OpenForReading(const std::string& name) override;
  FileKind KindOf(const std::string& name) override;
  // Writes as PosixFiles does, then puts the file into the store; where the
  // store refuses it, the folder's file is put back as it was and the
  // store's record is still the old one.
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override;
  // "changed in another tab" when the stored file is not what this tab last
  // loaded or saved under that name.
  std::string ChangedElsewhere(const std::string& name) override;
  // A folder file that stands for a file on disk (the page's Open file...).
  bool WritesBack(const std::string& name) override;

 private:
  // A digest of each stored file as this tab last loaded or saved it.
  std::map<std::string, uint64_t> seen_;
};
