#pragma once

// The launcher's main: start-up, the content's calls, the wait for their reports, shut-down. Returns
// the process exit status: 0, or 2 for a command line that asks for something that does not exist.
int LauncherMain(int Argc, const char* const* Argv);
