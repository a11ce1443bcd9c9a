#include "imagefiles/other_formats.h"

#include <algorithm>
#include <vector>

#include "imagefiles/byte_span.h"
#include "imagefiles/colour_numbering.h"
#include "imagefiles/dib_decoder.h"
#include "imagefiles/indexed_picture.h"
#include "imagefiles/png_decoder.h"

namespace {

const char* const NotRecognized = "Not a recognized icon format";
const char* const WrongSize = "The picture is too big (must be 32x32)";
const char* const TooManyColours = "Too many colours (16 max)";

// No 32 x 32 picture needs more: larger files or images are not read.
constexpr int64_t LargestRead = 1 << 20;
constexpr size_t DirectoryHeader = 6, EntryBytes = 16, PeekBytes = 40;
constexpr int IconType = 1, CursorType = 2;

std::vector<uint8_t> ReadBytes(Files& files, int handle, int64_t offset, size_t count) {
  std::vector<uint8_t> bytes(count);
  files.ReadAt(handle, offset, bytes.data(), count);
  return bytes;
}

ByteSpan Span(const std::vector<uint8_t>& v) { return {v.data(), v.size()}; }

struct Entry {
  uint16_t hotSpotX, hotSpotY;  // planes and bit count in an icon
  uint32_t size, offset;
};

struct Candidate {
  size_t index = 0;
  int rank = -1;  // -1: no 32 x 32 image that can be decoded
  int bits = 0;
  bool png = false;
};

LoadedPicture Refusal(const char* message) {
  LoadedPicture p;
  p.message = message;
  return p;
}

// The picture's colours numbered into the result.
LoadedPicture FromRgba(const RgbaPicture& rgba, const Palette& palette, std::string message) {
  LoadedPicture p;
  p.palette = palette;
  if (!NumberPicture(rgba, p.icon, p.palette)) return Refusal(TooManyColours);
  p.loaded = true;
  p.message = std::move(message);
  return p;
}

LoadedPicture ReadPngFile(Files& files, int handle, int64_t length, const Palette& palette) {
  if (length > LargestRead) return Refusal(NotRecognized);
  std::vector<uint8_t> bytes = ReadBytes(files, handle, 0, size_t(length));
  PngPicture png;
  PngOutcome outcome = DecodePng(Span(bytes), png);
  if (outcome == PngOutcome::WrongSize) return Refusal(WrongSize);
  if (outcome != PngOutcome::Decoded) return Refusal(NotRecognized);
  const char* message = "PNG file loaded successfully";
  LoadedPicture p;
  p.palette = palette;
  if (TakeIndexedPicture(png, p.icon, p.palette)) {
    p.loaded = true;
    p.message = message;
  } else {
    p = FromRgba(png.rgba, palette, message);
  }
  if (p.loaded && png.hasHotSpot) {
    p.hotSpotX = png.hotSpotX;
    p.hotSpotY = png.hotSpotY;
  }
  return p;
}

// Ranks one entry from its first bytes: a 4-bit bitmap before all others,
// then the most bits per pixel.
Candidate Rank(ByteSpan head, size_t index, bool& unsupportedDepth) {
  Candidate c;
  c.index = index;
  int bits = 0;
  if (HasPngSignature(head)) {
    if (PngHeader(head, bits) != PngOutcome::Decoded) return c;
    c.png = true;
    c.bits = bits;
    c.rank = bits;
    return c;
  }
  DibInfo info;
  if (!ReadDibInfo(head, info) || !info.is32x32) return c;
  if (!info.decodable) {
    unsupportedDepth = true;
    return c;
  }
  c.bits = info.bits;
  c.rank = info.bits == 4 ? 1000 : info.bits;
  return c;
}

std::string IconMessage(int type, const Candidate& chosen, size_t images) {
  std::string kind = type == CursorType ? "Cursor" : "Icon";
  if (chosen.png) return kind + " loaded, converted from PNG";
  if (chosen.bits != 4) return kind + " loaded, converted from " + std::to_string(chosen.bits) + "-bit";
  if (images == 1) return kind + " loaded successfully";
  return kind + " loaded (32x32 of " + std::to_string(images) + " images)";
}

LoadedPicture Decode(ByteSpan image, const Candidate& chosen, const Palette& palette, std::string message) {
  RgbaPicture rgba;
  if (chosen.png) {
    if (DecodePng(image, rgba) != PngOutcome::Decoded) return Refusal(NotRecognized);
    return FromRgba(rgba, palette, std::move(message));
  }
  LoadedPicture p;
  DibOutcome outcome = DecodeDib(image, p.icon, p.palette, rgba);
  if (outcome == DibOutcome::Broken) return Refusal(NotRecognized);
  if (outcome == DibOutcome::Rgba) return FromRgba(rgba, palette, std::move(message));
  p.loaded = true;
  p.message = std::move(message);
  return p;
}

bool ReadEntries(Files& files, int handle, int64_t length, size_t count, std::vector<Entry>& entries) {
  std::vector<uint8_t> bytes = ReadBytes(files, handle, DirectoryHeader, EntryBytes * count);
  ByteSpan d = Span(bytes);
  for (size_t i = 0; i < count; ++i) {
    size_t at = EntryBytes * i;
    Entry e{d.U16LE(at + 4), d.U16LE(at + 6), d.U32LE(at + 8), d.U32LE(at + 12)};
    if (e.size == 0 || uint64_t(e.offset) + e.size > uint64_t(length)) return false;
    entries.push_back(e);
  }
  return true;
}

// The best-ranked image, judged by its first bytes alone.
Candidate ChooseImage(Files& files, int handle, const std::vector<Entry>& entries, bool& unsupportedDepth) {
  Candidate chosen;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::vector<uint8_t> head =
        ReadBytes(files, handle, entries[i].offset, std::min<size_t>(PeekBytes, entries[i].size));
    Candidate c = Rank(Span(head), i, unsupportedDepth);
    if (c.rank > chosen.rank) chosen = c;
  }
  return chosen;
}

