#include "platform/windows_io.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/windows_api.h"

namespace {

// Not in MinGW's headers.
constexpr DWORD QuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED

OVERLAPPED At(uint64_t position) {
  OVERLAPPED at{};
  at.Offset = DWORD(position);
  at.OffsetHigh = DWORD(position >> 32);
  return at;
}

HANDLE H(OsFile& file) { return reinterpret_cast<HANDLE>(file.native()); }

OsFile Own(HANDLE h) { return h == INVALID_HANDLE_VALUE ? OsFile() : OsFile(reinterpret_cast<intptr_t>(h)); }

}  // namespace

OsError ErrorOf(unsigned long err) {
  switch (err) {
    case ERROR_SUCCESS:
      return OsError::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return OsError::NoSuchFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_USER_MAPPED_FILE:
      return OsError::NotPermitted;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case QuotaExceeded:
      return OsError::DiskFull;
    case ERROR_FILE_TOO_LARGE:
      return OsError::TooLarge;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return OsError::Exists;
    default:
      return OsError::Failed;
  }
}

void OsFile::Close() {
  if (native_ != Invalid && native_ != 0) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
  native_ = Invalid;
}

OsError WriteAllAt(OsFile& file, const uint8_t* data, size_t count, uint64_t offset, size_t* done) {
  size_t at = 0;
  DWORD err = ERROR_SUCCESS;
  while (at < count && err == ERROR_SUCCESS) {
    OVERLAPPED where = At(offset + at);
    DWORD chunk = DWORD(std::min<size_t>(count - at, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(H(file), data + at, chunk, &written, &where)) {
      err = ::GetLastError();
    } else if (written == 0) {
      err = ERROR_WRITE_FAULT;
    }
    at += written;
  }
  if (done != nullptr) *done = at;
  return ErrorOf(err);
}

OsError ReadAllAt(OsFile& file, uint8_t* out, size_t count, uint64_t offset, size_t& done) {
  done = 0;
  while (done < count) {
    OVERLAPPED where = At(offset + done);
    DWORD chunk = DWORD(std::min<size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(H(file), out + done, chunk, &got, &where)) {
      DWORD err = ::GetLastError();
      return err == ERROR_HANDLE_EOF ? OsError::None : ErrorOf(err);
    }
    if (got == 0) break;
    done += got;
  }
  return OsError::None;
}

OsError LengthOf(OsFile& file, uint64_t& length) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(H(file), &size)) return ErrorOf(::GetLastError());
  length = uint64_t(size.QuadPart);
  return OsError::None;
}

OsError SetLength(OsFile& file, uint64_t length) {
  LARGE_INTEGER at{};
  at.QuadPart = LONGLONG(length);
  if (!::SetFilePointerEx(H(file), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(H(file)))
    return ErrorOf(::GetLastError());
  return OsError::None;
}

OsError SyncFile(OsFile& file) {
  return ::FlushFileBuffers(H(file)) ? OsError::None : ErrorOf(::GetLastError());
}

OsFile OpenExisting(const std::wstring& path, unsigned long access, unsigned long flags) {
  return Own(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr));
}

bool IsDiskFile(OsFile& file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(H(file)) == FILE_TYPE_DISK && ::GetFileInformationByHandle(H(file), &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IdentityOf(OsFile& file, uint64_t& volume, uint64_t& index) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(H(file), &info)) return false;
  volume = info.dwVolumeSerialNumber;
  index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

OsError OpenToRewrite(const std::string& path, OsFile& out) {
  const std::wstring wide = WideFrom(path);
  if (wide.empty()) return OsError::NoSuchFolder;
  // What a symbolic link leads to is written only when it is the very
  // file the link was followed to when it was checked.
  OsFile followed = OpenExisting(wide, FILE_READ_ATTRIBUTES);
  if (!followed.ok()) return ErrorOf(::GetLastError());
  uint64_t volume = 0, index = 0, v = 0, i = 0;
  if (!IsDiskFile(followed) || !IdentityOf(followed, volume, index)) return OsError::NotRegularFile;
  out = OpenExisting(wide, GENERIC_READ | GENERIC_WRITE);
  if (!out.ok()) return ErrorOf(::GetLastError());
  if (!IsDiskFile(out) || !IdentityOf(out, v, i) || v != volume || i != index) {
    out.Close();
    return OsError::NotRegularFile;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(H(out), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    out.Close();
    return OsError::NotPermitted;
  }
  return OsError::None;
}

bool MakePrivateFolder(const std::string& path) {
  // The folder above is the user's own local application data.
  const std::wstring wide = WideFrom(path);
  if (wide.size() < 3 || wide[1] != L':' || wide[2] != L'\\') return false;
  size_t from = wide.find(L'\\', 3);
  for (; from != std::wstring::npos; from = wide.find(L'\\', from + 1))
    ::CreateDirectoryW(wide.substr(0, from).c_str(), nullptr);
  if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  DWORD attributes = ::GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

OsError CreatePrivateFile(const std::string& path, OsFile& out) {
  out = Own(::CreateFileW(WideFrom(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  return out.ok() ? OsError::None : ErrorOf(::GetLastError());
}

void SyncFolderOf(const std::string&) {}  // a flushed file's name is kept

char PathSeparator() { return '\\'; }

namespace {

// A task on a thread of its own: one that is late is left to end unseen,
// told to write nothing more.
struct Apart {
  std::atomic<bool> late{false};
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  int result = -1;
};

}  // namespace

std::vector<int> RunApart(const std::vector<Task>& tasks, int ms) {
  std::vector<std::shared_ptr<Apart>> runs;
  for (const Task& task : tasks) {
    auto run = std::make_shared<Apart>();
    runs.push_back(run);
    std::thread([run, task] {
      int result = task(run->late);
      std::lock_guard<std::mutex> hold(run->lock);
      run->result = result;
      run->done = true;
      run->ended.notify_all();
    }).detach();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::vector<int> results;
  for (auto& run : runs) {
    std::unique_lock<std::mutex> hold(run->lock);
    if (!run->ended.wait_until(hold, deadline, [&] { return run->done; })) run->late = true;
    results.push_back(run->done ? run->result : -1);
  }
  return results;
}

bool ProcessEnded(long pid) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

long ThisProcess() { return long(::GetCurrentProcessId()); }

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
