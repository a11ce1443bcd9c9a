#include "platform/host_names.h"

#ifdef _WIN32
#include "platform/windows_api.h"
#endif

namespace {

// Codes the screen's font draws and a name may hold.
char Shown(unsigned long code) {
  if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255)) return char(code);
  return '?';
}

#ifndef _WIN32
// One UTF-8 character from `at` on: its code, or -1 for a byte that starts
// none (taken alone). Overlong forms and surrogates start none.
long NextUtf8(const std::string& s, size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(s[at]);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > s.size()) {
    ++at;
    return -1;
  }
  unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(s[at + i]);
    if ((next >> 6) != 2) {
      ++at;
      return -1;
    }
    code = (code << 6) | (next & 0x3F);
  }
  static const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return -1;
  }
  at += length;
  return long(code);
}
#endif

}  // namespace

#ifdef _WIN32

GivenPath GivenPathFromArgument(const std::string& argument) {
  GivenPath g;
  int count = ::MultiByteToWideChar(CP_UTF8, 0, argument.data(), int(argument.size()), nullptr, 0);
  g.real.resize(size_t(count > 0 ? count : 0));
  if (count > 0) ::MultiByteToWideChar(CP_UTF8, 0, argument.data(), int(argument.size()), &g.real[0], count);
  for (size_t i = 0; i < g.real.size();) {
    const wchar_t c = g.real[i];
    const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < g.real.size() && g.real[i + 1] >= 0xDC00 &&
                      g.real[i + 1] <= 0xDFFF;
    g.shown += c == L'/' ? '\\' : pair ? '?' : Shown(c);
    i += pair ? 2 : 1;
    g.ends.push_back(i);
  }
  return g;
}

HostString HostPath(const std::string& name) {
  std::wstring out;
  out.reserve(name.size());
  for (unsigned char c : name) out += wchar_t(c);
  return out;
}

#else

GivenPath GivenPathFromArgument(const std::string& argument) {
  GivenPath g;
  g.real = argument;
  for (size_t i = 0; i < argument.size();) {
    const long code = NextUtf8(argument, i);
    // A "\" is a letter here, not the separator the editor shows with it.
    g.shown += code == '/' ? '\\' : code < 0 || code == '\\' ? '?' : Shown(static_cast<unsigned long>(code));
    g.ends.push_back(i);
  }
  return g;
}

HostString HostPath(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '\\') {
      out += '/';
    } else if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

#endif

HostString HostPath(const HostNames& names, const std::string& name) {
  const GivenPath* best = nullptr;
  size_t shared = 0;
  for (const GivenPath& g : names.given) {
    size_t n = 0;
    while (n < g.shown.size() && n < name.size() && g.shown[n] == name[n]) ++n;
    if (n > shared) {
      shared = n;
      best = &g;
    }
  }
  if (!best) return HostPath(name);
  return best->real.substr(0, best->ends[shared - 1]) + HostPath(name.substr(shared));
}
