#include <cstdlib>
#include <vector>

#include "platform/save_record.h"
#include "platform/save_records.h"
#include "platform/windows_api.h"
#include "platform/windows_io.h"

namespace {

void DeleteOnClose(OsFile& file) {
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(file.native()), FileDispositionInfo, &gone,
                               sizeof gone);
  file.Close();
}

}  // namespace

std::string DefaultStateFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return std::string();
  return Utf8From(std::wstring(local) + L"\\Tesselyn");
}

OsError SaveRecords::Begin(const std::vector<uint8_t>& encoded) {
  Leave();
  if (folder_.empty() || !MakePrivateFolder(folder_)) return OsError::NotPermitted;
  OsError err = OsError::Exists;
  for (int attempt = 0; attempt < 100 && err == OsError::Exists; ++attempt) {
    std::string name = SaveRecordPrefix + std::to_string(ThisProcess()) + "-" + SomeLetters();
    // No one may delete it while this process lives: that is how others
    // tell a running save from one that was killed.
    HANDLE h = ::CreateFileW(WideFrom(folder_ + "\\" + name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      err = ErrorOf(::GetLastError());
      continue;
    }
    OsFile record(reinterpret_cast<intptr_t>(h));
    err = WriteAllAt(record, encoded.data(), encoded.size(), 0);
    if (err == OsError::None) err = SyncFile(record);
    if (err != OsError::None) {
      DeleteOnClose(record);
      return err;
    }
    held_ = std::move(record);
    name_ = name;
  }
  return err;
}

void SaveRecords::Remove() {
  if (!held_.ok()) return;
  DeleteOnClose(held_);
  name_.clear();
}

void SaveRecords::Leave() {
  held_.Close();
  name_.clear();
}

std::vector<StaleRecord> SaveRecords::Stale() {
  std::vector<StaleRecord> stale;
  if (folder_.empty()) return stale;
  WIN32_FIND_DATAW found{};
  const std::wstring folder = WideFrom(folder_);
  const std::wstring pattern = folder + L"\\save-*";
  HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return stale;
  std::vector<std::string> names;
  do {
    std::string name = Utf8From(found.cFileName);
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        WriterOfRecord(name) > 0)
      names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  for (const std::string& name : names) {
    // A running writer holds its record without delete sharing.
    HANDLE h = ::CreateFileW(WideFrom(folder_ + "\\" + name).c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE)
      stale.push_back(StaleRecord{name, WriterOfRecord(name), OsFile(intptr_t(h))});
  }
  return stale;
}

void SaveRecords::Drop(StaleRecord& record) { DeleteOnClose(record.file); }
