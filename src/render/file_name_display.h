#pragma once
// The file-name line on the bottom row and the matrix panel's title.
#include <string>

#include "model/editor.h"

// Widest line the bottom row shows, and the room the title box has.
constexpr size_t FileNameLineWidth = 80;
constexpr size_t TitleWidth = 12;

// The bottom-row text for a name: directory part, marker and lower-cased
// file part, shortened to at most 80 characters by dropping directory levels
// behind "...\". A file part too long for any shortening shows as "...\" and
// its first 76 characters. Used by ShowFileName.
std::string ShortenedFileName(const std::string& fileName);
// The lower-cased text after the last backslash: the matrix panel's title.
std::string FilePartOf(const std::string& fileName);
// The window's title: the file part, with " *" while the picture has
// changes not saved, or the Sketch Pad; without a name, until the matrix
// first comes out, where to find the help page and the grid; a tool other
// than the pencil before the product's name.
std::string WindowTitle(const Editor& ed);
// The title's part that names the file.
std::string FileTitle(const Editor& ed);
// Puts WindowTitle on the window and tells the platform the file name. By
// ShowFileName and after every change.
void ShowTitle(Editor& ed);
// Redraws the separator strip and the bottom row, and the title while the
// matrix is out. After loads, saves, questions and by DrawMatrixPanel.
void ShowFileName(Editor& ed);
