#pragma once
// Where --help and --version print.

// A Windows window program has no console of its own: started from a
// command prompt without redirection, it writes to that prompt's console.
// Nothing changes where standard output already leads somewhere, and on
// other systems.
void UseParentConsole();
