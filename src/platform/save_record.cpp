/*
 * Turns a save record into bytes and back, and works out record folders and names. The layout is
 * the magic, device, inode, birth time, path length, path, byte count, bytes and a checksum over
 * all that precedes it. Decoding checks the size, magic and checksum before it uses any length, so
 * a torn record is turned down early.
 */
#include "platform/save_record.h"

#include <algorithm>

namespace {

constexpr char Magic[8] = {'T', 'E', 'S', 'S', 'A', 'V', 'E', '1'};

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
  return path[0] == '/';
#endif
}

}  // namespace

std::vector<uint8_t> EncodeSaveRecord(const SaveRecord& record) {
  std::vector<uint8_t> out(Magic, Magic + sizeof Magic);
  Put64(out, record.device);
  Put64(out, record.inode);
  Put64(out, record.born);
  Put64(out, record.path.size());
  out.insert(out.end(), record.path.begin(), record.path.end());
  Put64(out, record.bytes.size());
  out.insert(out.end(), record.bytes.begin(), record.bytes.end());
  Put64(out, Checksum(out.data(), out.size()));
  return out;
}

bool DecodeSaveRecord(const uint8_t* data, size_t size, SaveRecord& out) {
  // Magic, device, inode, birth, path length, bytes length, checksum.
  constexpr size_t Fixed = sizeof Magic + 6 * 8;
  // The size test comes first, as the checksum read and each size - Fixed below rely on it.
  if (size < Fixed || !std::equal(Magic, Magic + sizeof Magic, data)) return false;
  if (Get64(data + size - 8) != Checksum(data, size - 8)) return false;
  size_t at = sizeof Magic;
  uint64_t device = Get64(data + at), inode = Get64(data + at + 8), born = Get64(data + at + 16);
  uint64_t pathLength = Get64(data + at + 24);
  at += 32;
  // Path and bytes share size - Fixed, so this bound also keeps the read of the byte count inside
  // the data.
  if (pathLength == 0 || pathLength > LargestRecordPath || pathLength > size - Fixed) return false;
  const uint8_t* path = data + at;
  at += size_t(pathLength);
  uint64_t count = Get64(data + at);
  at += 8;
  // The count must fit exactly, with nothing left over: 71 bytes with a path of 5 leave 71 - 56 -
  // 5 = 10.
  if (count > LargestRecordedSave || count != size - Fixed - pathLength) return false;
  out.device = device;
  out.inode = inode;
  out.born = born;
  out.path.assign(path, path + pathLength);
  out.bytes.assign(data + at, data + at + count);
  // By now out is filled even if this check fails, so its contents count only when the result is
  // true.
  return IsAbsolute(out.path) && out.path.find('\0') == std::string::npos;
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
