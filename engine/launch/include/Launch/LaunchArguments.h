#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"

// What the command line asks of the launcher:
//   Vellamor --list [--json]
//   Vellamor [--json] [--wait SECONDS] (--call 'CLASS.FUNCTION NAME=VALUE ...' | --content FILE)...
//   Vellamor [--json] [--wait SECONDS]        (the default content)
struct FLaunchOptions
{
    bool bList = false;
    bool bJson = false;
    double WaitSeconds = 10.0;
    // Call texts in the order given; a --content file contributes its lines in place.
    TArray<FString> Calls;
    bool bHasCalls = false;
};

// False, with a message, for an unknown option, a missing or bad option value, or a --content file
// that cannot be read.
bool ParseLaunchArguments(int Argc, const char* const* Argv, FLaunchOptions& OutOptions, FString& OutError);

// The content's lines without blank lines and lines that start with "#".
TArray<FString> ContentLines(const TArray<FString>& Lines);

const char* LaunchUsage();
