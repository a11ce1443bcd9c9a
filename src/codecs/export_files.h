#pragma once
// What an export writes: the files of one picture's family, by format.
#include <cstddef>
#include <string>
#include <vector>

#include "codecs/favicon_set.h"
#include "model/picture.h"

enum class ExportFormat { None, Ico, Cur, Icns, Png, Favicon };

struct ExportRequest {
  ExportFormat format = ExportFormat::None;
  std::vector<size_t> sizes;  // of an icon, cursor or ICNS family; empty for the usual ones
  size_t scale = 1;           // of a PNG, 1 to LargestScale
};

constexpr size_t LargestScale = 32;

// The format a name's ending chooses: .ico, .cur, .icns, .png (any case),
// a PNG's scale from "@Nx" just before its ending (ship@8x.png), and a
// name ending in "/" or "\" for a favicon folder. None for any other.
ExportRequest RequestOfName(const std::string& name);
// Whether the name is a favicon folder's.
bool IsFolderName(const std::string& name);
// The files to write: one named `name`, or a favicon set inside the folder
// `name` (which ends in a separator).
std::vector<NamedBytes> ExportFiles(const IconPicture& picture, const std::string& name,
                                    const ExportRequest& request);
// The name an export of the picture file `source` takes beside it:
// NAME-family.ico, NAME-family.cur, NAME.icns, NAME@Nx.png or NAME-favicon\.
std::string ExportNameFor(const std::string& source, const ExportRequest& request);
