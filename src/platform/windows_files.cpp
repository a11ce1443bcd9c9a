#include "platform/windows_files.h"

#include <vector>

#include "platform/in_place_save.h"
#include "platform/save_record.h"
#include "platform/windows_api.h"
#include "platform/windows_io.h"

namespace {

bool IsDeviceWord(std::wstring word) {
  // Windows drops what follows the first "." and trailing blanks.
  word = word.substr(0, word.find(L'.'));
  while (!word.empty() && (word.back() == L' ' || word.back() == L':')) word.pop_back();
  for (wchar_t& c : word) c = wchar_t(c >= L'a' && c <= L'z' ? c - 32 : c);
  if (word == L"CON" || word == L"PRN" || word == L"AUX" || word == L"NUL" || word == L"CONIN$" ||
      word == L"CONOUT$")
    return true;
  return word.size() == 4 && (word.compare(0, 3, L"COM") == 0 || word.compare(0, 3, L"LPT") == 0) &&
         word[3] >= L'1' && word[3] <= L'9';
}

}  // namespace

bool NamesADevice(const std::wstring& path) {
  if (path.compare(0, 4, L"\\\\.\\") == 0 || path.compare(0, 4, L"//./") == 0) return true;
  size_t slash = path.find_last_of(L"\\/:");
  return IsDeviceWord(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

namespace {

bool Usable(const std::wstring& path) { return !path.empty() && path.find(L'\0') == std::wstring::npos; }

// The full path (ReplaceFileW refuses relative names under Wine); empty when
// there is none.
std::wstring FullPath(const std::wstring& path) {
  DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::wstring();
  std::wstring out(size, L'\0');
  DWORD n = ::GetFullPathNameW(path.c_str(), size, out.data(), nullptr);
  if (n == 0 || n >= size) return std::wstring();
  out.resize(n);
  return out;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  // The root of a drive keeps its separator.
  if (slash == 2 && path.size() > 1 && path[1] == L':') return path.substr(0, 3);
  return path.substr(0, slash);
}

// A save killed while it wrote leaves its temporary file behind; the next
// save in the folder removes those whose process has ended.
void RemoveStaleTemporaries(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  std::wstring pattern = folder + L"\\" + WindowsTemporaryPrefix + L"*";
  HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> stale;
  do {
    long pid = WriterOfName(Utf8From(found.cFileName), Utf8From(WindowsTemporaryPrefix));
    bool plain = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plain && pid != 0 && pid != ThisProcess() && ProcessEnded(pid)) stale.push_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::wstring& name : stale) ::DeleteFileW((folder + L"\\" + name).c_str());
}

// A new, complete file of these bytes under a temporary name in the folder:
// its name, or "" with nothing left of it (`err` says why).
std::wstring WriteTemporary(const std::wstring& folder, const uint8_t* data, size_t count, OsError& err) {
  err = OsError::Exists;
  for (int attempt = 0; attempt < 100 && err == OsError::Exists; ++attempt) {
    std::wstring name = folder + L"\\" + WindowsTemporaryPrefix + std::to_wstring(::GetCurrentProcessId()) +
                        L"-" + WideFrom(SomeLetters());
    HANDLE h =
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      err = ErrorOf(::GetLastError());
      continue;
    }
    OsFile file(reinterpret_cast<intptr_t>(h));
    err = WriteAllAt(file, data, count, 0);
    if (err == OsError::None) err = SyncFile(file);
    file.Close();
    if (err == OsError::None) return name;
    ::DeleteFileW(name.c_str());
  }
  return std::wstring();
}

// The safe way to replace a file: a complete new one that takes its place
// and keeps its ACL and attributes. False, with the old file untouched, where
// the folder or the file does not allow it.
bool ReplaceThroughTemporary(const std::wstring& target, const uint8_t* data, size_t count) {
  // Replacing takes the right to delete the old name. Asked first: where it
  // is missing (a file open elsewhere without delete sharing, an ACL) the
  // in-place write serves, and Wine's ReplaceFileW would leave an empty
  // file of its own in the folder when it failed.
  if (!OpenExisting(target, DELETE).ok()) return false;
  OsError err = OsError::None;
  std::wstring temporary = WriteTemporary(FolderOf(target), data, count, err);
  if (temporary.empty()) return false;
  if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr))
    return true;
  ::DeleteFileW(temporary.c_str());
  return false;
}

WriteOutcome CreateNewFile(const std::wstring& target, const uint8_t* data, size_t count) {
  OsError err = OsError::None;
  std::wstring temporary = WriteTemporary(FolderOf(target), data, count, err);
  if (temporary.empty()) return OutcomeOf(err);
  // Made meanwhile by someone else: replaced, as a rename does on Linux.
  if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    err = ErrorOf(::GetLastError());
    ::DeleteFileW(temporary.c_str());
    return OutcomeOf(err);
  }
  return WriteOutcome::Written;
}

