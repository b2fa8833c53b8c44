#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starting a program without a shell and without keeping it as a child; shared by CreateProc and the
// shell mapping.
namespace PlatformSpawn
{
struct FSpawnRequest
{
    // The file handed to execve; a relative one resolves against the launcher's current directory.
    std::string ExecPath;
    // The argument vector the program sees, argv[0] included.
    std::vector<std::string> Argv;
    // Empty: the launcher's current directory.
    std::string WorkingDirectory;
    // Own session and standard streams on /dev/null; otherwise the launcher's session and streams.
    bool bDetached = true;
    // Added to the launcher's nice value; a refusal is ignored.
    int NiceIncrement = 0;
};

struct FSpawnResult
{
    // The started program's process identifier, or 0 when none was started.
    pid_t ProcessId = 0;
    // The errno that stopped the start (0 on success).
    int Error = 0;
};

// Starts the program with posix_spawn from an intermediate process that shares the launcher's memory
// (nothing is copied, however large the launcher is), leads the program's new session and exits at
// once, so the program is never the launcher's child and never a zombie of it. The launcher learns
// from posix_spawn itself whether exec succeeded, or why it failed. The program gets a clean signal
// state, its standard streams (or /dev/null ones), no other descriptor of the launcher, and the
// launcher's environment.
FSpawnResult Spawn(const FSpawnRequest& Request);
} // namespace PlatformSpawn
