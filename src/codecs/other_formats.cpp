#include "codecs/other_formats.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codecs/byte_span.h"
#include "codecs/colour_numbering.h"
#include "codecs/colour_reduction.h"
#include "codecs/dib_decoder.h"
#include "codecs/icns_reader.h"
#include "codecs/indexed_picture.h"
#include "codecs/picture_fitting.h"
#include "codecs/png_decoder.h"

namespace {

const char* const NotRecognized = "Not a recognized icon format";
const char* const TooBig = "The picture is too big to open";

// Files or images past this are not read: a picture within the decoders'
// size limits needs far less, even with large metadata.
constexpr int64_t LargestRead = int64_t(1) << 24;
constexpr size_t DirectoryHeader = 6, EntryBytes = 16, PeekBytes = 64, Side = 32;
// Images tried in turn when the best one turns out broken.
constexpr size_t MostTries = 8;
constexpr int IconType = 1, CursorType = 2;

std::vector<uint8_t> ReadBytes(Files& files, int handle, int64_t offset, size_t count) {
  std::vector<uint8_t> bytes(count);
  if (count > 0) files.ReadAt(handle, offset, bytes.data(), count);
  return bytes;
}

ByteSpan Span(const std::vector<uint8_t>& v) { return {v.data(), v.size()}; }

struct Entry {
  uint16_t hotSpotX, hotSpotY;  // planes and bit count in an icon
  uint32_t size, offset;
};

struct Candidate {
  size_t index = 0;
  size_t width = 0, height = 0;
  int bits = 0;
  bool png = false;
};

LoadedPicture Refusal(const char* message) {
  LoadedPicture p;
  p.message = message;
  return p;
}

std::string SizeText(size_t width, size_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// A decoded image fitted to the grid, its colours reduced where there are
// too many, then numbered into the result. `kind` starts the message;
// `plain` is the message when neither was needed.
LoadedPicture FromImage(const RgbaImage& image, const Palette& palette, const std::string& kind,
                        std::string plain) {
  RgbaPicture picture;
  FitToGrid(image, picture);
  bool scaled = image.width != Side || image.height != Side;
  bool reduced = ReduceColours(picture);
  LoadedPicture p;
  p.palette = palette;
  if (!NumberPicture(picture, p.icon, p.palette)) return Refusal(NotRecognized);  // never after reducing
  p.loaded = true;
  p.message = scaled    ? kind + " loaded, scaled from " + SizeText(image.width, image.height)
              : reduced ? kind + " loaded, reduced to 16 colours"
                        : std::move(plain);
  return p;
}

// The hot spot a PNG file carries: as it is in a 32 x 32 picture, moved with
// the picture of another size when it lies on it.
void TakePngHotSpot(const PngPicture& png, LoadedPicture& p) {
  size_t x = size_t(png.hotSpotX), y = size_t(png.hotSpotY), w = png.rgba.width, h = png.rgba.height;
  if (w == Side && h == Side) {
    p.hotSpotX = png.hotSpotX;
    p.hotSpotY = png.hotSpotY;
  } else if (x < w && y < h) {
    FitPoint(w, h, x, y);
    p.hotSpotX = int(x);
    p.hotSpotY = int(y);
  }
}

// An indexed 32 x 32 picture is taken over as it is, any other fitted.
LoadedPicture TakePng(const PngPicture& png, const Palette& palette, const std::string& kind,
                      const std::string& message) {
  LoadedPicture p;
  p.palette = palette;
  if (TakeIndexedPicture(png, p.icon, p.palette)) {
    p.loaded = true;
    p.message = message;
  } else {
    p = FromImage(png.rgba, palette, kind, message);
  }
  if (p.loaded && png.hasHotSpot) TakePngHotSpot(png, p);
  return p;
}

// The whole file, unless it is past the read limit.
bool ReadWhole(Files& files, int handle, int64_t length, std::vector<uint8_t>& bytes) {
  if (length > LargestRead) return false;
  bytes = ReadBytes(files, handle, 0, size_t(length));
  return true;
}

LoadedPicture Refused(bool tooBig) { return Refusal(tooBig ? TooBig : NotRecognized); }

LoadedPicture ReadPngFile(Files& files, int handle, int64_t length, const Palette& palette) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(files, handle, length, bytes)) return Refusal(TooBig);
  return ReadPngBytes(Span(bytes), palette);
}

