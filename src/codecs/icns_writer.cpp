#include "codecs/icns_writer.h"

#include <algorithm>

#include "codecs/icns_types.h"
#include "codecs/png_encoder.h"
#include "codecs/scaled_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& out, size_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

const IcnsType* TypeOf(size_t side) {
  for (const IcnsType& t : IcnsPngTypes)
    if (t.side == side) return &t;
  return nullptr;
}

void PutEntry(Bytes& out, const IcnsType& type, const Bytes& data) {
  out.insert(out.end(), type.code, type.code + 4);
  Put32(out, 8 + data.size());
  out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

std::vector<uint8_t> EncodeIcns(const IconPicture& picture, const std::vector<size_t>& sizes) {
  Bytes out = {'i', 'c', 'n', 's', 0, 0, 0, 0};
  for (size_t side : IcnsFamilySides) {
    if (!sizes.empty() && std::find(sizes.begin(), sizes.end(), side) == sizes.end()) continue;
    PutEntry(out, *TypeOf(side), EncodeRgbaPng(ScaleIcon(picture.icon, side), picture.palette));
  }
  for (size_t i = 0; i < 4; ++i) out[4 + i] = uint8_t(out.size() >> (24 - 8 * i));
  return out;
}
