#include "codecs/icns_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "codecs/icns_types.h"

namespace {

constexpr size_t HeaderBytes = 8, Side = 32, MostTries = 8;

// The older entries: three channels run-length packed one after the other,
// their alpha a separate entry of one byte per pixel.
struct RunLengthType {
  char code[5];
  char mask[5];
  size_t side;
  size_t skip;  // bytes before the runs
};
constexpr RunLengthType RunLengthTypes[] = {
    {"is32", "s8mk", 16, 0}, {"il32", "l8mk", 32, 0}, {"ih32", "h8mk", 48, 0}, {"it32", "t8mk", 128, 4}};

struct Found {
  ByteSpan data;
  size_t side = 0;
  bool png = false;
  const RunLengthType* runs = nullptr;
};

bool Is(ByteSpan file, size_t at, const char* code) { return std::memcmp(file.data + at, code, 4) == 0; }

// Each entry's data, when its type is one this reader takes.
bool Entries(ByteSpan file, std::vector<Found>& found, std::vector<std::pair<const char*, ByteSpan>>& masks,
             bool& tooBig) {
  if (!file.Has(0, HeaderBytes) || file.U32BE(4) > file.size || file.U32BE(4) < HeaderBytes) return false;
  const size_t end = file.U32BE(4);
  for (size_t at = HeaderBytes; at < end;) {
    if (!file.Has(at, HeaderBytes) || at + HeaderBytes > end) return false;
    const size_t length = file.U32BE(at + 4);
    if (length < HeaderBytes || length > end - at) return false;
    ByteSpan data = file.From(at + HeaderBytes, length - HeaderBytes);
    for (const IcnsType& t : IcnsPngTypes) {
      PngSize size;
      if (!Is(file, at, t.code) || !HasPngSignature(data)) continue;
      PngOutcome outcome = PngHeader(data, size);
      tooBig |= outcome == PngOutcome::TooBig;
      if (outcome == PngOutcome::Decoded && size.width == size.height)
        found.push_back({data, size.width, true});
    }
    for (const RunLengthType& t : RunLengthTypes) {
      if (Is(file, at, t.code)) found.push_back({data, t.side, false, &t});
      if (Is(file, at, t.mask)) masks.emplace_back(t.mask, data);
    }
    at += length;
  }
  return true;
}

bool Better(const Found& a, const Found& b) {
  auto larger = [](const Found& f) { return f.side > Side; };
  if ((a.side == Side) != (b.side == Side)) return a.side == Side;
  if (a.side != Side && larger(a) != larger(b)) return larger(a);
  if (a.side != b.side) return larger(a) ? a.side < b.side : a.side > b.side;
  return a.png && !b.png;
}

// The best entry not tried yet, the first of equals; marked tried.
size_t NextBest(const std::vector<Found>& found, std::vector<bool>& tried) {
  size_t best = found.size();
  for (size_t i = 0; i < found.size(); ++i)
    if (!tried[i] && (best == found.size() || Better(found[i], found[best]))) best = i;
  tried[best] = true;
  return best;
}

// One channel of `count` pixels from `at`: a byte below 128 is followed by
// that many and one literal bytes, any other by one byte repeated it less
// 125 times.
bool UnpackChannel(ByteSpan data, size_t& at, size_t count, size_t channel, RgbaImage& image) {
  for (size_t done = 0; done < count;) {
    if (!data.Has(at, 1)) return false;
    size_t code = data.data[at++];
    bool literal = code < 0x80;
    size_t run = literal ? code + 1 : code - 125;
    if (run > count - done || !data.Has(at, literal ? run : 1)) return false;
    for (size_t i = 0; i < run; ++i) {
      uint8_t v = data.data[literal ? at + i : at];
      Rgba& p = image.pixels[done + i];
      (channel == 0 ? p.red : channel == 1 ? p.green : p.blue) = v;
    }
    at += literal ? run : 1;
    done += run;
  }
  return true;
}

bool DecodeRuns(const Found& f, const std::vector<std::pair<const char*, ByteSpan>>& masks,
                RgbaImage& image) {
  image.Resize(f.side, f.side);
  const size_t count = f.side * f.side;
  size_t at = f.runs->skip;
  for (size_t channel = 0; channel < 3; ++channel)
    if (!UnpackChannel(f.data, at, count, channel, image)) return false;
  const ByteSpan* mask = nullptr;
  for (const auto& [code, data] : masks)
    if (std::strcmp(code, f.runs->mask) == 0 && data.size == count) mask = &data;
  for (size_t i = 0; i < count; ++i) image.pixels[i].alpha = mask ? mask->data[i] : 255;
  return true;
}

}  // namespace

bool HasIcnsSignature(ByteSpan file) { return file.Has(0, 4) && Is(file, 0, "icns"); }

IcnsOutcome DecodeIcns(ByteSpan file, IcnsImage& out) {
  std::vector<Found> found;
  std::vector<std::pair<const char*, ByteSpan>> masks;
  bool tooBig = false;
  if (!HasIcnsSignature(file) || !Entries(file, found, masks, tooBig)) return IcnsOutcome::Broken;
  std::vector<bool> tried(found.size(), false);
  for (size_t t = 0; t < found.size() && t < MostTries; ++t) {
    const Found& f = found[NextBest(found, tried)];
    IcnsImage image;
    image.images = found.size();
    bool decoded = f.png ? DecodePng(f.data, image.picture) == PngOutcome::Decoded
                         : DecodeRuns(f, masks, image.picture.rgba);
    if (!decoded) continue;
    out = std::move(image);
    return IcnsOutcome::Decoded;
  }
  return tooBig && found.empty() ? IcnsOutcome::TooBig : IcnsOutcome::Broken;
}
