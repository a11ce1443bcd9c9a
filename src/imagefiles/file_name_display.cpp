// Placeholder until this module is written.
#include "imagefiles/file_name_display.h"
std::string ShortenedFileName(const std::string& f) { return f; }
void ShowFileName(Editor&) {}
