#include "platform/windows_files.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/save_record.h"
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

// Not in MinGW's headers.
constexpr DWORD QuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Usable(const std::wstring& path) { return !path.empty() && path.find(L'\0') == std::wstring::npos; }

WriteOutcome OutcomeOf(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return WriteOutcome::NoSuchFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_USER_MAPPED_FILE:
      return WriteOutcome::NotPermitted;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case QuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return WriteOutcome::DiskFull;
    default:
      return WriteOutcome::Failed;
  }
}

// Closes a system handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { Close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  void Close() {
    if (ok()) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

HANDLE OpenExisting(const std::wstring& path, DWORD access) {
  return ::CreateFileW(path.c_str(), access, ShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// A file on a disk, not a folder: devices and pipes are never read or written.
bool IsDiskFile(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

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

// The process id in a temporary file's name, or 0 for any other name.
DWORD OwnerOfTemporary(const std::wstring& name) {
  std::wstring prefix = WindowsTemporaryPrefix;
  return DWORD(WriterOfName(Utf8From(name), Utf8From(prefix)));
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
    DWORD pid = OwnerOfTemporary(found.cFileName);
    bool plain = (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (plain && pid != 0 && pid != ::GetCurrentProcessId() && ProcessHasEnded(pid))
      stale.push_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::wstring& name : stale) ::DeleteFileW((folder + L"\\" + name).c_str());
}

struct Temporary {
  std::wstring name;
};

// A new, complete file of these bytes under a temporary name in the folder;
// the error of the step that failed, with nothing left of it.
DWORD WriteTemporary(const std::wstring& folder, const uint8_t* data, size_t count, Temporary& t) {
  DWORD err = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 100 && err == ERROR_FILE_EXISTS; ++attempt) {
    std::wstring name = folder + L"\\" + WindowsTemporaryPrefix + std::to_wstring(::GetCurrentProcessId()) +
                        L"-" + SomeLetters();
    HANDLE h =
        ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      Handle file(h);
      t.name = name;
      err = WriteAllAt(h, data, count, 0);
      if (err == ERROR_SUCCESS && !::FlushFileBuffers(h)) err = ::GetLastError();
      file.Close();
      if (err != ERROR_SUCCESS) ::DeleteFileW(name.c_str());
      return err;
    }
    err = ::GetLastError();
  }
  return err;
}

// The safe way to replace a file: a complete new one that takes its place
// and keeps its ACL and attributes. False, with the old file untouched, where
// the folder or the file does not allow it.
bool ReplaceThroughTemporary(const std::wstring& target, const uint8_t* data, size_t count) {
  // Replacing takes the right to delete the old name. Asked first: where it
  // is missing (a file open elsewhere without delete sharing, an ACL) the
  // in-place write serves, and Wine's ReplaceFileW would leave an empty
  // file of its own in the folder when it failed.
  Handle deletable(OpenExisting(target, DELETE));
  if (!deletable.ok()) return false;
  deletable.Close();
  Temporary t;
  if (WriteTemporary(FolderOf(target), data, count, t) != ERROR_SUCCESS) return false;
  if (::ReplaceFileW(target.c_str(), t.name.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr))
    return true;
  ::DeleteFileW(t.name.c_str());
  return false;
}

WriteOutcome CreateNewFile(const std::wstring& target, const uint8_t* data, size_t count) {
  Temporary t;
  DWORD err = WriteTemporary(FolderOf(target), data, count, t);
  if (err != ERROR_SUCCESS) return OutcomeOf(err);
  // Made meanwhile by someone else: replaced, as a rename does on Linux.
  if (!::MoveFileExW(t.name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    err = ::GetLastError();
    ::DeleteFileW(t.name.c_str());
    return OutcomeOf(err);
  }
  return WriteOutcome::Written;
}

// Puts back the old bytes a failed in-place write covered and the old
// length; false when it could not.
bool PutBack(HANDLE h, const std::vector<uint8_t>& old, uint64_t oldLength) {
  if (WriteAllAt(h, old.data(), old.size(), 0) != ERROR_SUCCESS) return false;
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(h, &length)) return false;
  if (uint64_t(length.QuadPart) != oldLength && SetLength(h, oldLength) != ERROR_SUCCESS) return false;
  return ::FlushFileBuffers(h) != 0;
}

// What needs only write access to the file. The new bytes are first kept
// in a record, so that a save killed half-way is finished later; only the
// old bytes the new ones cover are read, to put back after a failure.
WriteOutcome WriteInPlace(const std::wstring& target, const uint8_t* data, size_t count,
                          WindowsSaveRecords& records) {
  Handle file(OpenExisting(target, GENERIC_READ | GENERIC_WRITE));
  if (!file.ok()) return OutcomeOf(::GetLastError());
  if (!IsDiskFile(file.get())) return WriteOutcome::NotRegularFile;
  LARGE_INTEGER length{};
  SaveRecord record;
  if (!::GetFileSizeEx(file.get(), &length) ||
      !IdentityOf(file.get(), record.device, record.inode, record.born))
    return OutcomeOf(::GetLastError());
  const uint64_t oldLength = uint64_t(length.QuadPart);
  std::vector<uint8_t> old(size_t(std::min<uint64_t>(oldLength, count)));
  size_t got = 0;
  DWORD err = ReadAllAt(file.get(), old.data(), old.size(), 0, got);
  if (err != ERROR_SUCCESS || got != old.size())
    return err != ERROR_SUCCESS ? OutcomeOf(err) : WriteOutcome::Failed;
  record.path = Utf8From(target);
  record.bytes.assign(data, data + count);
  err = records.Begin(record);
  if (err != ERROR_SUCCESS)
    return OutcomeOf(err) == WriteOutcome::DiskFull ? WriteOutcome::DiskFull : WriteOutcome::NoSaveRecord;
  size_t written = 0;
  bool cut = false;
  err = OverwriteWhole(file.get(), data, count, oldLength, written, cut);
  // Once cut, the old tail is gone: the record then finishes the save.
  bool whole = err == ERROR_SUCCESS || (!cut && PutBack(file.get(), old, oldLength));
  if (whole) {
    records.Remove();
  } else {
    records.Leave();
  }
  if (err == ERROR_SUCCESS) return WriteOutcome::Written;
  return whole ? OutcomeOf(err) : WriteOutcome::NotPutBack;
}

// The name of the file a symbolic link leads to (the name itself for any
// other file); empty when it cannot be found out.
std::wstring FinalName(HANDLE h, const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  DWORD size = ::GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size == 0) return std::wstring();
  std::wstring out(size, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(h, out.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= size) return std::wstring();
  out.resize(n);
  return out;
}

}  // namespace

