#include "model/history.h"

#include <gtest/gtest.h>

#include "model/picture_state.h"
#include "model/picture_transforms.h"

namespace {

PictureState Painted(int cells, int value) {
  PictureState p;
  for (int i = 0; i < cells; ++i) p.cells[size_t(i)] = int8_t(value);
  return p;
}

TEST(History, AStepKeepsTheCellsItChangedOrTheWholeGrid) {
  struct Case {
    int cells;
    size_t sparse, grid;
  } cases[] = {{1, 1, 0}, {int(SparseCellLimit), SparseCellLimit, 0}, {int(SparseCellLimit) + 1, 0, 1024}};
  for (const Case& c : cases) {
    HistoryStep step = StepBetween(PictureState{}, Painted(c.cells, 3));
    EXPECT_EQ(step.cells.size(), c.sparse) << c.cells;
    EXPECT_EQ(step.grid.size(), c.grid) << c.cells;
  }
}

// The worst step: every cell, level, the hot spot, the name and the mode.
TEST(History, TheLargestStepStaysSmall) {
  PictureState before, after = Painted(PictureCells, 7);
  for (auto& level : after.levels) level = 1;
  after.HotSpotX = 9;
  after.FileName = std::string(260, 'n');
  before.FileName = std::string(260, 'o');
  after.SketchMode = true;
  HistoryStep step = StepBetween(before, after);
  EXPECT_LE(StepBytes(step), 2048u) << StepBytes(step);
}

TEST(History, ANewStepDropsTheRedoStepsAndPastTheBoundsTheOldest) {
  History h;
  for (size_t i = 0; i < HistoryCapacity + 5; ++i) PushStep(h, StepBetween(PictureState{}, Painted(1, 1)));
  EXPECT_EQ(h.steps.size(), HistoryCapacity);
  EXPECT_EQ(h.done, HistoryCapacity);
  EXPECT_EQ(h.baseSerial, 5u);
  h.done -= 3;
  PushStep(h, StepBetween(PictureState{}, Painted(1, 1)));
  EXPECT_EQ(h.steps.size(), HistoryCapacity - 2);
  EXPECT_EQ(h.done, h.steps.size());

  // Names of megabytes: the byte budget holds, the newest step stays.
  History names;
  PictureState huge;
  huge.FileName = std::string(HistoryByteBudget / 3, 'x');
  for (int i = 0; i < 10; ++i) PushStep(names, StepBetween(huge, PictureState{}));
  EXPECT_LE(names.bytes, HistoryByteBudget);
  EXPECT_GE(names.steps.size(), 1u);
  size_t sum = 0;
  for (const HistoryStep& s : names.steps) sum += StepBytes(s);
  EXPECT_EQ(sum, names.bytes);
}

TEST(History, UnsavedFollowsTheStateTheFileHolds) {
  History h;
  EXPECT_FALSE(Unsaved(h));
  PushStep(h, StepBetween(PictureState{}, Painted(1, 1)));
  EXPECT_TRUE(Unsaved(h));
  h.savedSerial = CurrentSerial(h);
  PushStep(h, StepBetween(PictureState{}, Painted(1, 2)));
  EXPECT_TRUE(Unsaved(h));
  h.done = 1;
  EXPECT_FALSE(Unsaved(h));
  JoinNewestStep(h, HistoryStep{});  // the saved state changed again
  EXPECT_TRUE(Unsaved(h));
}

TEST(PictureTransforms, FourQuarterTurnsOrTwoFlipsGiveThePictureBack) {
  Editor ed;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y) ed.icon.cell[size_t(x)][size_t(y)] = (x * 5 + y) % 17 - 1;
  ed.state.HotSpotX = 3;
  ed.state.HotSpotY = 7;
  const PictureState start = CapturePicture(ed);
  for (PictureTransform t : {PictureTransform::RotateClockwise, PictureTransform::RotateAnticlockwise}) {
    for (int i = 0; i < 4; ++i) TransformPicture(ed, t);
    EXPECT_EQ(CapturePicture(ed).cells, start.cells);
  }
  for (PictureTransform t : {PictureTransform::FlipLeftRight, PictureTransform::FlipTopBottom}) {
    TransformPicture(ed, t);
    EXPECT_NE(CapturePicture(ed).cells, start.cells);
    TransformPicture(ed, t);
    EXPECT_EQ(CapturePicture(ed).cells, start.cells);
  }
  EXPECT_EQ(ed.state.HotSpotX, 3);
  // A hot spot off the grid, from a foreign file, stays where it is.
  ed.state.HotSpotX = 200;
  TransformPicture(ed, PictureTransform::ShiftRight);
  EXPECT_EQ(ed.state.HotSpotX, 200);
}

}  // namespace
