#include "imagefiles/bitmap_importer.h"

#include <array>

#include "imagefiles/colour_numbering.h"
#include "imagefiles/file_guard.h"
#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"

namespace {

constexpr size_t HeaderBytes = 54;  // file header and info header up to the colour table
constexpr int64_t TableAt = 54;

struct TableEntry {
  int blue = 0, green = 0, red = 0;
  int colour = NoColour;
};

// Step 2's requirements on bytes 0..27.
bool HeaderIsBitmap(const uint8_t* h) {
  return h[0] == 'B' && h[1] == 'M' && h[5] == 0 && h[6] == 0 && h[7] == 0 && h[8] == 0 && h[9] == 0 &&
         h[13] == 0 && h[14] == 40 && h[15] == 0 && h[16] == 0 && h[17] == 0 && h[21] == 0 && h[25] == 0 &&
         h[26] == 1 && h[27] == 0;
}

}  // namespace

int32_t LittleEndianValue(const uint8_t* b) {
  return int32_t(b[0]) + 256 * int32_t(b[1]) + 65536 * int32_t(b[2]);
}

std::string ImportBitmap(Editor& ed, int handle) {
  if (handle < 0) return "No file!";
  Files& files = *ed.io.files;
  FileGuard file(files, handle);

  uint8_t h[HeaderBytes];
  files.ReadAt(handle, 0, h, sizeof h);
  if (!HeaderIsBitmap(h)) return "Not a .BMP file";
  int32_t statedSize = LittleEndianValue(h + 2);
  int32_t pixelsAt = LittleEndianValue(h + 10);
  if (LittleEndianValue(h + 18) != 32 || LittleEndianValue(h + 22) != 32)
    return "The picture is too big (must be 32x32)";

  int bits = h[28];
  size_t entries = 0;
  if (bits == 1 || bits == 24) return "Colour depth unsupported";
  if (bits == 4) {
    entries = 16;
  } else if (bits == 8) {
    entries = 256;
  } else {
    return "Not a .BMP file";
  }

  // The table's size follows the depth alone, whatever the header's
  // colours-used field says.
  std::array<uint8_t, 4 * 256> tableBytes;
  files.ReadAt(handle, TableAt, tableBytes.data(), 4 * entries);
  std::array<TableEntry, 256> table;
  ColourNumbering numbering;
  for (size_t i = 0; i < entries; ++i) {
    TableEntry& e = table[i];
    e.blue = tableBytes[4 * i];
    e.green = tableBytes[4 * i + 1];
    e.red = tableBytes[4 * i + 2];
    e.colour = TableColour(numbering, ed.palette, e.red, e.green, e.blue);
  }

  // A stated size below the pixel offset leaves the picture as it was.
  if (statedSize >= pixelsAt) {
    const size_t rowBytes = bits == 4 ? 16 : 32;
    std::array<uint8_t, 32 * 32> pixels;
    files.ReadAt(handle, pixelsAt, pixels.data(), 32 * rowBytes);
    for (size_t row = 0; row < 32; ++row) {
      const uint8_t* p = pixels.data() + row * rowBytes;
      size_t y = 31 - row;
      for (size_t x = 0; x < 32; ++x) {
        size_t index = bits == 4 ? (x % 2 ? p[x / 2] & 15 : p[x / 2] >> 4) : p[x];
        TableEntry& e = table[index];
        if (e.colour == NoColour) {
          e.colour = NumberFirstUse(numbering, ed.palette, e.red, e.green, e.blue);
          if (e.colour == NoColour) return "Too many colours (16 max)";
        }
        ed.icon.cell[x][y] = e.colour;
      }
    }
  }

  ProgramPalette(ed);
  file.Close();
  CatchAllHandler([&] { ShowFileName(ed); });
  return ".BMP file loaded successfully";
}
