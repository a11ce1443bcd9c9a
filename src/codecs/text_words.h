#pragma once
// The small text pieces the text formats share (palette files, clipboard
// text), without streams or printf: in the browser those would cost more
// than the readers themselves.
#include <cstddef>
#include <string>
#include <vector>

// Without leading and trailing blanks, tabs and carriage returns.
std::string Trimmed(const std::string& s);
// The first `most` words of a line, as blanks and tabs separate them (what
// follows, such as a colour's name as long as the file, is never copied).
std::vector<std::string> Words(const std::string& line, size_t most = std::string::npos);
// 0..15 for a hex digit in either case, else -1.
int HexDigit(char c);
