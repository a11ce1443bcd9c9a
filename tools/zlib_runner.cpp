// Runs the editor's zlib calls over a list of streams, so the window build
// and the browser build (under node) can be compared line for line.
//   zlib_runner < LINES
// Each line: "inflate LIMIT HEX" or "deflate LEVEL STRATEGY HEX".
// Each output line: "ok HEX" (the unpacked or packed bytes) or "refused".
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/zlib_stream.h"

namespace {

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

void PrintResult(bool ok, const std::vector<uint8_t>& bytes) {
  if (!ok) {
    std::printf("refused\n");
    return;
  }
  std::printf("ok ");
  for (uint8_t b : bytes) std::printf("%02x", b);
  std::printf("\n");
}

}  // namespace

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: zlib_runner < LINES\n");
    return 2;
  }
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command, hex;
    words >> command;
    if (command == "inflate") {
      size_t limit = 0;
      words >> limit >> hex;
      std::vector<uint8_t> data = FromHex(hex), out;
      bool ok = InflateZlib(data.data(), data.size(), limit, out);
      PrintResult(ok, out);
    } else if (command == "deflate") {
      int level = 0, strategy = 0;
      words >> level >> strategy >> hex;
      std::vector<uint8_t> data = FromHex(hex);
      std::vector<uint8_t> out = DeflateZlib(data.data(), data.size(), level, DeflateStrategy(strategy));
      PrintResult(!out.empty(), out);
    } else {
      std::fprintf(stderr, "zlib_runner: unknown line %s\n", line.c_str());
      return 1;
    }
  }
  return 0;
}
