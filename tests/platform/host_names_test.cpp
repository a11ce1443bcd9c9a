#include "platform/host_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host_files.h"
#include "support/temp_folder.h"

namespace {

// The test's own texts are UTF-8: what a host string holds for them.
HostString Host(const std::string& utf8) {
#ifdef _WIN32
  return std::filesystem::u8path(utf8).wstring();
#else
  return utf8;
#endif
}

TEST(GivenPathTest, ShowsWhatTheFontHasAndAQuestionMarkForEachOtherCharacter) {
  struct Case {
    std::string argument;
    std::string shown;
  };
  const Case cases[] = {
      {"ship.ico", "ship.ico"},
      {"\xD0\x98\xD0\xBA\xD0\xBE\xD0\xBD\xD0\xBA\xD0\xB8/ship.ico", "??????\\ship.ico"},  // Иконки/
      {"caf\xC3\xA9/x.ico", "caf\xE9\\x.ico"},                                            // Latin-1 é
      {"\xC2\x85x.ico", "?x.ico"},                                                        // a C1 control
      {"\xF0\x9F\x9A\x80.ico", "?.ico"},  // one beyond 16 bits
      {"a\tb.ico", "a?b.ico"},
#ifdef _WIN32
      {"C:\\Users\\First Last\\a.ico", "C:\\Users\\First Last\\a.ico"},
#else
      {"\xC4pfel.ico", "?pfel.ico"},    // not UTF-8: each such byte is one character
      {"a\\b.ico", "a?b.ico"},          // a letter here, not a separator
      {"\xE0\x80\xAF.ico", "???.ico"},  // an overlong "/"
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    GivenPath g = GivenPathFromArgument(c.argument);
    EXPECT_EQ(g.shown, c.shown);
    EXPECT_EQ(g.real, Host(c.argument));
    ASSERT_EQ(g.ends.size(), g.shown.size());
    EXPECT_EQ(g.ends.back(), g.real.size());
  }
}

TEST(GivenPathTest, NamesMadeFromAGivenPathLeadToItsRealFolder) {
  const std::string folder = "\xD0\x98\xD0\xBA\xD0\xBE\xD0\xBD\xD0\xBA\xD0\xB8";  // Иконки
  HostNames names;
  names.given.push_back(GivenPathFromArgument(folder + "/ship"));
  struct Case {
    std::string name;
    std::string real;  // UTF-8, "/" between folders
  };
  const Case cases[] = {
      {"??????\\ship", folder + "/ship"},
      {"??????\\ship.ico", folder + "/ship.ico"},  // as Load extends it
      {"??????\\boat.ico", folder + "/boat.ico"},
      {"other\\x.ico", "other/x.ico"},
      {"\xC4.ico", "\xC3\x84.ico"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostString expected = Host(c.real);
#ifdef _WIN32
    // Windows takes both separators; a typed one stays "\".
    if (c.name.rfind("other", 0) == 0) expected = L"other\\x.ico";
#endif
    EXPECT_EQ(HostPath(names, c.name), expected);
  }
}

// A path outside Latin-1, as the command line gives it: the file opens
// under the shown name and saves beside it.
TEST(GivenPathTest, TheFilesLayerOpensAndWritesTheRealPath) {
  const std::string made = MakeTempFolder(std::filesystem::temp_directory_path().string(), "tesselyn-names-");
  ASSERT_FALSE(made.empty());
  const std::filesystem::path base(made);
  const std::string folderName = "\xD0\x98\xD0\xBA\xD0\xBE\xD0\xBD\xD0\xBA\xD0\xB8";  // Иконки
  const std::filesystem::path folder = base / std::filesystem::u8path(folderName);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  std::ofstream(folder / "ship.ico", std::ios::binary) << "icon";

  HostFiles files;
  const std::string argument = base.u8string() + "/" + folderName + "/ship";
  files.hostNames.given.push_back(GivenPathFromArgument(argument));
  const std::string shown = files.hostNames.given[0].shown;
  EXPECT_NE(shown.find("??????\\ship"), std::string::npos);
  EXPECT_EQ(files.KindOf(shown), FileKind::Missing);
  EXPECT_EQ(files.KindOf(shown + ".ico"), FileKind::Regular);
  const int handle = files.OpenForReading(shown + ".ico");
  ASSERT_GE(handle, 0);
  EXPECT_EQ(files.Length(handle), 4);
  files.Close(handle);
  const std::string boat = shown.substr(0, shown.size() - 4) + "boat.ico";
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(files.WriteWholeFile(boat, bytes, sizeof bytes), WriteOutcome::Written);
  EXPECT_EQ(std::filesystem::file_size(folder / "boat.ico"), 3u);
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

}  // namespace
