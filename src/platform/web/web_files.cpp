#include "platform/web/web_files.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// clang-format off
// Copies the store's record of the file into the folder; leaves the folder
// as it is when the store has none or cannot say.
EM_ASYNC_JS(void, tess_store_fetch, (const char* path), {
  const store = Module.store;
  if (!store) return;
  const file = UTF8ToString(path);
  const contents = await store.get(file);
  if (!contents) return;
  try {
    FS.writeFile(file, contents);
  } catch (e) {
  }
});

// 0 when the store holds the bytes (or there is no store: the page's memory
// does), 1 when it refused them for want of room, 2 for any other failure.
EM_ASYNC_JS(int, tess_store_put, (const char* path, const uint8_t* data, int count), {
  const store = Module.store;
  if (!store) return 0;
  const bytes = HEAPU8.slice(data, data + count);
  const result = await store.put(UTF8ToString(path), bytes);
  return result === "written" || result === "memory" ? 0 : result === "full" ? 1 : 2;
});
EM_JS(int, tess_store_linked, (const char* path), {
  return Module.store && Module.store.linked(UTF8ToString(path)) ? 1 : 0;
});
// clang-format on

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

// FNV-1a: enough to tell one version of a file from another.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

void Fetch(const std::string& name) {
  const std::string stored = StoredPath(HostPath(name));
  if (!stored.empty()) tess_store_fetch(stored.c_str());
}

}  // namespace

bool MakeWebFolder(std::string& error) {
  ::mkdir(WebFolder, 0777);
  if (::chdir(WebFolder) != 0) {
    error = "the editor's folder cannot be made";
    return false;
  }
  return true;
}

std::string StoredPath(const std::string& hostPath) {
  std::string path = hostPath;
  if (path.empty()) return "";
  if (path[0] != '/') path = std::string(WebFolder) + "/" + path;
  // Resolved by hand: the file need not exist yet.
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(at, slash - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  const std::string folder = std::string(WebFolder).substr(1);
  if (parts.size() != 2 || parts[0] != folder) return "";
  return std::string(WebFolder) + "/" + parts[1];
}

int WebFiles::OpenForReading(const std::string& name) {
  Fetch(name);
  const std::string path = HostPath(name);
  std::vector<uint8_t> bytes;
  if (!StoredPath(path).empty() && ReadOld(path, bytes)) seen_[StoredPath(path)] = Digest(bytes);
  return PosixFiles::OpenForReading(name);
}

bool WebFiles::WritesBack(const std::string& name) {
  const std::string stored = StoredPath(HostPath(name));
  return !stored.empty() && tess_store_linked(stored.c_str()) != 0;
}

std::string WebFiles::ChangedElsewhere(const std::string& name) {
  const std::string path = HostPath(name);
  const auto seen = seen_.find(StoredPath(path));
  std::vector<uint8_t> bytes;
  if (seen == seen_.end() || !ReadOld(path, bytes)) return "";
  return Digest(bytes) == seen->second ? "" : "changed in another tab";
}

FileKind WebFiles::KindOf(const std::string& name) {
  Fetch(name);
  return PosixFiles::KindOf(name);
}

WriteOutcome WebFiles::WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) {
  const std::string path = HostPath(name);
  const std::string stored = StoredPath(path);
  std::vector<uint8_t> old;
  const bool existed = ReadOld(path, old);
  WriteOutcome outcome = PosixFiles::WriteWholeFile(name, data, count);
  if (outcome != WriteOutcome::Written || stored.empty()) return outcome;
  const int put = tess_store_put(stored.c_str(), data, int(count));
  if (put == 0) {
    seen_[stored] = Digest(std::vector<uint8_t>(data, data + count));
    return WriteOutcome::Written;
  }
  // What the store did not take, the folder does not show either.
  if (existed)
    PosixFiles::WriteWholeFile(name, old.data(), old.size());
  else
    ::unlink(path.c_str());
  return put == 1 ? WriteOutcome::DiskFull : WriteOutcome::Failed;
}
