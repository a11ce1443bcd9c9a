#pragma once
// The files and clock of the system the editor runs on.
#ifdef _WIN32
#include "platform/windows_files.h"
using HostFiles = WindowsFiles;
using HostClock = WindowsClock;
#else
#include "platform/posix_files.h"
using HostFiles = PosixFiles;
using HostClock = PosixClock;
#endif
