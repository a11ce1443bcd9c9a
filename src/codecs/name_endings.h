#pragma once
// The endings of file names, which choose a file's format.
#include <string>

// Whether the name ends in `ending` (given in lower case), in any case.
bool NameEndsWith(const std::string& name, const std::string& ending);
// The name Save offers after a load: a trailing ".bmp" or ".png" (any case)
// dropped, since a save of that name would not write that kind of file.
std::string SaveNameOffered(const std::string& fileName);
// A name without any "." gains ".ico": Load opens it and Save writes it.
std::string WithIconEnding(const std::string& name);
