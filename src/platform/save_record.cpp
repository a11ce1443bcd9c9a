#include "platform/save_record.h"

#include <algorithm>
#include <string>

namespace {

constexpr char Magic[8] = {'T', 'E', 'S', 'S', 'A', 'V', 'E', '2'};

// Least significant byte first, whatever the machine: 0x0102 becomes 02 01 and six zero bytes.
void Put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint64_t Get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// FNV-1a: enough to tell a whole record from a torn or stray file.
uint64_t Checksum(const uint8_t* data, size_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001b3ull;
  return h;
}

// Records name their files by absolute paths of the system they run on.
bool IsAbsolute(const std::string& path) {
#ifdef _WIN32
  return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.compare(0, 2, "\\\\") == 0;
#else
  return !path.empty() && path[0] == '/';
#endif
}

}  // namespace

std::vector<uint8_t> EncodeSaveRecord(const SaveRecord& record) {
  std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
  Put64(out, record.path.size());
  out.insert(out.end(), record.path.begin(), record.path.end());
  Put64(out, record.oldLength);
  Put64(out, record.bytes.size());
  out.insert(out.end(), record.bytes.begin(), record.bytes.end());
  Put64(out, record.old.size());
  out.insert(out.end(), record.old.begin(), record.old.end());
  Put64(out, Checksum(out.data(), out.size()));
  return out;
}

bool DecodeSaveRecord(const uint8_t* data, size_t size, SaveRecord& out) {
  // Magic, path length, old length, new length, old bytes' length, checksum.
  constexpr size_t Fixed = sizeof Magic + 5 * 8;
  if (size < Fixed || size > LargestRecord || !std::equal(Magic, Magic + sizeof Magic, data)) return false;
  if (Get64(data + size - 8) != Checksum(data, size - 8)) return false;
  size_t at = sizeof Magic;
  const size_t end = size - 8;
  // A length, then that many bytes, all before the checksum.
  auto take = [&](uint64_t limit, const uint8_t*& from, uint64_t& n) {
    if (end - at < 8) return false;
    n = Get64(data + at);
    at += 8;
    if (n > limit || n > end - at) return false;
    from = data + at;
    at += size_t(n);
    return true;
  };
  const uint8_t *path = nullptr, *bytes = nullptr, *old = nullptr;
  uint64_t pathLength = 0, count = 0, covered = 0;
  if (!take(LargestRecordPath, path, pathLength) || pathLength == 0 || end - at < 8) return false;
  const uint64_t oldLength = Get64(data + at);
  at += 8;
  if (!take(LargestRecordedSave, bytes, count) || !take(LargestRecordedSave, old, covered) || at != end ||
      covered != std::min(oldLength, count))
    return false;
  out.path.assign(path, path + pathLength);
  out.oldLength = oldLength;
  out.bytes.assign(bytes, bytes + count);
  out.old.assign(old, old + covered);
  return IsAbsolute(out.path) && out.path.find('\0') == std::string::npos;
}

bool IsTornStateOf(const SaveRecord& r, const std::vector<uint8_t>& now, uint64_t length) {
  const size_t count = r.bytes.size(), seen = now.size();
  if (seen != size_t(std::min<uint64_t>(length, count))) return false;
  // The new bytes written so far: as many as agree (an old byte may equal
  // the new one there).
  size_t w = size_t(std::mismatch(now.begin(), now.end(), r.bytes.begin()).first - now.begin());
  if (w == count && length == count) return true;  // written whole, and cut
  // Writing: the rest of what was seen is still old, the length the old
  // one or what the writes have grown it to.
  if (length == std::max<uint64_t>(r.oldLength, w) &&
      std::equal(now.begin() + w, now.end(), r.old.begin() + w))
    return true;
  // Putting back after a failure: the old bytes again, but the file not
  // yet cut back from the new length it grew to.
  return length > r.oldLength && length <= count && std::equal(r.old.begin(), r.old.end(), now.begin()) &&
         std::equal(now.begin() + r.old.size(), now.end(), r.bytes.begin() + r.old.size());
}

std::string StateFolderFrom(const char* xdgStateHome, const char* home) {
  if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/tesselyn";
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/tesselyn";
  return "";
}

long WriterOfName(const std::string& name, const std::string& prefix) {
  const size_t from = prefix.size();
  if (name.compare(0, from, prefix) != 0) return 0;
  size_t dash = name.find('-', from);
  // For "save-123-AbCdEf" from is 5, dash is 8 and the size is 15 = 8 + 7. At most nine digits
  // pass, so pid stays below 1000000000 and fits a 32-bit long.
  if (dash == std::string::npos || dash == from || dash - from > 9 || name.size() != dash + 7) return 0;
  long pid = 0;
  for (size_t i = from; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

long WriterOfRecord(const std::string& name) { return WriterOfName(name, SaveRecordPrefix); }

std::string RecoveredName(const std::string& path, int attempt) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") name = "save";
  if (attempt <= 1) return name;
  size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  return name.substr(0, dot) + "-" + std::to_string(attempt) + name.substr(dot);
}
