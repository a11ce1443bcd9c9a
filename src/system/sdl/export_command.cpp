#include "system/sdl/export_command.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "codecs/export_files.h"
#include "codecs/favicon_set.h"
#include "codecs/icns_types.h"
#include "codecs/icon_family.h"
#include "codecs/scaled_image.h"
#include "imagefiles/icon_export.h"
#include "imagefiles/icon_reader.h"
#include "model/catch_all.h"
#include "platform/display.h"
#include "platform/host_files.h"
#include "platform/host_names.h"
#include "platform/sdl/parent_console.h"

namespace {

const char* const Usage =
    "Usage: tesselyn export [--sizes LIST] [--scale N] [--format ico|cur|icns|png|favicon] [-o OUT] FILE...\n"
    "Writes each FILE, read as Load reads it, as a family of sizes, without a window.\n"
    "  --format   ico (the default) or cur: the 32 x 32 16-colour image first, then\n"
    "             32-bit images with alpha, 256 as PNG; icns: PNG entries for macOS;\n"
    "             png: one indexed PNG enlarged N times; favicon: a folder of\n"
    "             favicon.ico, icon-192.png, icon-512.png, apple-touch-icon.png,\n"
    "             site.webmanifest and favicon.html (its <link> lines are printed).\n"
    "  --sizes    sides of an ico, cur or icns family, e.g. 16,32,48\n"
    "             (default 16,24,32,48,64,128,256; icns 16,32,64,128,256,512,1024)\n"
    "  --scale    the PNG's whole enlargement, 1 to 32 (default 8)\n"
    "  -o OUT     the name to write (its ending chooses the format when --format is\n"
    "             not given), or with several files the folder to write into\n"
    "Without -o each family goes beside its FILE: NAME-family.ico, NAME-family.cur,\n"
    "NAME.icns, NAME@8x.png or the folder NAME-favicon. Multiples of 32 are exact\n"
    "enlargements; other sides keep the picture's own colours (see the manual).\n"
    "Exit status 1 when a FILE could not be read or written (the others are).\n";

// Files exported at once: past this the file system, not the encoding,
// sets the pace.
constexpr size_t MostWorkers = 4;

struct Options {
  HostNames names;
  ExportRequest request;
  bool formatGiven = false;
  std::string out;
  std::vector<std::string> files;
};

// What a load draws goes nowhere: the command has no window.
class Unseen : public Display {
 public:
  void EnterGraphicsMode() override {}
  Raster& Screen() override { return screen_; }
  void WriteColourRegister(int, uint8_t, uint8_t, uint8_t) override {}
  void EnterTextMode() override {}
  void TextLocate(int, int) override {}
  void TextPrint(const std::string&) override {}

 private:
  Raster screen_{ScreenWidth, ScreenHeight};
};

// Names as the editor keeps them (Latin-1, "\" between folders); the files
// layer opens the paths the system gave, also for names made from them.
std::string EditorName(const char* arg, HostNames& names) {
  names.given.push_back(GivenPathFromArgument(arg));
  return names.given.back().shown;
}

// The path as the system has it, for what is printed.
std::string ShownName(const HostNames& names, const std::string& name) {
#ifdef _WIN32
  (void)names;
  return name;
#else
  return HostPath(names, name);
#endif
}

bool ReadNumber(const std::string& text, size_t largest, size_t& value) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoul(text);
  return value >= 1 && value <= largest;
}

bool ReadSizes(const std::string& list, std::vector<size_t>& sizes) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = std::min(list.find(',', start), list.size());
    size_t side = 0;
    if (!ReadNumber(list.substr(start, comma - start), LargestScaledSide, side)) return false;
    sizes.push_back(side);
    start = comma + 1;
  }
  return !sizes.empty();
}

