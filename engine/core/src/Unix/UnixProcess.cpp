/*
 * Wraps process, priority and signal calls so that each failure becomes a TSysResult carrying the
 * error code and the call's name. Some calls report through errno and others return the error
 * directly, so each wrapper picks the matching form.
 */
#include "Unix/UnixProcess.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace UnixSystem
{
// The child runs Child(Arg) in the caller's own memory, and the calling thread stays suspended
// until the child executes a program or exits. Whatever the child writes is therefore visible here
// afterwards. StackTop is the high end of its stack where stacks grow downwards; SIGCHLD lets
// waitpid collect it.
TSysResult<pid_t> CloneSharingMemory(int (*Child)(void*), void* Arg, void* StackTop)
{
    const pid_t Pid = ::clone(Child, StackTop, CLONE_VM | CLONE_VFORK | SIGCHLD, Arg);
    if (Pid < 0)
    {
        return FSysError::FromErrno("clone");
    }
    return Pid;
}

TSysResult<pid_t> Spawn(const char* Path, const posix_spawn_file_actions_t* Actions,
                        const posix_spawnattr_t* Attributes, char* const* Argv)
{
    pid_t Pid = 0;
    // posix_spawn returns its error rather than setting errno.
    const int Error = ::posix_spawn(&Pid, Path, Actions, Attributes, Argv, environ);
    if (Error != 0)
    {
        return FSysError{Error, "posix_spawn"};
    }
    return Pid;
}

// setsid fails with EPERM when the caller already leads a process group.
TSysResult<void> CreateSession()
{
    if (::setsid() < 0)
    {
        return FSysError::FromErrno("setsid");
    }
    return {};
}

TSysResult<int> GetPriority()
{
    // -1 is also a valid nice value: only errno tells a failure.
    errno = 0;
    const int Priority = ::getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
    {
        return FSysError::FromErrno("getpriority");
    }
    return Priority;
}

TSysResult<void> SetPriority(int Priority)
{
    if (::setpriority(PRIO_PROCESS, 0, Priority) < 0)
    {
        return FSysError::FromErrno("setpriority");
    }
    return {};
}

// Returns the raw wait status, to be decoded with WIFEXITED and its relatives: exit code 3 arrives
// as 768. A signal that interrupts the wait just restarts it.
TSysResult<int> WaitForChild(pid_t Pid)
{
    int Status = 0;
    for (;;)
    {
        if (::waitpid(Pid, &Status, 0) >= 0)
        {
            return Status;
        }
        if (errno != EINTR)
        {
            return FSysError::FromErrno("waitpid");
        }
    }
}

TSysResult<void> SetSignalMask(const sigset_t& Mask, sigset_t* OutPrevious)
{
    // pthread_sigmask returns its error rather than setting errno.
    const int Error = ::pthread_sigmask(SIG_SETMASK, &Mask, OutPrevious);
    if (Error != 0)
    {
        return FSysError{Error, "pthread_sigmask"};
    }
    return {};
}
} // namespace UnixSystem
