#pragma once
// The files a web site wants for its icon, from the one picture.
#include <cstdint>
#include <string>
#include <vector>

#include "model/picture.h"

struct NamedBytes {
  std::string name;
  std::vector<uint8_t> bytes;
};

// favicon.ico (16, 32 and 48), icon-192.png and icon-512.png (6 and 16
// times), apple-touch-icon.png (the 5 times enlargement centred on a
// transparent 180 x 180 square), site.webmanifest naming the two large
// ones, and favicon.html: the <link> lines for a page beside them.
std::vector<NamedBytes> FaviconSet(const IconPicture& picture);
// The <link> lines of favicon.html.
const std::string& FaviconLinks();
