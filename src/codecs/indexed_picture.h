#pragma once
// An indexed PNG taken over in its own palette order, so a file the editor
// saved comes back exactly, instead of renumbered by first use.
#include "codecs/png_decoder.h"
#include "model/picture.h"

// Cells and palette entries from an indexed picture whose used entries are
// opaque except at most one fully transparent entry. The opaque entries
// become palette entries 0, 1, ... in file order: all of them when there
// are at most 16, else the used ones; entries past them keep their values.
// False (nothing changed) when the picture is not indexed or does not fit.
bool TakeIndexedPicture(const PngPicture& png, IconImage& icon, Palette& palette);
