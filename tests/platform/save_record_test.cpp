#include "platform/save_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

SaveRecord Sample() {
  SaveRecord r;
  // An absolute path of the system the record is kept on.
#ifdef _WIN32
  r.path = "C:\\Users\\someone\\icons\\ship.ico";
#else
  r.path = "/home/someone/icons/ship.ico";
#endif
  for (int i = 0; i < 50; ++i) r.bytes.push_back(uint8_t(i * 5));
  r.oldLength = 30;
  r.old.assign(30, 7);
  return r;
}

TEST(SaveRecordTest, AWholeRecordReadsBack) {
  for (size_t count : {size_t(0), size_t(1), size_t(766)}) {
    SaveRecord r = Sample();
    r.bytes.resize(count, 0xAB);
    r.old.resize(std::min<size_t>(count, 30));
    std::vector<uint8_t> bytes = EncodeSaveRecord(r);
    SaveRecord back;
    ASSERT_TRUE(DecodeSaveRecord(bytes.data(), bytes.size(), back)) << count;
    EXPECT_EQ(back.path, r.path);
    EXPECT_EQ(back.oldLength, r.oldLength);
    EXPECT_EQ(back.bytes, r.bytes);
    EXPECT_EQ(back.old, r.old);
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
  SaveRecord wrong = Sample();
  wrong.old.resize(29);  // not all the old bytes the new ones cover
  std::vector<uint8_t> b = EncodeSaveRecord(wrong);
  EXPECT_FALSE(DecodeSaveRecord(b.data(), b.size(), out));
}

// What a save of `now` over `old` leaves when killed at each point is its
// torn file; whatever else the file holds is someone else's work.
TEST(SaveRecordTest, OnlyWhatAKilledSaveLeavesIsItsTornFile) {
  const Bytes fresh(10, 0xA0);
  const Bytes longer(16, 0x01), shorter{0x01, 0x01, 0x01, 0x01};
  struct Case {
    const char* what;
    Bytes old;
    Bytes file;
    bool torn;
  };
  auto over = [&](Bytes old, size_t written) {
    for (size_t i = 0; i < written; ++i) {
      if (i < old.size()) {
        old[i] = fresh[i];
      } else {
        old.push_back(fresh[i]);
      }
    }
    return old;
  };
  Bytes putBack = fresh;  // the short old file grown, then its bytes put back
  std::copy(shorter.begin(), shorter.end(), putBack.begin());
  Bytes changed = over(longer, 4);
  changed[7] = 9;  // within what the new bytes cover (the rest is not read)
  Bytes neither = over(longer, 10);
  neither[3] = neither[4] = 0x01;
  const Case cases[] = {
      {"nothing written yet", longer, longer, true},
      {"part written over a longer file", longer, over(longer, 4), true},
      {"all written, not cut", longer, over(longer, 10), true},
      {"written and cut", longer, fresh, true},
      {"part written over a shorter file", shorter, over(shorter, 3), true},
      {"grown part of the way", shorter, over(shorter, 7), true},
      {"grown all the way", shorter, fresh, true},
      {"put back, not yet cut back", shorter, putBack, true},
      {"put back and cut back", shorter, shorter, true},
      {"an old byte changed", longer, changed, false},
      {"cut shorter than the save cuts", longer, Bytes(fresh.begin(), fresh.end() - 1), false},
      {"new and old bytes mixed", longer, neither, false},
      {"longer than both", shorter, over(Bytes(20, 0x01), 10), false},
      {"empty", longer, Bytes{}, false},
  };
  for (const Case& c : cases) {
    SaveRecord r;
    r.path = Sample().path;
    r.oldLength = c.old.size();
    r.bytes = fresh;
    r.old.assign(c.old.begin(), c.old.begin() + std::min(c.old.size(), fresh.size()));
    Bytes seen(c.file.begin(), c.file.begin() + std::min(c.file.size(), fresh.size()));
    EXPECT_EQ(IsTornStateOf(r, seen, c.file.size()), c.torn) << c.what;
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

TEST(SaveRecordTest, RecoveredFilesAreNamedAfterTheirFile) {
  struct Case {
    const char* path;
    int attempt;
    const char* name;
  };
  const Case cases[] = {
      {"/home/u/ship.ico", 1, "ship.ico"},      {"/home/u/ship.ico", 2, "ship-2.ico"},
      {"C:\\icons\\ship.ico", 3, "ship-3.ico"}, {"/home/u/notes", 2, "notes-2"},
      {"/home/u/.hidden", 2, ".hidden-2"},      {"/home/u/a.b.cur", 2, "a.b-2.cur"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecoveredName(c.path, c.attempt), c.name) << c.path;
}

}  // namespace
