#include "commands/picture_commands.h"

#include "commands/picture_redraw.h"
#include "model/catch_all.h"
#include "model/picture_state.h"
#include "model/picture_transforms.h"

namespace {

struct CommandKey {
  char scanCode;  // the key text is code 0 and this
  PictureTransform transform;
};
constexpr CommandKey CommandKeys[] = {
    {61, PictureTransform::FlipLeftRight},        // F3
    {62, PictureTransform::FlipTopBottom},        // F4
    {63, PictureTransform::RotateClockwise},      // F5
    {64, PictureTransform::RotateAnticlockwise},  // F6
    {65, PictureTransform::ShiftLeft},            // F7
    {66, PictureTransform::ShiftRight},           // F8
    {67, PictureTransform::ShiftUp},              // F9
    {68, PictureTransform::ShiftDown},            // F10
};

const CommandKey* CommandOf(const std::string& key) {
  if (key.size() != 2 || key[0] != 0) return nullptr;
  for (const CommandKey& k : CommandKeys)
    if (key[1] == k.scanCode) return &k;
  return nullptr;
}

}  // namespace

bool IsPictureCommandKey(const std::string& key) { return CommandOf(key) != nullptr; }

bool PictureTransformOfKey(const std::string& key, PictureTransform& t) {
  const CommandKey* command = CommandOf(key);
  if (command) t = command->transform;
  return command != nullptr;
}

bool PictureCommand(Editor& ed, const std::string& key) {
  const CommandKey* command = CommandOf(key);
  if (!command || ed.state.SketchMode) return false;
  PictureState before = CapturePicture(ed);
  TransformPicture(ed, command->transform);
  PictureChanges changes = ChangesBetween(before, CapturePicture(ed));
  CatchAllHandler([&] { RedrawPictureChanges(ed, changes); });
  return true;
}
