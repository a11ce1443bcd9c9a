#pragma once
// <windows.h> for the Windows files layer's own sources, without the
// min and max macros and the parts it does not use.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
