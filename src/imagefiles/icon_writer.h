#pragma once
// The icon file writer.
#include <array>
#include <cstdint>
#include <string>

#include "model/editor.h"

constexpr size_t IconFileSize = 766;

// The 766 bytes of the icon file for a picture, palette and hot spot.
std::array<uint8_t, IconFileSize> EncodeIcon(const IconPicture& picture);
// Writes FileName, asking first when it exists; returns the result message.
std::string SaveIcon(Editor& ed);
// Asks on the bottom row whether to replace `name`; true unless the answer is N.
bool OverwriteQuestion(Editor& ed, const std::string& name);
// Why a write failed, as the failure messages end: "disk full".
std::string WriteFailureReason(WriteOutcome outcome);
