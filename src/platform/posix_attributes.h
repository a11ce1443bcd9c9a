#pragma once
// Extended attributes (ACLs, labels, user attributes) of a file that a save
// replaces with a new one.

// Gives the open file `to` exactly the extended attributes of the open
// file `from`: each one copied, and any `to` has that `from` lacks (an
// ACL inherited from the folder) removed. False when one cannot be, or
// the list cannot be read; true where the file system has none.
bool CopyAttributes(int from, int to);
