#pragma once
// A new folder with a name no one else has, as mkdtemp makes one.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#ifndef _WIN32
#include <stdlib.h>
#endif

// `base` + separator + `prefix` + six characters; empty when it cannot be made.
inline std::string MakeTempFolder(const std::string& base, const std::string& prefix) {
#ifdef _WIN32
  std::random_device seed;
  std::mt19937 random(seed());
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += letters[random() % 36];
    std::error_code ec;
    std::filesystem::path path = std::filesystem::path(base) / name;
    if (std::filesystem::create_directory(path, ec)) return path.string();
    if (ec && ec != std::errc::file_exists) return std::string();
  }
  return std::string();
#else
  std::string pattern = base + "/" + prefix + "XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
#endif
}

// The current folder while it lives: names relative to it keep a test's
// screens and lengths the same wherever the temporary folder is.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(before_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};
