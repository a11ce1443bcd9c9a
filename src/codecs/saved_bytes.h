#pragma once
// What a save writes, by the ending of the name.
#include <cstdint>
#include <string>
#include <vector>

#include "model/picture.h"

// Given the icon file's bytes: ".png" (any case) gives a 32 x 32 indexed PNG
// instead; ".gpl", ".pal" and ".hex" the 16 levels as a palette file; ".cur"
// the icon bytes as a cursor (resource type 2), whose readers take bytes 10
// and 12 as its hot spot; any other name the icon.
std::vector<uint8_t> SavedBytes(const IconPicture& picture, const std::string& name,
                                std::vector<uint8_t> icon);
