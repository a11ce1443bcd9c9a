#pragma once
// Icons, cursors and PNG files as other programs write them: every file the
// classic single-image reader does not take.
#include <string>

#include "codecs/byte_span.h"
#include "model/picture.h"
#include "platform/files.h"

// A load decoded apart from the editor, to be taken over only on success.
struct LoadedPicture {
  bool loaded = false;
  std::string message;
  IconImage icon;
  Palette palette;
  int hotSpotX = 0, hotSpotY = 0;
};

// Reads the open file: a PNG file, or an icon or cursor directory whose
// best image is chosen (32 x 32, else the smallest larger, else the largest
// smaller) and decoded; a picture of another size is fitted to the grid and
// one of more than 16 colours reduced. Colours start from `palette`
// (entries a converted picture does not use keep their values).
LoadedPicture ReadOtherFormat(Files& files, int handle, const Palette& palette);
// A PNG file's bytes (a picture pasted from the clipboard), read as a PNG
// file is loaded.
LoadedPicture ReadPngBytes(ByteSpan bytes, const Palette& palette);
