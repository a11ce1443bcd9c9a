#include "support/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "support/file_fixture.h"
#include "support/rig.h"

namespace {

std::vector<uint8_t> ReadRgba(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = int(image.width);
  height = int(image.height);
  return pixels;
}

TEST(PngWriter, TheScreenDumpShowsIndicesThroughTheRegisters) {
  Rig rig;
  rig.hp.screen.At(5, 7) = 6;  // brown: registers 42, 21, 0
  rig.hp.screen.At(639, 479) = 15;
  // A folder of its own: runs side by side must not share the file.
  TempFolder folder;
  std::string path = folder.path() + "/screen.png";
  ASSERT_TRUE(rig.hp.SavePng(path));
  int w = 0, h = 0;
  std::vector<uint8_t> rgba = ReadRgba(path, w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  auto at = [&](int x, int y, int c) { return rgba[(size_t(y) * 640 + size_t(x)) * 4 + size_t(c)]; };
  EXPECT_EQ(at(5, 7, 0), 170);
  EXPECT_EQ(at(5, 7, 1), 85);
  EXPECT_EQ(at(5, 7, 2), 0);
  EXPECT_EQ(at(639, 479, 2), 255);
  EXPECT_EQ(at(0, 0, 0), 0);
}

TEST(PngWriter, RefusesWhatItCannotWrite) {
  std::vector<uint8_t> two(2 * 1 * 4, 255);
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", 2, 1, 4, two));
  const TempFolder folder;
  EXPECT_FALSE(WritePng(folder / "never-written.png", 3, 1, 4, two)) << "size disagrees with the pixels";
  EXPECT_FALSE(std::filesystem::exists(folder / "never-written.png"));
}

}  // namespace
