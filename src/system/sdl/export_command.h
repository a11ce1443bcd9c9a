#pragma once
// `tesselyn export ...`: icon families written without a window.

// Whether the arguments ask for an export ("export" first).
bool IsExportCommand(int argc, char** argv);
// Runs it; the exit status: 0 when every file was read and written, 1 when
// some were not, 2 for arguments it cannot take.
int RunExportCommand(int argc, char** argv);
