#include "commands/picture_commands.h"

#include "commands/picture_redraw.h"
#include "model/catch_all.h"
#include "model/picture_state.h"
#include "model/picture_transforms.h"
#include "platform/key_codes.h"

namespace {

struct CommandKey {
  int scanCode;  // the key text is code 0 and this
  PictureTransform transform;
};
constexpr CommandKey CommandKeys[] = {
    {ScanCode::F3, PictureTransform::FlipLeftRight},   {ScanCode::F4, PictureTransform::FlipTopBottom},
    {ScanCode::F5, PictureTransform::RotateClockwise}, {ScanCode::F6, PictureTransform::RotateAnticlockwise},
    {ScanCode::F7, PictureTransform::ShiftLeft},       {ScanCode::F8, PictureTransform::ShiftRight},
    {ScanCode::F9, PictureTransform::ShiftUp},         {ScanCode::F10, PictureTransform::ShiftDown},
};

const CommandKey* CommandOf(const std::string& key) {
  if (key.size() != 2 || key[0] != 0) return nullptr;
  for (const CommandKey& k : CommandKeys)
    if (key == ExtendedKey(k.scanCode)) return &k;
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
