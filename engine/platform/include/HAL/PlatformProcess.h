#pragma once

#include "CoreTypes.h"

// A started process, as far as the launcher knows it. It owns no operating-system resource: the process
// is never a child of the launcher (see CreateProc), so there is nothing to wait for or reap. Releasing
// the handle only forgets the process.
struct FProcHandle
{
    FProcHandle() = default;
    explicit FProcHandle(uint32 InProcessId) : ProcessId(InProcessId) {}

    // True exactly when CreateProc created a process and the handle has not been closed since.
    bool IsValid() const { return ProcessId != 0; }
    // The process identifier of the started program, or 0 for an invalid handle.
    uint32 GetProcessId() const { return ProcessId; }
    void Reset() { ProcessId = 0; }

private:
    uint32 ProcessId = 0;
};

struct FPlatformProcess
{
    // Starts the program at URL directly (fork and exec, never through a shell). The program sees
    // argv = { URL } when Parms is empty or null, otherwise URL followed by Parms split the way a
    // Windows program splits its command line (see Windows/CommandLineToArgv.h). A relative URL
    // resolves against the launcher's current directory, even when a working directory is given.
    //
    // bLaunchDetached: the program gets its own session and its standard streams on /dev/null.
    // Otherwise it stays in the launcher's session and shares its standard streams. In both cases no
    // other descriptor of the launcher is inherited, and the program is never a child of the launcher:
    // an intermediate process starts it and is reaped at once, so it can never become a zombie of the
    // launcher and the launcher never waits for it.
    //
    // bLaunchHidden and bLaunchReallyHidden have no meaning here (there are no console windows).
    // PriorityModifier is clamped to -2..2 (idle, below normal, normal, above normal, high) and becomes
    // a nice increment of +15, +5, 0, -5, -10; a priority the system refuses is not an error.
    // OptionalWorkingDirectory (null or empty: the launcher's current one) becomes the program's.
    // The pipe parameters are not supported: a non-null pipe gives an invalid handle.
    //
    // The handle is valid exactly when the program was started: a missing path, a folder, a file
    // without execute permission or that is no program, an empty path, a working directory that
    // cannot be entered give an invalid handle. OutProcessID, when given, receives the process
    // identifier, or 0 on failure.
    static FProcHandle CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached,
                                  bool bLaunchHidden, bool bLaunchReallyHidden, uint32* OutProcessID,
                                  int32 PriorityModifier, const TCHAR* OptionalWorkingDirectory,
                                  void* PipeWriteChild, void* PipeReadChild = nullptr);

    // Releases the handle; the process keeps running.
    static void CloseProc(FProcHandle& Handle);
};