LoadedPicture ReadIcnsFile(Files& files, int handle, int64_t length, const Palette& palette) {
  std::vector<uint8_t> bytes;
  IcnsImage icns;
  if (!ReadWhole(files, handle, length, bytes)) return Refusal(TooBig);
  IcnsOutcome outcome = DecodeIcns(Span(bytes), icns);
  if (outcome != IcnsOutcome::Decoded) return Refused(outcome == IcnsOutcome::TooBig);
  const std::string kind = "ICNS file";
  return TakePng(icns.picture, palette, kind,
                 icns.images == 1 ? kind + " loaded successfully"
                                  : kind + " loaded (32x32 of " + std::to_string(icns.images) + " images)");
}

// What an entry's first bytes say; false for one that cannot be decoded.
bool Describe(ByteSpan head, size_t entrySize, size_t index, Candidate& c, bool& tooBig) {
  c = Candidate{};
  c.index = index;
  if (HasPngSignature(head)) {
    PngSize size;
    PngOutcome outcome = PngHeader(head, size);
    tooBig |= outcome == PngOutcome::TooBig;
    if (outcome != PngOutcome::Decoded) return false;
    c = {index, size.width, size.height, size.bitsPerPixel, true};
    return true;
  }
  DibInfo info;
  if (!ReadDibInfo(head, entrySize, info)) return false;
  tooBig |= info.tooBig;
  if (!info.decodable) return false;
  c = {index, info.width, info.height, info.bits, false};
  return true;
}

// Which of two images to take: a 32 x 32 one (4-bit before all others,
// then the most bits per pixel), else the smallest larger one, else the
// largest smaller one; between equal sizes the most bits.
bool Better(const Candidate& a, const Candidate& b) {
  auto exact = [](const Candidate& c) { return c.width == Side && c.height == Side; };
  auto larger = [](const Candidate& c) { return c.width > Side || c.height > Side; };
  auto rank = [](const Candidate& c) { return c.bits == 4 && !c.png ? 1000 : c.bits; };
  if (exact(a) != exact(b)) return exact(a);
  if (!exact(a) && larger(a) != larger(b)) return larger(a);
  size_t areaA = a.width * a.height, areaB = b.width * b.height;
  if (!exact(a) && areaA != areaB) return larger(a) ? areaA < areaB : areaA > areaB;
  return rank(a) > rank(b);
}

std::string IconMessage(const std::string& kind, const Candidate& chosen, size_t images, bool indexed) {
  if (!indexed)
    return kind + " loaded, converted from " + (chosen.png ? "PNG" : std::to_string(chosen.bits) + "-bit");
  if (images == 1) return kind + " loaded successfully";
  return kind + " loaded (32x32 of " + std::to_string(images) + " images)";
}

