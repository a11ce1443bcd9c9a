// Placeholder until this module is written.
#include "core/painting.h"
void PaintStep(Editor&) {}
