#pragma once
// The icon file reader.
#include <string>
#include <string_view>

#include "model/editor.h"

// Fills the picture, palette and hot spot from FileName; returns the result
// message ("" for the blank icon of an empty name).
std::string LoadIcon(Editor& ed);
// A load result means success when it is "" or contains "loaded" in any case.
bool LoadSucceeded(std::string_view message);
