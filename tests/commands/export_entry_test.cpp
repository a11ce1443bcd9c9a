// Ctrl+E: the export entry on the bottom row, its question and its result.
#include "commands/export_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "codecs/icon_family.h"
#include "render/palette_programming.h"
#include "support/session.h"

namespace {

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A typed "/" is kept as "\\".
std::string AsTyped(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

TEST(ExportEntry, CtrlEOffersTheFamilyNameAndWritesIt) {
  Session t;
  const std::string name = t.folder / "ship.ico";
  t.WriteIcon(name, 9, DefaultPalette);
  t.s.FileName = name;
  t.Type({"\x05"});
  EXPECT_EQ(t.s.EntryMode, "Export");
  const std::string offered = t.folder / "ship-family.ico";
  EXPECT_EQ(t.BottomRow(), "Export as: " + offered + "_");
  t.Type({"\r"});
  EXPECT_TRUE(t.questions.asked.empty());
  EXPECT_TRUE(t.AlertShows("Export complete"));
  EXPECT_EQ(t.s.FileName, name) << "an export is a copy";
  EXPECT_EQ(FileBytes(offered), EncodeIconFamily(PictureOf(t.ed), DefaultFamilySizes(), false));
}

TEST(ExportEntry, AnExistingFileIsReplacedOnlyAfterTheQuestion) {
  Session t;
  const std::string name = t.folder / "a.icns";
  std::ofstream(name) << "old";
  for (const char* answer : {"n", "y"}) {
    t.Type({"\x05"});
    while (!t.s.EntryText.empty()) t.Type({"\b"});
    t.TypeText(name);
    t.hp.keyWhenEmpty = answer;
    t.Type({"\r"});
    ASSERT_FALSE(t.questions.asked.empty());
    EXPECT_EQ(t.questions.asked.back().rfind(AsTyped(name) + " exists.", 0), 0u) << t.questions.asked.back();
    EXPECT_EQ(FileBytes(name).size() == 3, *answer == 'n');
    EXPECT_TRUE(t.AlertShows(*answer == 'n' ? "Cancelled" : "Export complete"));
    t.Type({" "});
  }
}

TEST(ExportEntry, AFolderNameTakesTheFaviconSet) {
  Session t;
  t.Type({"\x05"});
  while (!t.s.EntryText.empty()) t.Type({"\b"});
  const std::string folder = t.folder / "site";
  t.TypeText(folder + "/");
  EXPECT_EQ(t.s.EntryText, AsTyped(folder + "/")) << "the entry takes a slash";
  t.Type({"\r"});
  EXPECT_TRUE(t.AlertShows("Export complete"));
  for (const char* file : {"favicon.ico", "icon-192.png", "icon-512.png", "apple-touch-icon.png",
                           "site.webmanifest", "favicon.html"})
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + file)) << file;
}

TEST(ExportEntry, RefusalsSayWhy) {
  struct Case {
    std::string name;
    const char* message;
  };
  Session t;
  std::filesystem::create_directory(t.folder / "taken.ico");
  const Case cases[] = {
      {t.folder / "ship.bmp", "Export failed: use .ico .cur .icns .png or \\"},
      {t.folder / "none\\ship.ico", "Export failed: folder not found"},
      {t.folder / "taken.ico", "Export failed: not a regular file"},
      {t.folder / "ship@40x.png", "Export failed: use .ico .cur .icns .png or \\"},
  };
  for (const Case& c : cases) {
    t.Type({"\x05"});
    while (!t.s.EntryText.empty()) t.Type({"\b"});
    t.TypeText(c.name);
    t.Type({"\r"});
    EXPECT_TRUE(t.AlertShows(c.message)) << c.name;
    EXPECT_TRUE(t.questions.asked.empty());
    t.Type({" "});
  }
}

TEST(ExportEntry, EscAbandonsAndALongNameEndsAtTheLastColumn) {
  Session t;
  t.Type({"\x05"});
  t.TypeText(std::string(80, 'a'));
  const std::string row = t.BottomRow();
  EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 12), "Export as: \x10");
  EXPECT_EQ(row.back(), '_');
  t.Type({"\x1b"});
  EXPECT_EQ(t.s.EntryMode, "");
  EXPECT_TRUE(t.s.StatusMessage.empty());
}

}  // namespace