constexpr std::pair<const char*, ExportFormat> FormatNames[] = {{"ico", ExportFormat::Ico},
                                                                {"cur", ExportFormat::Cur},
                                                                {"icns", ExportFormat::Icns},
                                                                {"png", ExportFormat::Png},
                                                                {"favicon", ExportFormat::Favicon}};

bool ReadFormat(const std::string& word, ExportFormat& format) {
  for (const auto& [name, f] : FormatNames)
    if (word == name) format = f;
  return format != ExportFormat::None;
}

std::string FormatName(ExportFormat format) {
  for (const auto& [name, f] : FormatNames)
    if (f == format) return name;
  return "";
}

// With one FILE and no --format, -o's ending chooses (and "@Nx" the scale).
void TakeOutputName(Options& o) {
  if (o.formatGiven || o.files.size() != 1 || o.out.empty() || IsFolderName(o.out)) return;
  ExportRequest named = RequestOfName(o.out);
  if (named.format == ExportFormat::None) return;
  o.request.format = named.format;
  if (named.format == ExportFormat::Png && o.out.find('@') != std::string::npos)
    o.request.scale = named.scale;
}

// The sides a format has no image for.
std::string SizesProblem(const ExportRequest& r) {
  if (!r.sizes.empty() && (r.format == ExportFormat::Png || r.format == ExportFormat::Favicon))
    return "--sizes is for ico, cur and icns";
  for (size_t side : r.sizes) {
    bool icns =
        std::find(std::begin(IcnsFamilySides), std::end(IcnsFamilySides), side) != std::end(IcnsFamilySides);
    bool icon = (r.format == ExportFormat::Ico || r.format == ExportFormat::Cur) && side <= LargestIconSide;
    if (!(r.format == ExportFormat::Icns ? icns : icon))
      return "--sizes: " + FormatName(r.format) + " has no " + std::to_string(side) + "-pixel image";
  }
  return "";
}

// False, with the reason, for arguments that cannot be taken.
bool ReadOptions(int argc, char** argv, Options& o, std::string& error) {
  o.request.scale = 8;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool valued = arg == "--sizes" || arg == "--scale" || arg == "--format" || arg == "-o";
    if (valued && i + 1 >= argc) return error = arg + " needs a value", false;
    const std::string value = valued ? argv[++i] : "";
    if (arg == "--sizes" && !ReadSizes(value, o.request.sizes)) return error = "bad --sizes: " + value, false;
    if (arg == "--scale" && !ReadNumber(value, LargestScale, o.request.scale))
      return error = "bad --scale: " + value, false;
    if (arg == "--format" && !(o.formatGiven = ReadFormat(value, o.request.format)))
      return error = "bad --format: " + value, false;
    if (arg == "-o") o.out = EditorName(value.c_str(), o.names);
    if (!valued && arg.size() > 1 && arg[0] == '-') return error = "unknown option " + arg, false;
    if (!valued) o.files.push_back(EditorName(arg.c_str(), o.names));
  }
  if (o.files.empty()) return error = "no FILE given", false;
  TakeOutputName(o);
  if (o.request.format == ExportFormat::None) o.request.format = ExportFormat::Ico;
  error = SizesProblem(o.request);
  return error.empty();
}

// Where one file's family goes: beside it, to OUT, or into the folder OUT.
std::string TargetFor(const Options& o, const std::string& file) {
  if (o.out.empty()) return ExportNameFor(file, o.request);
  const bool single = o.files.size() == 1, folder = IsFolderName(o.out);
  if (single && o.request.format == ExportFormat::Favicon) return folder ? o.out : o.out + "\\";
  if (single && !folder) return o.out;
  size_t separator = file.find_last_of("\\:");
  return (folder ? o.out : o.out + "\\") +
         ExportNameFor(file.substr(separator == std::string::npos ? 0 : separator + 1), o.request);
}

// One file's line of output, and whether it was read and written.
struct Outcome {
  bool ok = false;
  std::string line;
};

