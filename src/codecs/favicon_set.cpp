#include "codecs/favicon_set.h"

#include "codecs/icon_family.h"
#include "codecs/png_encoder.h"
#include "codecs/scaled_image.h"

namespace {

constexpr size_t TouchSide = 180, TouchFactor = 5;

const char* const Manifest =
    "{\n"
    "  \"icons\": [\n"
    "    {\"src\": \"icon-192.png\", \"sizes\": \"192x192\", \"type\": \"image/png\"},\n"
    "    {\"src\": \"icon-512.png\", \"sizes\": \"512x512\", \"type\": \"image/png\"}\n"
    "  ]\n"
    "}\n";

std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

const std::string& FaviconLinks() {
  static const std::string links =
      "<link rel=\"icon\" href=\"favicon.ico\" sizes=\"16x16 32x32 48x48\">\n"
      "<link rel=\"icon\" href=\"icon-192.png\" type=\"image/png\" sizes=\"192x192\">\n"
      "<link rel=\"apple-touch-icon\" href=\"apple-touch-icon.png\">\n"
      "<link rel=\"manifest\" href=\"site.webmanifest\">\n";
  return links;
}

std::vector<NamedBytes> FaviconSet(const IconPicture& picture) {
  ScaledImage touch = CentredOn(ScaleIcon(picture.icon, 32 * TouchFactor), TouchSide);
  return {
      {"favicon.ico", EncodeIconFamily(picture, {16, 32, 48}, false)},
      {"icon-192.png", EncodeScaledPng(picture, 192)},
      {"icon-512.png", EncodeScaledPng(picture, 512)},
      {"apple-touch-icon.png", EncodeIndexedPng(touch, picture.palette, 0, 0)},
      {"site.webmanifest", Text(Manifest)},
      {"favicon.html", Text(FaviconLinks())},
  };
}