WindowsFiles::~WindowsFiles() {
  for (auto& [handle, h] : open_) ::CloseHandle(h);
}

int WindowsFiles::OpenForReading(const std::string& name) {
  records_.FinishStale();
  std::wstring path = HostPath(hostNames, name);
  // Only files on a disk: a folder, a pipe or a device is not a picture,
  // and opening some devices has effects of their own.
  if (!Usable(path) || NamesADevice(path) || KindOf(name) != FileKind::Regular) return -1;
  HANDLE h = OpenExisting(path, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return -1;
  if (!IsDiskFile(h)) {
    ::CloseHandle(h);
    return -1;
  }
  while (open_.count(next_) != 0) next_ = next_ == std::numeric_limits<int>::max() ? 0 : next_ + 1;
  int handle = next_;
  open_[handle] = h;
  return handle;
}

int64_t WindowsFiles::Length(int handle) {
  auto it = open_.find(handle);
  LARGE_INTEGER size{};
  if (it == open_.end() || !::GetFileSizeEx(it->second, &size)) return 0;
  return int64_t(size.QuadPart);
}

void WindowsFiles::ReadAt(int handle, int64_t offset, uint8_t* out, size_t count) {
  std::memset(out, 0, count);
  auto it = open_.find(handle);
  if (it == open_.end() || offset < 0 || count > size_t(std::numeric_limits<int64_t>::max() - offset)) return;
  size_t done = 0;
  ReadAllAt(it->second, out, count, uint64_t(offset), done);
}

void WindowsFiles::Close(int handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return;
  ::CloseHandle(it->second);
  open_.erase(it);
}

FileKind WindowsFiles::KindOf(const std::string& name) {
  std::wstring path = HostPath(hostNames, name);
  if (!Usable(path)) return FileKind::Missing;
  if (NamesADevice(path)) return FileKind::Other;
  WIN32_FILE_ATTRIBUTE_DATA seen{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &seen)) return FileKind::Missing;
  if (seen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Other;
  // Asking for no access opens nothing but the name (a link is followed).
  Handle file(OpenExisting(path, 0));
  if (!file.ok()) return FileKind::Missing;
  return IsDiskFile(file.get()) ? FileKind::Regular : FileKind::Other;
}

WriteOutcome WindowsFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  std::wstring given = HostPath(hostNames, name);
  if (!Usable(given)) return WriteOutcome::Failed;
  // A device or a pipe is not opened at all: some act on an open.
  if (NamesADevice(given)) return WriteOutcome::NotRegularFile;
  std::wstring path = FullPath(given);
  if (path.empty()) return WriteOutcome::Failed;
  records_.FinishStale();

  WIN32_FILE_ATTRIBUTE_DATA seen{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &seen)) {
    DWORD err = ::GetLastError();
    if (err != ERROR_FILE_NOT_FOUND) return OutcomeOf(err);
    RemoveStaleTemporaries(FolderOf(path));
    return CreateNewFile(path, data, count);
  }
  if (seen.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return WriteOutcome::NotRegularFile;
  // Through a symbolic link the file it leads to is written; the link stays.
  Handle file(OpenExisting(path, FILE_READ_ATTRIBUTES));
  if (!file.ok()) return OutcomeOf(::GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return WriteOutcome::NotRegularFile;
  // A write-protected file stays protected.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return WriteOutcome::NotPermitted;
  std::wstring target = FinalName(file.get(), path, seen.dwFileAttributes);
  file.Close();
  if (target.empty()) return WriteOutcome::Failed;
  RemoveStaleTemporaries(FolderOf(target));
  // Every link must see the new icon, so a linked file is written in place.
  if (info.nNumberOfLinks == 1 && ReplaceThroughTemporary(target, data, count)) return WriteOutcome::Written;
  return WriteInPlace(target, data, count, records_);
}

int WindowsFiles::FinishInterruptedSaves() { return records_.FinishStale(); }

double WindowsClock::SecondsSinceMidnight() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}