Outcome ExportOne(Editor& ed, const Options& o, const std::string& file) {
  ed.state.FileName = file;
  std::string loaded = LoadIcon(ed);
  if (!LoadSucceeded(loaded))
    return {false, "tesselyn export: " + ShownName(o.names, file) + ": " + loaded + "\n"};
  const ExportRequest& request = o.request;
  const std::string target = TargetFor(o, file);
  std::string result = WriteExport(*ed.io.files, target, ExportFiles(PictureOf(ed), target, request));
  bool written = result == "Export complete";
  std::string line = (written ? "" : "tesselyn export: ") + ShownName(o.names, file) + " -> " +
                     ShownName(o.names, target) + ": " + result + "\n";
  if (written && request.format == ExportFormat::Favicon && o.files.size() == 1) line += FaviconLinks();
  return {written, line};
}

// Files are taken in turn by a few workers, each with its own editor and
// file layer; the lines come out in the order of the files.
class Batch {
 public:
  explicit Batch(const Options& o) : options_(o), outcomes_(o.files.size()), done_(o.files.size(), false) {}

  void Work() {
    Unseen display;
    HostFiles files;
    files.hostNames = options_.names;
    Editor ed;
    ed.io.display = &display;
    ed.io.files = &files;
    for (size_t i = next_++; i < options_.files.size(); i = next_++) {
      Outcome outcome =
          CatchAllHandler(Outcome{false, "tesselyn export: " + ShownName(options_.names, options_.files[i]) +
                                             ": out of memory\n"},
                          [&] { return ExportOne(ed, options_, options_.files[i]); });
      std::lock_guard<std::mutex> lock(mutex_);
      outcomes_[i] = std::move(outcome);
      done_[i] = true;
      ready_.notify_all();
    }
  }
  const Outcome& Wait(size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return bool(done_[i]); });
    return outcomes_[i];
  }

 private:
  const Options& options_;
  std::atomic<size_t> next_{0};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Outcome> outcomes_;
  std::vector<bool> done_;
};

void ShowProgress(size_t done, size_t total) {
  constexpr size_t Width = 40;
  size_t filled = Width * done / total;
  std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
               std::string(Width - filled, ' ').c_str(), done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

// A file named export.ico still opens as "tesselyn export.ico" or "./export".
bool IsExportCommand(int argc, char** argv) { return argc >= 2 && std::strcmp(argv[1], "export") == 0; }

int RunExportCommand(int argc, char** argv) {
  UseParentConsole();
  Options o;
  std::string error;
  if (argc == 3 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
    std::fputs(Usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!ReadOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "tesselyn export: %s (tesselyn export --help explains it)\n", error.c_str());
    return 2;
  }
  HostFiles files;
  files.hostNames = o.names;
  if (o.files.size() > 1 && !o.out.empty() && !files.MakeFolder(o.out)) {
    std::fprintf(stderr, "tesselyn export: %s: cannot make the folder\n", ShownName(o.names, o.out).c_str());
    return 1;
  }
  Batch batch(o);
  std::vector<std::thread> workers;
  const size_t count =
      std::min<size_t>({MostWorkers, std::max(1u, std::thread::hardware_concurrency()), o.files.size()});
  for (size_t i = 0; i < count; ++i) workers.emplace_back([&batch] { batch.Work(); });
  const bool progress = o.files.size() > 1 && isatty(2);
  size_t failed = 0;
  for (size_t i = 0; i < o.files.size(); ++i) {
    const Outcome& outcome = batch.Wait(i);
    if (progress) std::fputs("\r\033[K", stderr);
    std::fputs(outcome.line.c_str(), outcome.ok ? stdout : stderr);
    std::fflush(outcome.ok ? stdout : stderr);
    if (!outcome.ok) ++failed;
    if (progress) ShowProgress(i + 1, o.files.size());
  }
  for (std::thread& w : workers) w.join();
  return failed == 0 ? 0 : 1;
}
