#include "platform/system_files.h"

#include <cstring>
#include <limits>

#include "platform/in_place_save.h"

int SystemFiles::Keep(OsFile file) {
  while (open_.count(next_) != 0) next_ = next_ == std::numeric_limits<int>::max() ? 0 : next_ + 1;
  int handle = next_;
  open_[handle] = std::move(file);
  return handle;
}

int64_t SystemFiles::Length(int handle) {
  auto it = open_.find(handle);
  uint64_t length = 0;
  if (it == open_.end() || LengthOf(it->second, length) != OsError::None) return 0;
  return int64_t(length);
}

void SystemFiles::ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) {
  if (count == 0) return;  // out may then be null
  std::memset(out, 0, count);
  auto it = open_.find(handle);
  if (it == open_.end() || offset < 0 || count > size_t(std::numeric_limits<int64_t>::max() - offset)) return;
  size_t done = 0;
  ReadAllAt(it->second, out, count, uint64_t(offset), done);
}

void SystemFiles::Close(int handle) { open_.erase(handle); }

InterruptedSaves SystemFiles::FinishInterruptedSaves() { return FinishStaleSaves(records_); }
