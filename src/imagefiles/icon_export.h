#pragma once
// Writing an export's files the way Save writes its one: each file is
// replaced whole or left as it was.
#include <string>
#include <vector>

#include "codecs/favicon_set.h"
#include "platform/files.h"

enum class ExportTarget { Fresh, Replaces, Refused };

// What writing the files would do: Replaces when one of them exists,
// Refused (with the result message) when a name is not a regular file.
ExportTarget CheckExportTarget(Files& files, const std::vector<NamedBytes>& out, std::string& message);
// Writes them in turn, making a favicon folder `name` first; "Export
// complete", or "Export failed: " and why at the first that fails (those
// before it are written).
std::string WriteExport(Files& files, const std::string& name, const std::vector<NamedBytes>& out);
