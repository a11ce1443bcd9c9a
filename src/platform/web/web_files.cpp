#include "platform/web/web_files.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// clang-format off
EM_ASYNC_JS(int, tess_mount_folder, (const char* path), {
  const folder = UTF8ToString(path);
  try {
    FS.mkdir(folder);
  } catch (e) {
  }
  try {
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    return 1;
  }
  const failed = await new Promise((resolve) => FS.syncfs(true, (err) => resolve(err ? 2 : 0)));
  if (Module.onFolderChanged) setTimeout(Module.onFolderChanged, 0);
  return failed;
});

// 0 once IndexedDB holds what the folder holds; the page's list follows.
EM_ASYNC_JS(int, tess_flush_folder, (), {
  const failed = await new Promise((resolve) => FS.syncfs(false, (err) => resolve(err ? 1 : 0)));
  if (Module.onFolderChanged) Module.onFolderChanged();
  return failed;
});
EM_JS(void, tess_folder_changed, (), {
  if (Module.onFolderChanged) Module.onFolderChanged();
});
// clang-format on

bool MountWebFolder(std::string& error) {
  int result = tess_mount_folder(WebFolder);
  if (::chdir(WebFolder) != 0) {
    error = "the editor's folder cannot be made";
    return false;
  }
  if (result != 0) {
    error = "files are kept only until the page closes: IndexedDB is not available";
    return false;
  }
  return true;
}

namespace {

// The bytes of a regular file, or false when there is none.
// (No iostreams: they would double the size of the page's code.)
bool ReadOld(const std::string& path, std::vector<uint8_t>& bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bytes.resize(size_t(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  bytes.resize(done);
  return true;
}

}  // namespace

WriteOutcome WebFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  const std::string path = HostPath(name);
  std::vector<uint8_t> old;
  const bool existed = ReadOld(path, old);
  WriteOutcome outcome = PosixFiles::WriteWholeFile(name, data, count);
  if (outcome != WriteOutcome::Written) return outcome;
  if (tess_flush_folder() == 0) return WriteOutcome::Written;
  // What IndexedDB did not take, the page's folder does not show either.
  if (existed)
    PosixFiles::WriteWholeFile(name, old.data(), old.size());
  else
    ::unlink(path.c_str());
  tess_folder_changed();
  return WriteOutcome::Failed;
}
