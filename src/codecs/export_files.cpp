#include "codecs/export_files.h"

#include "codecs/icns_writer.h"
#include "codecs/icon_family.h"
#include "codecs/name_endings.h"
#include "codecs/png_encoder.h"

namespace {

constexpr size_t Side = 32;

// The scale N of a name ending in "@Nx.png"; 1 without one, 0 when out of range.
size_t ScaleOfName(const std::string& name) {
  size_t stem = name.size() - 4, at = name.rfind('@', stem);
  if (at == std::string::npos || stem < at + 3 || (name[stem - 1] != 'x' && name[stem - 1] != 'X')) return 1;
  size_t scale = 0;
  for (size_t i = at + 1; i + 1 < stem; ++i) {
    if (name[i] < '0' || name[i] > '9') return 1;
    if (scale > LargestScale) return 0;
    scale = scale * 10 + size_t(name[i] - '0');
  }
  return scale >= 1 && scale <= LargestScale ? scale : 0;
}

// The name without its ending (from the last "." after the last separator).
std::string Stem(const std::string& name) {
  size_t separator = name.find_last_of("\\/"), dot = name.rfind('.');
  bool hasEnding = dot != std::string::npos && (separator == std::string::npos || dot > separator);
  return hasEnding ? name.substr(0, dot) : name;
}

}  // namespace

bool IsFolderName(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

ExportRequest RequestOfName(const std::string& name) {
  ExportRequest r;
  if (IsFolderName(name)) {
    r.format = ExportFormat::Favicon;
  } else if (NameEndsWith(name, ".ico")) {
    r.format = ExportFormat::Ico;
  } else if (NameEndsWith(name, ".cur")) {
    r.format = ExportFormat::Cur;
  } else if (NameEndsWith(name, ".icns")) {
    r.format = ExportFormat::Icns;
  } else if (NameEndsWith(name, ".png")) {
    r.scale = ScaleOfName(name);
    if (r.scale != 0) r.format = ExportFormat::Png;
  }
  return r;
}

std::vector<NamedBytes> ExportFiles(const IconPicture& picture, const std::string& name,
                                    const ExportRequest& request) {
  const std::vector<size_t>& sizes = request.sizes.empty() ? DefaultFamilySizes() : request.sizes;
  switch (request.format) {
    case ExportFormat::Ico:
    case ExportFormat::Cur:
      return {{name, EncodeIconFamily(picture, sizes, request.format == ExportFormat::Cur)}};
    case ExportFormat::Icns:
      return {{name, EncodeIcns(picture, request.sizes)}};
    case ExportFormat::Png:
      return {{name, EncodeScaledPng(picture, Side * request.scale)}};
    case ExportFormat::Favicon: {
      std::vector<NamedBytes> files = FaviconSet(picture);
      for (NamedBytes& f : files) f.name = name + f.name;
      return files;
    }
    default:
      return {};
  }
}

std::string ExportNameFor(const std::string& source, const ExportRequest& request) {
  const std::string stem = Stem(source);
  switch (request.format) {
    case ExportFormat::Cur:
      return stem + "-family.cur";
    case ExportFormat::Icns:
      return stem + ".icns";
    case ExportFormat::Png:
      return stem + "@" + std::to_string(request.scale) + "x.png";
    case ExportFormat::Favicon:
      return stem + "-favicon\\";
    default:
      return stem + "-family.ico";
  }
}
