// The program's own icons in data/icons are the exporter's work from
// data/tesselyn.ico: the Windows icon resource, the desktop's hicolor PNGs
// and the web page's manifest icons. TESSELYN_UPDATE_ICONS=1 writes them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "codecs/export_files.h"
#include "codecs/favicon_set.h"
#include "codecs/icon_family.h"
#include "codecs/icon_file.h"
#include "codecs/png_encoder.h"
#include "support/file_fixture.h"

namespace {

const std::string Data = std::string(TESSELYN_SOURCE_DIR) + "/data/";

std::vector<NamedBytes> ProjectIcons(const IconPicture& p) {
  std::vector<NamedBytes> icons = {{"icons/tesselyn.ico", EncodeIconFamily(p, DefaultFamilySizes(), false)}};
  for (size_t side : DefaultFamilySizes()) {
    std::string size = std::to_string(side) + "x" + std::to_string(side);
    icons.push_back({"icons/hicolor/" + size + "/tesselyn.png", EncodeScaledPng(p, side)});
  }
  for (const NamedBytes& f : FaviconSet(p))
    if (f.name == "icon-192.png" || f.name == "icon-512.png")
      icons.push_back({"icons/web/" + f.name, f.bytes});
  return icons;
}

TEST(ProjectIcons, AreTheExportersWork) {
  const Bytes master = ReadFile(Data + "tesselyn.ico");
  const std::optional<IconPicture> picture = DecodeIcon({master.data(), master.size()});
  ASSERT_TRUE(picture.has_value());
  const bool update = std::getenv("TESSELYN_UPDATE_ICONS") != nullptr;
  for (const NamedBytes& icon : ProjectIcons(*picture)) {
    const std::string path = Data + icon.name;
    if (update) {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      WriteFile(path, icon.bytes);
    }
    EXPECT_TRUE(ReadFile(path) == icon.bytes) << path << " differs: TESSELYN_UPDATE_ICONS=1 remakes it";
  }
}

}  // namespace
