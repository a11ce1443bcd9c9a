#pragma once
// The endings of file names, which choose a file's format.
#include <string>

// Whether the name ends in `ending` (given in lower case), in any case.
bool NameEndsWith(const std::string& name, const std::string& ending);
