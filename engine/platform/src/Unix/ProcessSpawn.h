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

// Forks an intermediate process that forks the program and exits at once; the launcher reaps the
// intermediate and learns through a close-on-exec pipe either that exec succeeded or why it failed.
// The environment is the launcher's. Only async-signal-safe calls happen after the first fork.
FSpawnResult Spawn(const FSpawnRequest& Request);
} // namespace PlatformSpawn
