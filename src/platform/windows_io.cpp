#include "platform/windows_io.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace {

OVERLAPPED At(uint64_t position) {
  OVERLAPPED at{};
  at.Offset = DWORD(position);
  at.OffsetHigh = DWORD(position >> 32);
  return at;
}

}  // namespace

unsigned long WriteAllAt(void* file, const uint8_t* data, size_t count, uint64_t offset) {
  size_t done = 0;
  while (done < count) {
    OVERLAPPED at = At(offset + done);
    DWORD chunk = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, data + done, chunk, &written, &at)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    done += written;
  }
  return ERROR_SUCCESS;
}

unsigned long ReadAllAt(void* file, uint8_t* out, size_t count, uint64_t offset, size_t& done) {
  done = 0;
  while (done < count) {
    OVERLAPPED at = At(offset + done);
    DWORD chunk = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file, out + done, chunk, &got, &at)) {
      DWORD err = ::GetLastError();
      return err == ERROR_HANDLE_EOF ? ERROR_SUCCESS : err;
    }
    if (got == 0) break;
    done += got;
  }
  return ERROR_SUCCESS;
}

unsigned long SetLength(void* file, uint64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = LONGLONG(length);
  if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) return ::GetLastError();
  return ERROR_SUCCESS;
}

unsigned long OverwriteWhole(void* file, const uint8_t* data, size_t count, uint64_t oldLength,
                             size_t& written, bool& cut) {
  written = 0;
  cut = false;
  DWORD err = WriteAllAt(file, data, count, 0);
  if (err != ERROR_SUCCESS) return err;
  written = count;
  if (count < oldLength) {
    err = SetLength(file, count);
    if (err != ERROR_SUCCESS) return err;
    cut = true;
  }
  return ::FlushFileBuffers(file) ? ERROR_SUCCESS : ::GetLastError();
}

bool IdentityOf(void* file, uint64_t& volume, uint64_t& index, uint64_t& born) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  born = uint64_t(info.ftCreationTime.dwHighDateTime) << 32 | info.ftCreationTime.dwLowDateTime;
  return true;
}

bool ProcessHasEnded(unsigned long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

std::wstring SomeLetters() {
  static const wchar_t alphabet[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static uint64_t calls = 0;
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  uint64_t x = uint64_t(now.QuadPart) ^ (++calls * 0x9E3779B97F4A7C15ull);
  std::wstring out;
  for (int i = 0; i < 6; ++i) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    out += alphabet[x % 62];
  }
  return out;
}

std::wstring WideFrom(const std::string& utf8) {
  int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0)
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8From(const std::wstring& wide) {
  int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}
