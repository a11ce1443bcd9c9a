#pragma once
// A picture of random cells (transparency among them) and a fixed palette of
// 16 different colours, the same for the same seed.
#include <random>

#include "model/picture.h"

inline IconPicture RandomPicture(unsigned seed) {
  std::mt19937 random(seed);
  IconPicture p;
  for (auto& column : p.icon.cell)
    for (int& v : column) v = int(random() % 17) - 1;
  for (size_t i = 0; i < 16; ++i) p.palette.entry[i].level = {int32_t(i * 16), int32_t(255 - i * 8), int32_t(i * 3)};
  return p;
}
