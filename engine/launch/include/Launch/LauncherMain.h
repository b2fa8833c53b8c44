#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

// The calls a program plays when its command line names none, made after start-up (so they may ask
// the modules for what to call).
using FDefaultContent = TArray<FString> (*)();

// The main of a program that plays content: start-up, the content's calls (or DefaultContent's), the
// wait for their reports, shut-down. Returns the process exit status: 0, or 2 for a command line that
// asks for something that does not exist.
int LauncherMain(int Argc, const char* const* Argv, FDefaultContent DefaultContent);
