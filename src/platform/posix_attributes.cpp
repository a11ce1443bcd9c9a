#include "platform/posix_attributes.h"

#if defined(__linux__)
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// The attribute names, or false. Where the file system has no attributes
// at all, the list is empty.
template <typename List>
bool Names(List list, std::vector<std::string>& names) {
  names.clear();
  for (int attempt = 0; attempt < 5; ++attempt) {
    ssize_t size = list(nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string buffer(size_t(size), '\0');
    ssize_t got = list(buffer.data(), buffer.size());
    if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
    if (got < 0) return false;
    for (size_t at = 0; at < size_t(got);) {
      size_t end = buffer.find('\0', at);
      if (end == std::string::npos || end > size_t(got)) end = size_t(got);
      if (end > at) names.push_back(buffer.substr(at, end - at));
      at = end + 1;
    }
    return true;
  }
  return false;
}

bool Value(int fd, const std::string& name, std::vector<char>& value) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(size_t(size));
    ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(size_t(got));
    return true;
  }
  return false;
}

}  // namespace

bool CopyAttributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (!Names([&](char* b, size_t n) { return ::flistxattr(from, b, n); }, wanted) ||
      !Names([&](char* b, size_t n) { return ::flistxattr(to, b, n); }, present))
    return false;
  for (const std::string& name : present)
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ::fremovexattr(to, name.c_str()) != 0)
      return false;
  std::vector<char> value;
  for (const std::string& name : wanted)
    if (!Value(from, name, value) || ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
      return false;
  return true;
}

#else

bool CopyAttributes(int, int) { return true; }

#endif
