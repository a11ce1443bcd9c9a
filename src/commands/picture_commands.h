#pragma once
// The whole-picture commands on their keys: F3 flip left-right, F4 flip
// top-bottom, F5 rotate clockwise, F6 rotate anticlockwise, F7 to F10 shift
// one cell left, right, up and down, wrapping around.
#include <string>

#include "model/editor.h"
#include "model/picture_transforms.h"

// Whether the key text is one of the commands' keys.
bool IsPictureCommandKey(const std::string& key);
// Runs the key's command and redraws the cells it moved. False, with
// nothing changed, on the Sketch Pad, which has no picture to move.
bool PictureCommand(Editor& ed, const std::string& key);
// The transform of a command key; false for any other key.
bool PictureTransformOfKey(const std::string& key, PictureTransform& t);
