#pragma once
// The file-name line on the bottom row and the matrix panel's title.
#include <string>

#include "core/editor.h"

// The bottom-row text for a name: directory part, marker and lower-cased
// file part, shortened to at most 80 characters.
std::string ShortenedFileName(const std::string& fileName);
// Redraws the separator strip and the bottom row, and the title while the
// matrix is out.
void ShowFileName(Editor& ed);
