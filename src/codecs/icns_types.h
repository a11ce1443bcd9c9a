#pragma once
// The ICNS entry types that hold a whole PNG (or JPEG 2000) image, by side.
#include <cstddef>
#include <cstdint>

struct IcnsType {
  char code[5];
  size_t side;
};

// Newest first within a side: the writer takes the first of each side.
constexpr IcnsType IcnsPngTypes[] = {
    {"icp4", 16}, {"icp5", 32}, {"icp6", 64},  {"ic07", 128}, {"ic08", 256}, {"ic09", 512}, {"ic10", 1024},
    {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512}, {"ic04", 16},  {"ic05", 32},
};
// The sides an ICNS family has when none are asked for: one of each.
constexpr size_t IcnsFamilySides[] = {16, 32, 64, 128, 256, 512, 1024};