LoadedPicture Decode(ByteSpan image, const Candidate& chosen, const Palette& palette, const std::string& kind,
                     size_t images) {
  if (chosen.png) {
    PngPicture png;
    if (DecodePng(image, png) != PngOutcome::Decoded) return Refusal(NotRecognized);
    return FromImage(png.rgba, palette, kind, IconMessage(kind, chosen, images, false));
  }
  RgbaImage rgba;
  LoadedPicture p;
  DibOutcome outcome = DecodeDib(image, p.icon, p.palette, rgba);
  if (outcome == DibOutcome::Broken) return Refusal(NotRecognized);
  if (outcome == DibOutcome::Rgba)
    return FromImage(rgba, palette, kind, IconMessage(kind, chosen, images, false));
  p.loaded = true;
  p.message = IconMessage(kind, chosen, images, true);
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

// The bytes a PNG image spans, from its signature to the end of its IEND
// chunk, walked by the chunks' lengths; 0 when that runs past `room` or
// takes more chunks than any image needs.
uint64_t PngExtent(Files& files, int handle, uint64_t offset, uint64_t room) {
  constexpr int MostChunks = 4096;
  constexpr uint64_t SignatureBytes = 8, ChunkFrame = 12;
  uint64_t at = SignatureBytes;
  for (int n = 0; n < MostChunks && at + ChunkFrame <= room; ++n) {
    uint8_t frame[8];
    files.ReadAt(handle, int64_t(offset + at), frame, sizeof frame);
    ByteSpan f{frame, sizeof frame};
    at += ChunkFrame + f.U32BE(0);
    if (f.U32BE(4) == 0x49454E44u) return at <= room ? at : 0;  // IEND
  }
  return 0;
}

// An image whose entry understates its size, as some writers' do, is read
// as far as its header (or a PNG's chunks) says, where that lies inside the
// file.
void WidenToImage(Files& files, int handle, ByteSpan head, int64_t length, Entry& e) {
  uint64_t room = uint64_t(length) - e.offset;
  if (HasPngSignature(head)) {
    uint64_t extent = PngExtent(files, handle, e.offset, room);
    if (extent > e.size) e.size = uint32_t(std::min<uint64_t>(extent, UINT32_MAX));  // past 16 MiB: too big
    return;
  }
  uint64_t needed = DibExtent(head, e.size);
  if (needed > e.size) e.size = uint32_t(std::min(needed, room));
}

// The images that can be decoded, best first, judged by their first bytes.
std::vector<Candidate> RankImages(Files& files, int handle, int64_t length, std::vector<Entry>& entries,
                                  bool& tooBig) {
  std::vector<Candidate> candidates;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::vector<uint8_t> head = ReadBytes(files, handle, entries[i].offset,
                                          size_t(std::min<int64_t>(PeekBytes, length - entries[i].offset)));
    WidenToImage(files, handle, Span(head), length, entries[i]);
    Candidate c;
    if (entries[i].size > LargestRead) {
      tooBig = true;
    } else if (Describe(Span(head), entries[i].size, i, c, tooBig)) {
      candidates.push_back(c);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), Better);
  return candidates;
}

// A cursor keeps its hot spot when it lies on its image, moved with the
// image onto the grid; an icon has none.
void TakeHotSpot(const Entry& e, const Candidate& c, LoadedPicture& p) {
  if (e.hotSpotX >= c.width || e.hotSpotY >= c.height) return;
  size_t x = e.hotSpotX, y = e.hotSpotY;
  FitPoint(c.width, c.height, x, y);
  p.hotSpotX = int(x);
  p.hotSpotY = int(y);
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

  bool tooBig = false;
  std::vector<Candidate> candidates = RankImages(files, handle, length, entries, tooBig);
  const std::string kind = type == CursorType ? "Cursor" : "Icon";
  for (size_t t = 0; t < candidates.size() && t < MostTries; ++t) {
    const Candidate& c = candidates[t];
    const Entry& e = entries[c.index];
    std::vector<uint8_t> image = ReadBytes(files, handle, e.offset, e.size);
    LoadedPicture p = Decode(Span(image), c, palette, kind, count);
    if (!p.loaded) continue;
    if (type == CursorType) TakeHotSpot(e, c, p);
    return p;
  }
  return Refusal(tooBig && candidates.empty() ? TooBig : NotRecognized);
}

}  // namespace

LoadedPicture ReadPngBytes(ByteSpan bytes, const Palette& palette) {
  PngPicture png;
  PngOutcome outcome = DecodePng(bytes, png);
  if (outcome != PngOutcome::Decoded) return Refused(outcome == PngOutcome::TooBig);
  return TakePng(png, palette, "PNG file", "PNG file loaded successfully");
}

LoadedPicture ReadOtherFormat(Files& files, int handle, const Palette& palette) {
  int64_t length = files.Length(handle);
  if (length < 0) return Refusal(NotRecognized);
  uint8_t signature[8];
  files.ReadAt(handle, 0, signature, sizeof signature);
  if (HasPngSignature({signature, sizeof signature})) return ReadPngFile(files, handle, length, palette);
  if (HasIcnsSignature({signature, sizeof signature})) return ReadIcnsFile(files, handle, length, palette);
  return ReadIconFile(files, handle, length, palette);
}