// The name of the file a symbolic link leads to (the name itself for any
// other file); empty when it cannot be found out.
std::wstring FinalName(OsFile& file, const std::wstring& path) {
  HANDLE h = reinterpret_cast<HANDLE>(file.native());
  DWORD size = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size == 0) return path;
  std::wstring out(size, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= size) return std::wstring();
  out.resize(n);
  // The long form (\\?\C:\...) that records and ReplaceFileW take as C:\...
  if (out.compare(0, 4, L"\\\\?\\") == 0 && out.size() > 6 && out[5] == L':') out.erase(0, 4);
  return out;
}

}  // namespace

int WindowsFiles::OpenForReading(const std::string& name) {
  std::wstring path = HostPath(hostNames, name);
  // Only files on a disk: a folder, a pipe or a device is not a picture,
  // and opening some devices has effects of their own.
  if (!Usable(path) || NamesADevice(path) || KindOf(name) != FileKind::Regular) return -1;
  std::wstring full = FullPath(path);
  if (!full.empty()) FinishStaleSaves(records_, Utf8From(full));
  OsFile file = OpenExisting(path, GENERIC_READ);
  if (!file.ok() || !IsDiskFile(file)) return -1;
  return Keep(std::move(file));
}

FileKind WindowsFiles::KindOf(const std::string& name) {
  std::wstring path = HostPath(hostNames, name);
  if (!Usable(path)) return FileKind::Missing;
  if (NamesADevice(path)) return FileKind::Other;
  WIN32_FILE_ATTRIBUTE_DATA seen{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &seen)) return FileKind::Missing;
  if (seen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Other;
  // Asking for no access opens nothing but the name (a link is followed).
  OsFile file = OpenExisting(path, 0);
  if (!file.ok()) return FileKind::Missing;
  return IsDiskFile(file) ? FileKind::Regular : FileKind::Other;
}

bool WindowsFiles::MakeFolder(const std::string& name) {
  std::wstring path = HostPath(name);
  if (!Usable(path) || NamesADevice(path)) return false;
  if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

WriteOutcome WindowsFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  std::wstring given = HostPath(hostNames, name);
  if (!Usable(given)) return WriteOutcome::Failed;
  // A device or a pipe is not opened at all: some act on an open.
  if (NamesADevice(given)) return WriteOutcome::NotRegularFile;
  std::wstring path = FullPath(given);
  if (path.empty()) return WriteOutcome::Failed;

  WIN32_FILE_ATTRIBUTE_DATA seen{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &seen)) {
    DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND) return OutcomeOf(ErrorOf(err));
    RemoveStaleTemporaries(FolderOf(path));
    return CreateNewFile(path, data, count);
  }
  if (seen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return WriteOutcome::NotRegularFile;
  // Through a symbolic link the file it leads to is written; the link stays.
  OsFile look = OpenExisting(path, FILE_READ_ATTRIBUTES);
  if (!look.ok()) return OutcomeOf(ErrorOf(::GetLastError()));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!IsDiskFile(look) || !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(look.native()), &info))
    return WriteOutcome::NotRegularFile;
  // A write-protected file stays protected.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return WriteOutcome::NotPermitted;
  std::wstring target = (seen.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FinalName(look, path) : path;
  look.Close();
  if (target.empty()) return WriteOutcome::Failed;
  FinishStaleSaves(records_, Utf8From(target));
  RemoveStaleTemporaries(FolderOf(target));
  // Every link must see the new icon, so a linked file is written in place.
  if (info.nNumberOfLinks == 1 && ReplaceThroughTemporary(target, data, count)) return WriteOutcome::Written;
  // The very file looked at, not a link put in its place since.
  OsFile file = OpenExisting(target, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!file.ok()) return OutcomeOf(ErrorOf(::GetLastError()));
  BY_HANDLE_FILE_INFORMATION opened{};
  if (!IsDiskFile(file) || !::GetFileInformationByHandle(reinterpret_cast<HANDLE>(file.native()), &opened) ||
      (opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      opened.nFileIndexLow != info.nFileIndexLow || opened.nFileIndexHigh != info.nFileIndexHigh ||
      opened.dwVolumeSerialNumber != info.dwVolumeSerialNumber)
    return WriteOutcome::NotRegularFile;
  return WriteInPlace(file, Utf8From(target), data, count, records_);
}

double WindowsClock::SecondsSinceMidnight() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}
