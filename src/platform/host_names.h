#pragma once
// Paths as the system gives them, kept beside the Latin-1 text the editor
// shows for them, and the host path of an editor file name.
#include <cstddef>
#include <string>
#include <vector>

// What the system names files with: bytes on POSIX, UTF-16 on Windows.
#ifdef _WIN32
using HostString = std::wstring;
#else
using HostString = std::string;
#endif

// A path the system gave (a command-line argument). Its shown text has one
// character for each of the path's characters: itself where the screen's
// font has it, "\" for a folder separator, "?" for anything else.
struct GivenPath {
  HostString real;
  std::string shown;
  std::vector<size_t> ends;  // where in `real` each shown character ends
};

struct HostNames {
  std::vector<GivenPath> given;
};

// From a command-line argument: its bytes on POSIX, its UTF-8 on Windows.
GivenPath GivenPathFromArgument(const std::string& argument);
// The host path of a name that no given path leads to: "\" separates
// folders (on POSIX it becomes "/"), and codes 128..255 are Latin-1.
HostString HostPath(const std::string& name);
// The same, but the longest start the name shares with a given path's
// shown text is that path's own: so a name shown with "?" still opens its
// file, and so do names made from it (an added ".ico", another file in its
// folder).
HostString HostPath(const HostNames& names, const std::string& name);
