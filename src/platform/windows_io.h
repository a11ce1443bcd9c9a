#pragma once
// Small Windows file calls shared by the files layer and its save records.
// Handles are the system's HANDLE; errors are Windows error codes (0: none).
#include <cstddef>
#include <cstdint>
#include <string>

unsigned long WriteAllAt(void* file, const uint8_t* data, size_t count, uint64_t offset);
// Reads up to count bytes from offset; `done` says how many came.
unsigned long ReadAllAt(void* file, uint8_t* out, size_t count, uint64_t offset, size_t& done);
unsigned long SetLength(void* file, uint64_t length);
// Writes the new bytes from the start, then cuts the file to their length
// (so that a full disk fails before anything is shortened), then flushes.
// `written` counts the bytes written, `cut` whether the file was shortened.
unsigned long OverwriteWhole(void* file, const uint8_t* data, size_t count, uint64_t oldLength,
                             size_t& written, bool& cut);
// Which file this is: its volume, its index there and its creation time.
bool IdentityOf(void* file, uint64_t& volume, uint64_t& index, uint64_t& born);
bool ProcessHasEnded(unsigned long pid);
// Six letters that differ from call to call.
std::wstring SomeLetters();
// Paths in save records are UTF-8.
std::wstring WideFrom(const std::string& utf8);
std::string Utf8From(const std::wstring& wide);
