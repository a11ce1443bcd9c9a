#pragma once
// The services the editor runs on, bound once at start. No SDL type here.
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/tone.h"

struct Platform {
  Display* display = nullptr;
  Mouse* mouse = nullptr;
  Keyboard* keyboard = nullptr;
  Clock* clock = nullptr;
  Tone* tone = nullptr;
  Files* files = nullptr;
  Process* process = nullptr;
  Clipboard* clipboard = nullptr;  // none: copying and pasting are refused
};
