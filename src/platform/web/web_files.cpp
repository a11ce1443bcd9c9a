#include "platform/web/web_files.h"

#include <emscripten.h>
#include <unistd.h>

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

WriteOutcome WebFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  WriteOutcome outcome = PosixFiles::WriteWholeFile(name, data, count);
  if (outcome != WriteOutcome::Written) return outcome;
  return tess_flush_folder() == 0 ? WriteOutcome::Written : WriteOutcome::Failed;
}
