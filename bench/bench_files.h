#pragma once
// Files for the benchmarks that load and save: a temporary folder, bytes
// written into it, and little-endian numbers put into a file image.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder for the run's files, removed at the end.
struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/tesselyn-bench-XXXXXX";
    if (::mkdtemp(pattern)) path = pattern;
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  // The editor's name for a file in the folder ("\" separates directories).
  std::string EditorName(const std::string& file) const {
    std::string name = path + "/" + file;
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }
  std::string HostName(const std::string& file) const { return path + "/" + file; }
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
