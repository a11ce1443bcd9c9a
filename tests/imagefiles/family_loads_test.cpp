// Families written by the exporter, loaded back as Load reads them.
#include <gtest/gtest.h>

#include <string>

#include "codecs/icns_writer.h"
#include "codecs/icon_family.h"
#include "imagefiles/icon_reader.h"
#include "support/file_fixture.h"
#include "support/random_picture.h"
#include "support/rig.h"
#include "support/started_editor.h"

namespace {

struct FamilyTest : ::testing::Test {
  Rig rig;
  TempFolder folder;
  void SetUp() override {
    ASSERT_TRUE(folder.ok());
    StartUp(rig.ed);
  }
  // Loads the bytes as Load does; the message.
  std::string Load(const Bytes& bytes, const std::string& name = "family.ico") {
    WriteFile(folder / name, bytes);
    rig.ed.state.FileName = folder / name;
    return LoadIcon(rig.ed);
  }
};

TEST_F(FamilyTest, FamiliesLoadBackToTheMaster) {
  IconPicture p = RandomPicture(6);
  p.HotSpotX = 3;
  p.HotSpotY = 4;
  struct Case {
    Bytes bytes;
    const char* name;
    const char* message;
    bool hotSpot;  // icons have none
  };
  const Case cases[] = {
      {EncodeIconFamily(p, DefaultFamilySizes(), false), "f.ico", "Icon loaded (32x32 of 7 images)", false},
      {EncodeIconFamily(p, DefaultFamilySizes(), true), "f.cur", "Cursor loaded (32x32 of 7 images)", true},
      {EncodeIconFamily(p, {256, 16}, true), "g.cur", "Cursor loaded (32x32 of 3 images)", true},
      {EncodeIcns(p, {}), "f.icns", "ICNS file loaded (32x32 of 7 images)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(c.bytes, c.name), c.message);
    for (size_t x = 0; x < 32; ++x)
      for (size_t y = 0; y < 32; ++y) {
        int v = rig.ed.icon.cell[x][y], m = p.icon.cell[x][y];
        ASSERT_EQ(v < 0, m < 0) << x << "," << y;
        if (m >= 0) {
          ASSERT_EQ(rig.ed.palette.entry[size_t(v)].level, p.palette.entry[size_t(m)].level);
        }
      }
    if (!c.hotSpot) continue;
    EXPECT_EQ(rig.ed.state.HotSpotX, 3);
    EXPECT_EQ(rig.ed.state.HotSpotY, 4);
  }
  // The icon family's classic image keeps the palette's own order too.
  ASSERT_EQ(Load(EncodeIconFamily(p, DefaultFamilySizes(), false)), "Icon loaded (32x32 of 7 images)");
  EXPECT_EQ(rig.ed.icon.cell, p.icon.cell);
}

TEST_F(FamilyTest, ARefusedIcnsFileChangesNothing) {
  rig.ed.icon.cell[0][0] = 5;
  Bytes file = EncodeIcns(RandomPicture(10), {32});
  file.resize(file.size() - 10);
  EXPECT_EQ(Load(file, "x.icns"), "Not a recognized icon format");
  EXPECT_EQ(rig.ed.icon.cell[0][0], 5);
}

}  // namespace
