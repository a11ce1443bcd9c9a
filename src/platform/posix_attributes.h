#pragma once
// Extended attributes (ACLs, labels, user attributes) of a file that a save
// replaces with a new one.
#include <string>

// Gives the open file exactly the extended attributes of the file at
// `from`: each one copied, and any the new file has that `from` lacks (an
// ACL inherited from the folder) removed. False when one cannot be, or
// the list cannot be read; true where the file system has none.
bool CopyAttributes(const std::string& from, int to);
