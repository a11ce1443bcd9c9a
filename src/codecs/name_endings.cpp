#include "codecs/name_endings.h"

bool NameEndsWith(const std::string& name, const std::string& ending) {
  if (name.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

std::string SaveNameOffered(const std::string& fileName) {
  for (const char* ending : {".bmp", ".png"})
    if (NameEndsWith(fileName, ending)) return fileName.substr(0, fileName.size() - 4);
  return fileName;
}

std::string WithIconEnding(const std::string& name) {
  if (name.empty() || name.find('.') != std::string::npos) return name;
  return name + ".ico";
}
