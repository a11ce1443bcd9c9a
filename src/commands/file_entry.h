#pragma once
// Typing a file name on the bottom row for Load and Save.
#include <string>
#include <string_view>

#include "model/editor.h"

// Starts (or restarts) an entry in mode "Load" or "Save". Called by HandleKey.
void BeginFileEntry(Editor& ed, std::string_view mode);
// What a key adds to a typed name ("/" adds "\"), or "" when names do not take it.
std::string TypedNameCharacter(const EditorState& s, const std::string& key);
// Offers a key to the entry; returns whether it was consumed.
bool FileEntryKey(Editor& ed, const std::string& key);
// Enter: takes the name and loads or saves it.
void CommitFileEntry(Editor& ed);
// Writes EntryText at the text cursor (shortened past 70) and the "_" mark.
void ShowEntryText(Editor& ed);
