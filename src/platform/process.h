#pragma once
// The process: what it was started with.
#include <string>

class Process {
 public:
  virtual ~Process() = default;
  // The command tail: the arguments joined by single blanks.
  virtual std::string CommandTail() = 0;
};
