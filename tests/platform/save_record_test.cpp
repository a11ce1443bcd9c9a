#include "platform/save_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

SaveRecord Sample() {
  SaveRecord r;
  r.device = 0x0102030405060708ull;
  r.inode = 42;
  r.born = 1766000000123456789ull;
  // An absolute path of the system the record is kept on.
#ifdef _WIN32
  r.path = "C:\\Users\\someone\\icons\\ship.ico";
#else
  r.path = "/home/someone/icons/ship.ico";
#endif
  for (int i = 0; i < 50; ++i) r.bytes.push_back(uint8_t(i * 5));
  return r;
}

TEST(SaveRecordTest, AWholeRecordReadsBack) {
  for (size_t count : {size_t(0), size_t(1), size_t(766)}) {
    SaveRecord r = Sample();
    r.bytes.resize(count, 0xAB);
    std::vector<uint8_t> bytes = EncodeSaveRecord(r);
    SaveRecord back;
    ASSERT_TRUE(DecodeSaveRecord(bytes.data(), bytes.size(), back)) << count;
    EXPECT_EQ(back.device, r.device);
    EXPECT_EQ(back.inode, r.inode);
    EXPECT_EQ(back.born, r.born);
    EXPECT_EQ(back.path, r.path);
    EXPECT_EQ(back.bytes, r.bytes);
  }
}

// A kill while the record is written leaves any prefix of it; a stray file
// may hold anything. Neither may pass for a record.
TEST(SaveRecordTest, TornOrChangedRecordsAreRefused) {
  const std::vector<uint8_t> bytes = EncodeSaveRecord(Sample());
  SaveRecord out;
  for (size_t size = 0; size < bytes.size(); ++size)
    EXPECT_FALSE(DecodeSaveRecord(bytes.data(), size, out)) << "first " << size << " bytes";
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<uint8_t> changed = bytes;
    changed[at] ^= 0x10;
    EXPECT_FALSE(DecodeSaveRecord(changed.data(), changed.size(), out)) << "byte " << at;
  }
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(DecodeSaveRecord(longer.data(), longer.size(), out));
  for (const char* path : {"", "relative/ship.ico", "ship.ico", "C:ship.ico"}) {
    SaveRecord r = Sample();
    r.path = path;
    std::vector<uint8_t> b = EncodeSaveRecord(r);
    EXPECT_FALSE(DecodeSaveRecord(b.data(), b.size(), out)) << "path '" << path << "'";
  }
}

TEST(SaveRecordTest, TheStateFolderComesFromTheEnvironment) {
  struct Case {
    const char *xdg, *home, *folder;
  };
  const Case cases[] = {
      {"/x/state", "/home/u", "/x/state/tesselyn"},
      {nullptr, "/home/u", "/home/u/.local/state/tesselyn"},
      {"", "/home/u", "/home/u/.local/state/tesselyn"},
      {"relative", "/home/u", "/home/u/.local/state/tesselyn"},  // only an absolute one counts
      {nullptr, nullptr, ""},
      {nullptr, "nowhere", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StateFolderFrom(c.xdg, c.home), c.folder)
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
}

TEST(SaveRecordTest, RecordNamesCarryTheWritersProcess) {
  struct Case {
    const char* name;
    long pid;
  };
  const Case cases[] = {
      {"save-123-abcdef", 123}, {"save-1-Ab3xYz", 1},          {"save--abcdef", 0},
      {"save-12x-abcdef", 0},   {"save-123-abcde", 0},         {"save-123-abcdefg", 0},
      {"other-123-abcdef", 0},  {"save-1234567890-abcdef", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(WriterOfRecord(c.name), c.pid) << c.name;
}

}  // namespace
