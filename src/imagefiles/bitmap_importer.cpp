#include "imagefiles/bitmap_importer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codecs/byte_span.h"
#include "codecs/colour_numbering.h"
#include "codecs/rle_bitmap.h"
#include "imagefiles/file_guard.h"
#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/palette_programming.h"

namespace {

constexpr size_t HeaderBytes = 54;  // file header and info header up to the colour table
constexpr int64_t TableAt = 54;
constexpr size_t Side = 32;
// Run-length data of 32 x 32 pixels takes about 2 KiB at worst; more is
// never read.
constexpr size_t LargestRleData = 1 << 16;

const char* const DepthUnsupported = "Colour depth unsupported";

enum Compression : uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2 };

struct TableEntry {
  int blue = 0, green = 0, red = 0;
  bool IsWhite() const { return red + green + blue == 765; }
  bool operator==(const TableEntry& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

// Step 2's requirements on bytes 0..27; the height may also be negative
// (rows stored from the top).
bool HeaderIsBitmap(const uint8_t* h) {
  return h[0] == 'B' && h[1] == 'M' && h[5] == 0 && h[6] == 0 && h[7] == 0 && h[8] == 0 && h[9] == 0 &&
         h[13] == 0 && h[14] == 40 && h[15] == 0 && h[16] == 0 && h[17] == 0 && h[21] == 0 &&
         (h[25] == 0 || h[25] == 0xFF) && h[26] == 1 && h[27] == 0;
}

int32_t Signed32(const uint8_t* b) { return int32_t(uint32_t(LittleEndianValue(b)) | uint32_t(b[3]) << 24); }

// The pixels' table indices, rows in file order; false for broken
// run-length data.
bool ReadIndices(Files& files, int handle, int bits, uint32_t compression, int32_t pixelsAt,
                 std::vector<uint8_t>& indices) {
  if (compression == Uncompressed) {
    const size_t rowBytes = bits == 4 ? 16 : 32;
    std::array<uint8_t, 32 * 32> pixels;
    files.ReadAt(handle, pixelsAt, pixels.data(), Side * rowBytes);
    indices.resize(Side * Side);
    for (size_t i = 0; i < Side * Side; ++i) {
      const uint8_t* row = pixels.data() + i / Side * rowBytes;
      size_t x = i % Side;
      indices[i] = bits == 4 ? (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4) : row[x];
    }
    return true;
  }
  int64_t length = std::max<int64_t>(0, files.Length(handle) - pixelsAt);
  std::vector<uint8_t> data(size_t(std::min<int64_t>(length, LargestRleData)));
  if (data.empty()) return false;  // no data at all
  files.ReadAt(handle, pixelsAt, data.data(), data.size());
  return DecodeRle({data.data(), data.size()}, bits, Side, Side, indices);
}

// Colours are numbered by value, so entries that repeat a colour share its
// number; white takes 15 only when the picture uses it.
std::string NumberColours(Editor& ed, const std::vector<uint8_t>& indices, const TableEntry* table,
                          bool topDown) {
  ColourNumbering numbering;
  bool whiteUsed = std::any_of(indices.begin(), indices.end(), [&](uint8_t i) { return table[i].IsWhite(); });
  if (whiteUsed) TableColour(numbering, ed.palette, 255, 255, 255);
  std::array<TableEntry, 16> numbered;
  std::array<int, 256> ofEntry;  // each entry's number, once used
  ofEntry.fill(NoColour);
  // From the bottom row up, whichever way the file stores the rows.
  for (size_t step = 0; step < Side; ++step) {
    size_t fileRow = topDown ? Side - 1 - step : step;
    for (size_t x = 0; x < Side; ++x) {
      uint8_t index = indices[fileRow * Side + x];
      int& colour = ofEntry[index];
      const TableEntry& e = table[index];
      if (colour == NoColour && e.IsWhite()) colour = 15;
      for (int c = 0; c < numbering.assigned && colour == NoColour; ++c)
        if (numbered[size_t(c)] == e) colour = c;
      if (colour == NoColour) {
        colour = NumberFirstUse(numbering, ed.palette, e.red, e.green, e.blue);
        if (colour == NoColour) return "Too many colours (16 max)";
        numbered[size_t(colour)] = e;
      }
      ed.icon.cell[x][Side - 1 - step] = colour;
    }
  }
  return "";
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
  int32_t height = Signed32(h + 22);
  bool topDown = height < 0;
  if (LittleEndianValue(h + 18) != 32 || (height != 32 && height != -32))
    return "The picture is too big (must be 32x32)";

  int bits = h[28];
  size_t entries = 0;
  if (bits == 1 || bits == 24) return DepthUnsupported;
  if (bits == 4) {
    entries = 16;
  } else if (bits == 8) {
    entries = 256;
  } else {
    return "Not a .BMP file";
  }
  uint32_t compression = uint32_t(Signed32(h + 30));
  if (compression != Uncompressed && compression != (bits == 8 ? Rle8 : Rle4)) return DepthUnsupported;

  // The table's size follows the depth alone, whatever the header's
  // colours-used field says.
  std::array<uint8_t, 4 * 256> tableBytes;
  files.ReadAt(handle, TableAt, tableBytes.data(), 4 * entries);
  std::array<TableEntry, 256> table;
  for (size_t i = 0; i < entries; ++i)
    table[i] = {tableBytes[4 * i], tableBytes[4 * i + 1], tableBytes[4 * i + 2]};

  // A stated size below the pixel offset leaves the picture as it was.
  if (statedSize >= pixelsAt) {
    std::vector<uint8_t> indices;
    if (!ReadIndices(files, handle, bits, compression, pixelsAt, indices)) return "Not a .BMP file";
    std::string refusal = NumberColours(ed, indices, table.data(), topDown);
    if (!refusal.empty()) return refusal;
  }

  ProgramPalette(ed);
  file.Close();
  CatchAllHandler([&] { ShowFileName(ed); });
  return ".BMP file loaded successfully";
}
