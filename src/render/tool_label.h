#pragma once
// The name of a tool other than the pencil (or mirror), for the bottom row
// and the window's title.
#include <string>

#include "model/editor.h"

// "Line", "Filled box", ... with ", mirror"; "" for the pencil with mirror
// off and on the Sketch Pad.
std::string ToolLabel(const Editor& ed);
// The label at the right end of the bottom row (ending at column 79, which
// the questions' blanks clear), while the grid is out and the file name
// leaves room. By ShowFileName.
void ShowToolLabel(Editor& ed, size_t nameLength);
