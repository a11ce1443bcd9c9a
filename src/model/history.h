#pragma once
// The undo history as plain data. Each step holds, for the things its change
// touched, the values on the other side of it: before the change while it is
// done, after it once undone. Undo and redo swap them with the picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// At least this many steps are kept, whatever they hold...
constexpr size_t HistoryCapacity = 1024;
// ...and beyond that many bytes the oldest go (only names of a megabyte and
// more could reach it).
constexpr size_t HistoryByteBudget = size_t(8) << 20;

constexpr int PictureCells = 32 * 32;

// What a change can alter: the cells (column by column), the 16 levels, the
// hot spot, the file name and the mode. Cells hold -1..15.
struct PictureState {
  std::array<int8_t, PictureCells> cells{};
  std::array<int32_t, 48> levels{};  // entry * 3 + channel
  int HotSpotX = 0, HotSpotY = 0;
  std::string FileName;
  bool SketchMode = false, PreviewShown = true;
};

struct CellValue {
  uint16_t cell;  // x * 32 + y
  int8_t value;
};
struct LevelValue {
  uint8_t level;  // entry * 3 + channel
  int32_t value;
};

// Past this many cells a step keeps the whole grid, which is smaller.
constexpr size_t SparseCellLimit = PictureCells / sizeof(CellValue);

struct HistoryStep {
  uint64_t serial = 0;
  std::vector<CellValue> cells;  // a few cells...
  std::vector<int8_t> grid;      // ...or all of them
  std::vector<LevelValue> levels;
  bool hasHotSpot = false;
  int HotSpotX = 0, HotSpotY = 0;
  bool hasFile = false;  // name and mode together
  std::string FileName;
  bool SketchMode = false, PreviewShown = true;
  // The colour and channel of a level change that later changes may join.
  int levelColour = -1;
  std::string levelChannel;
};

struct History {
  std::deque<HistoryStep> steps;  // oldest first
  size_t done = 0;                // steps[0..done) can be undone, the rest redone
  size_t bytes = 0;               // StepBytes of all steps
  uint64_t nextSerial = 1;
  uint64_t baseSerial = 0;   // the state before steps[0]
  uint64_t savedSerial = 0;  // the state the file on disk holds
  bool levelOpen = false;    // steps[done - 1] may take more level changes
  // The colour and channel selected when the open change began, and whether
  // they stayed selected all through it.
  int changeColour = -1;
  std::string changeChannel;
  bool selectionKept = true;
  bool fileMatchesAtEnd = false;
  std::optional<PictureState> baseline;  // the picture when the open change began
};

bool StepIsEmpty(const HistoryStep& step);
// Only levels changed.
bool StepIsLevelsOnly(const HistoryStep& step);
// The memory a step takes, its own size included.
size_t StepBytes(const HistoryStep& step);
// The values of `before` where it differs from `after`.
HistoryStep StepBetween(const PictureState& before, const PictureState& after);
// Drops the steps that can be redone.
void DropRedoSteps(History& h);
// Adds a step as the newest, dropping the redo steps and, past the bounds,
// the oldest.
void PushStep(History& h, HistoryStep step);
// Adds what `later` holds and the newest step does not, so that undoing it
// goes back to before both.
void JoinNewestStep(History& h, const HistoryStep& later);
// Which state the picture is in, as a step serial.
uint64_t CurrentSerial(const History& h);
bool Unsaved(const History& h);
