#pragma once
// What the Windows files layer and its records share beyond os_files.h.
#include <string>

#include "platform/os_files.h"

OsError ErrorOf(unsigned long err);
// The files layer's paths are UTF-16, records' and os_files.h's UTF-8.
std::wstring WideFrom(const std::string& utf8);
std::string Utf8From(const std::wstring& wide);
// Opens an existing file (sharing all) with this access; flags are
// CreateFileW's (FILE_FLAG_OPEN_REPARSE_POINT to open a link itself).
OsFile OpenExisting(const std::wstring& path, unsigned long access, unsigned long flags = 0);
// A file on a disk, not a folder: devices and pipes are never read or written.
bool IsDiskFile(OsFile& file);
// The file's volume and index there; false when they cannot be read.
bool IdentityOf(OsFile& file, uint64_t& volume, uint64_t& index);