LoadedPicture ReadIconFile(Files& files, int handle, int64_t length, const Palette& palette) {
  uint8_t h[DirectoryHeader];
  files.ReadAt(handle, 0, h, sizeof h);
  int type = h[2] | h[3] << 8;
  size_t count = size_t(h[4] | h[5] << 8);
  if (h[0] != 0 || h[1] != 0 || (type != IconType && type != CursorType) || count == 0 ||
      int64_t(DirectoryHeader + EntryBytes * count) > length)
    return Refusal(NotRecognized);
  std::vector<Entry> entries;
  if (!ReadEntries(files, handle, length, count, entries)) return Refusal(NotRecognized);

  bool unsupportedDepth = false;
  Candidate chosen = ChooseImage(files, handle, entries, unsupportedDepth);
  if (chosen.rank < 0) return Refusal(unsupportedDepth ? "Colour depth unsupported" : WrongSize);
  const Entry& e = entries[chosen.index];
  if (e.size > LargestRead) return Refusal(NotRecognized);
  std::vector<uint8_t> image = ReadBytes(files, handle, e.offset, e.size);
  LoadedPicture p = Decode(Span(image), chosen, palette, IconMessage(type, chosen, count));
  // A cursor keeps its hot spot when it lies on the grid; an icon has none.
  if (p.loaded && type == CursorType && e.hotSpotX < 32 && e.hotSpotY < 32) {
    p.hotSpotX = e.hotSpotX;
    p.hotSpotY = e.hotSpotY;
  }
  return p;
}

}  // namespace

LoadedPicture ReadOtherFormat(Files& files, int handle, const Palette& palette) {
  int64_t length = files.Length(handle);
  if (length < 0) return Refusal(NotRecognized);
  uint8_t signature[8];
  files.ReadAt(handle, 0, signature, sizeof signature);
  if (HasPngSignature({signature, sizeof signature})) return ReadPngFile(files, handle, length, palette);
  return ReadIconFile(files, handle, length, palette);
}
