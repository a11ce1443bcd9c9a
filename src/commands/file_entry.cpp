// Placeholder until this module is written.
#include "commands/file_entry.h"
void BeginFileEntry(Editor&, std::string_view) {}
bool FileEntryKey(Editor&, const std::string&) { return false; }
void CommitFileEntry(Editor&) {}
void ShowEntryText(Editor&) {}
