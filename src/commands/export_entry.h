#pragma once
// Ctrl+E: typing the name of an export on the bottom row, as for Save.
#include <string>

#include "model/editor.h"

// Starts (or restarts) an entry in mode "Export", offering the current name
// with its ending replaced by "-family.ico".
void BeginExportEntry(Editor& ed);
// Offers a key to an Export entry; returns whether it was consumed. A name
// ending in "\" (or a typed "/") is a favicon folder's.
bool ExportEntryKey(Editor& ed, const std::string& key);
