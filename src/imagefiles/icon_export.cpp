#include "imagefiles/icon_export.h"

#include "codecs/export_files.h"
#include "imagefiles/icon_writer.h"

namespace {

std::string Failure(WriteOutcome outcome) { return "Export failed: " + WriteFailureReason(outcome); }

}  // namespace

ExportTarget CheckExportTarget(Files& files, const std::vector<NamedBytes>& out, std::string& message) {
  ExportTarget target = ExportTarget::Fresh;
  for (const NamedBytes& f : out) {
    FileKind kind = files.KindOf(f.name);
    if (kind == FileKind::Other) {
      message = Failure(WriteOutcome::NotRegularFile);
      return ExportTarget::Refused;
    }
    if (kind == FileKind::Regular) target = ExportTarget::Replaces;
  }
  return target;
}

std::string WriteExport(Files& files, const std::string& name, const std::vector<NamedBytes>& out) {
  if (out.empty()) return "Export failed: use .ico .cur .icns .png or \\";
  if (IsFolderName(name) && !files.MakeFolder(name.substr(0, name.size() - 1)))
    return Failure(WriteOutcome::NoSuchFolder);
  for (const NamedBytes& f : out) {
    WriteOutcome outcome = files.WriteWholeFile(f.name, f.bytes.data(), f.bytes.size());
    if (outcome != WriteOutcome::Written) return Failure(outcome);
  }
  return "Export complete";
}
