#include "platform/windows_save_records.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "platform/windows_io.h"

namespace {

constexpr wchar_t Prefix[] = L"save-";

enum class Replayed { Finished, Gone, Failed };

// Writes the record's bytes into its file if that is still the same file.
Replayed Replay(const SaveRecord& record) {
  std::wstring path = WideFrom(record.path);
  if (path.empty()) return Replayed::Gone;
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Replayed::Gone : Replayed::Failed;
  }
  uint64_t volume = 0, index = 0, born = 0;
  LARGE_INTEGER length{};
  Replayed result = Replayed::Gone;
  if (::GetFileType(file) == FILE_TYPE_DISK && IdentityOf(file, volume, index, born) &&
      ::GetFileSizeEx(file, &length) && volume == record.device && index == record.inode &&
      born == record.born) {
    size_t written = 0;
    bool cut = false;
    DWORD err = OverwriteWhole(file, record.bytes.data(), record.bytes.size(), uint64_t(length.QuadPart),
                               written, cut);
    result = err == ERROR_SUCCESS ? Replayed::Finished : Replayed::Failed;
  }
  ::CloseHandle(file);
  return result;
}

bool ReadRecord(HANDLE file, SaveRecord& record) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
      uint64_t(size.QuadPart) > LargestRecordedSave + LargestRecordPath + 256)
    return false;
  std::vector<uint8_t> bytes(size_t(size.QuadPart));
  size_t done = 0;
  return ReadAllAt(file, bytes.data(), bytes.size(), 0, done) == ERROR_SUCCESS && done == bytes.size() &&
         DecodeSaveRecord(bytes.data(), bytes.size(), record);
}

}  // namespace

std::wstring DefaultWindowsStateFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return std::wstring();
  return std::wstring(local) + L"\\Tesselyn";
}

unsigned long WindowsSaveRecords::Begin(const SaveRecord& record) {
  Leave();
  if (folder_.empty()) return ERROR_PATH_NOT_FOUND;
  // The folder above is the user's own local application data.
  if (!::CreateDirectoryW(folder_.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return ::GetLastError();
  std::vector<uint8_t> bytes = EncodeSaveRecord(record);
  DWORD err = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && err == ERROR_FILE_EXISTS; ++attempt) {
    std::wstring name =
        folder_ + L"\\" + Prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" + SomeLetters();
    // No one may delete it while this process lives: that is how others
    // tell a running save from one that was killed.
    HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      err = ::GetLastError();
      continue;
    }
    err = WriteAllAt(file, bytes.data(), bytes.size(), 0);
    if (err == ERROR_SUCCESS && !::FlushFileBuffers(file)) err = ::GetLastError();
    file_ = file;
    name_ = name;
    if (err != ERROR_SUCCESS) Remove();
  }
  return err;
}

void WindowsSaveRecords::Remove() {
  if (file_ == nullptr) return;
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file_, FileDispositionInfo, &gone, sizeof gone);
  ::CloseHandle(file_);
  file_ = nullptr;
  name_.clear();
}

void WindowsSaveRecords::Leave() {
  if (file_ == nullptr) return;
  ::CloseHandle(file_);
  file_ = nullptr;
  name_.clear();
}

int WindowsSaveRecords::FinishStale() {
  if (folder_.empty()) return 0;
  WIN32_FIND_DATAW found{};
  std::wstring pattern = folder_ + L"\\" + Prefix + L"*";
  HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return 0;
  std::vector<std::wstring> names;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
      names.push_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  int finished = 0;
  for (const std::wstring& name : names) {
    long writer = WriterOfRecord(Utf8From(name));
    if (writer <= 0) continue;
    // A running writer holds its record without delete sharing.
    HANDLE file = ::CreateFileW((folder_ + L"\\" + name).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    SaveRecord record;
    bool drop = false;
    if (ReadRecord(file, record)) {
      Replayed r = Replay(record);
      drop = r != Replayed::Failed;
      if (r == Replayed::Finished) ++finished;
    } else {
      // Torn while it was written, before the file was touched.
      drop = static_cast<unsigned long>(writer) == ::GetCurrentProcessId() ||
             ProcessHasEnded(static_cast<unsigned long>(writer));
    }
    if (drop) {
      FILE_DISPOSITION_INFO gone{};
      gone.DeleteFile = TRUE;
      ::SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
    }
    ::CloseHandle(file);
  }
  return finished;
}
