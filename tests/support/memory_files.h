#pragma once
// One file in memory, read as the file layer reads (zeros past the end),
// and an editor started on the headless platform that uses it. For the
// fuzzers, which trap on what must not happen.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "support/headless_platform.h"

// The last file written is the only one a load finds.
class MemoryFiles : public Files {
 public:
  std::string name = "\x01";  // none a session can type
  std::vector<uint8_t> bytes;
  int open = 0;

  int OpenForReading(const std::string& n) override {
    if (n != name) return -1;
    ++open;
    return 3;
  }
  int64_t Length(int) override { return int64_t(bytes.size()); }
  void ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) override {
    if (handle != 3 || open <= 0) __builtin_trap();  // read through a closed handle
    std::memset(out, 0, count);
    if (offset < 0 || uint64_t(offset) >= bytes.size()) return;
    std::memcpy(out, bytes.data() + offset, std::min(count, bytes.size() - size_t(offset)));
  }
  void Close(int) override { --open; }
  FileKind KindOf(const std::string& n) override { return n == name ? FileKind::Regular : FileKind::Missing; }
  WriteOutcome WriteWholeFile(const std::string& n, const uint8_t* data, size_t count) override {
    name = n;
    bytes.assign(data, data + count);
    return WriteOutcome::Written;
  }
};

// Every question is answered yes.
struct MemoryWorld {
  HeadlessPlatform hp;
  Editor ed;
  MemoryFiles files;
  MemoryWorld() {
    hp.keyWhenEmpty = "y";
    ed.io = hp.Services();
    StartUp(ed);
    ed.io.files = &files;
  }
};
