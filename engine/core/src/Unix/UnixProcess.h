#pragma once

// The process calls that the engine makes, in the manner of UnixSystem.h: one thin wrapper per call,
// EINTR handled here once, every failure returned as the errno and the call's name.

#include "Unix/SysResult.h"

#include <csignal>
#include <spawn.h>
#include <sys/types.h>

namespace UnixSystem
{
// clone with CLONE_VM | CLONE_VFORK: runs Child(Arg) in a new process that shares this one's memory,
// on the stack that ends at StackTop, and returns its process identifier once it has exited (it is
// then a child to reap). Nothing is copied, however large this process is. The caller stays
// suspended meanwhile, so Child may write its results into Arg; it may only make system calls, and
// should block every signal first, since a handler would run on the shared memory.
TSysResult<pid_t> CloneSharingMemory(int (*Child)(void*), void* Arg, void* StackTop);

// posix_spawn with the caller's environment: the program's identifier once it has been exec'd, or the
// errno of the step that failed (a file action, the exec itself).
TSysResult<pid_t> Spawn(const char* Path, const posix_spawn_file_actions_t* Actions,
                        const posix_spawnattr_t* Attributes, char* const* Argv);

// setsid: a new session and process group led by the calling process.
TSysResult<void> CreateSession();

// getpriority and setpriority of the calling process (its nice value).
TSysResult<int> GetPriority();
TSysResult<void> SetPriority(int Priority);

// waitpid until the child has ended; its wait status.
TSysResult<int> WaitForChild(pid_t Pid);

// pthread_sigmask(SIG_SETMASK) of the calling thread.
TSysResult<void> SetSignalMask(const sigset_t& Mask, sigset_t* OutPrevious);
} // namespace UnixSystem
