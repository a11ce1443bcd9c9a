#pragma once
// Tests below core draw on the editor's first screen (StartUp on the
// headless platform) or ask what start-up set: this header is their one way
// up to core.
#include "core/start_up.h"
