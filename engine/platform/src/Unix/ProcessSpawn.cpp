#include "Unix/ProcessSpawn.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace PlatformSpawn
{
namespace
{
// What the intermediate process and the program tell the launcher. Each message is one write() far
// below PIPE_BUF, so messages from the two never interleave.
struct FStartMessage
{
    int32_t Kind;
    int32_t Value;
};
constexpr int32_t MessageStarted = 1; // Value: the program's process identifier
constexpr int32_t MessageFailed = 2;  // Value: errno

// Everything the forked processes need, built before the fork: after it, only async-signal-safe calls.
struct FPrepared
{
    const char* ExecPath = nullptr;
    char* const* Argv = nullptr;
    const char* WorkingDirectory = nullptr;
    bool bDetached = true;
    int NullFd = -1;
    int ReportFd = -1;
    int HighestFd = 0;
    bool bSetPriority = false;
    int Priority = 0;
};

void SendMessage(int Fd, int32_t Kind, int32_t Value)
{
    const FStartMessage Message{Kind, Value};
    while (write(Fd, &Message, sizeof Message) < 0 && errno == EINTR)
    {
    }
}

[[noreturn]] void FailChild(const FPrepared& P, int Error)
{
    SendMessage(P.ReportFd, MessageFailed, Error);
    _exit(127);
}

// The program's side of the second fork: a clean signal state, its standard streams, no descriptor of
// the launcher, then exec.
[[noreturn]] void RunProgram(const FPrepared& P)
{
    struct sigaction Default = {};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    for (int Signal = 1; Signal < NSIG; ++Signal)
    {
        sigaction(Signal, &Default, nullptr); // fails harmlessly for SIGKILL, SIGSTOP and reserved ones
    }
    sigset_t Empty;
    sigemptyset(&Empty);
    sigprocmask(SIG_SETMASK, &Empty, nullptr);

    if (P.bDetached)
    {
        for (int Target = 0; Target <= 2; ++Target)
        {
            if (dup2(P.NullFd, Target) < 0)
            {
                FailChild(P, errno);
            }
        }
    }

    // Marking rather than closing keeps the report pipe usable until exec closes it with the rest.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    {
        for (int Fd = 3; Fd <= P.HighestFd; ++Fd)
        {
            if (Fd != P.ReportFd)
            {
                close(Fd);
            }
        }
    }

    if (P.WorkingDirectory != nullptr && chdir(P.WorkingDirectory) != 0)
    {
        FailChild(P, errno);
    }
    if (P.bSetPriority)
    {
        setpriority(PRIO_PROCESS, 0, P.Priority); // a refused priority is not a failed start
    }
    execve(P.ExecPath, P.Argv, environ);
    FailChild(P, errno);
}

[[noreturn]] void RunIntermediate(const FPrepared& P)
{
    if (P.bDetached && setsid() < 0)
    {
        FailChild(P, errno);
    }
    const pid_t Program = fork();
    if (Program < 0)
    {
        FailChild(P, errno);
    }
    if (Program == 0)
    {
        RunProgram(P);
    }
    SendMessage(P.ReportFd, MessageStarted, static_cast<int32_t>(Program));
    _exit(0);
}

// Keeps our own descriptors off 0..2, which a launcher started with closed standard streams would
// hand out first and which the program's streams then overwrite.
int MoveAboveStandardStreams(int Fd)
{
    if (Fd < 0 || Fd > 2)
    {
        return Fd;
    }
    const int Moved = fcntl(Fd, F_DUPFD_CLOEXEC, 3);
    close(Fd);
    return Moved;
}

int HighestPossibleFd()
{
    rlimit Limit = {};
    if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY ||
        Limit.rlim_cur > (1u << 20))
    {
        return 1 << 20;
    }
    return static_cast<int>(Limit.rlim_cur) - 1;
}

bool HasNul(const std::string& Text)
{
    return Text.find('\0') != std::string::npos;
}

struct FDescriptors
{
    int NullFd = -1;
    int ReadFd = -1;
    int WriteFd = -1;
    ~FDescriptors()
    {
        for (int Fd : {NullFd, ReadFd, WriteFd})
        {
            if (Fd >= 0)
            {
                close(Fd);
            }
        }
    }
};
} // namespace

FSpawnResult Spawn(const FSpawnRequest& Request)
{
    if (Request.ExecPath.empty())
    {
        return {0, ENOENT};
    }
    if (Request.Argv.empty() || HasNul(Request.ExecPath) || HasNul(Request.WorkingDirectory))
    {
        return {0, EINVAL};
    }
    for (const std::string& Arg : Request.Argv)
    {
        if (HasNul(Arg))
        {
            return {0, EINVAL};
        }
    }

    // Windows resolves the program against the launcher's directory, not the one the program gets.
    std::string ExecPath = Request.ExecPath;
    if (ExecPath[0] != '/' && !Request.WorkingDirectory.empty())
    {
        char Cwd[PATH_MAX];
        if (getcwd(Cwd, sizeof Cwd) == nullptr)
        {
            return {0, errno};
        }
        ExecPath = std::string(Cwd) + "/" + ExecPath;
    }

    std::vector<char*> Argv;
    Argv.reserve(Request.Argv.size() + 1);
    for (const std::string& Arg : Request.Argv)
    {
        Argv.push_back(const_cast<char*>(Arg.c_str()));
    }
    Argv.push_back(nullptr);

    FDescriptors Fds;
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0)
    {
        return {0, errno};
    }
    Fds.ReadFd = MoveAboveStandardStreams(Pipe[0]);
    Fds.WriteFd = MoveAboveStandardStreams(Pipe[1]);
    if (Request.bDetached)
    {
        Fds.NullFd = MoveAboveStandardStreams(open("/dev/null", O_RDWR | O_CLOEXEC));
    }
    if (Fds.ReadFd < 0 || Fds.WriteFd < 0 || (Request.bDetached && Fds.NullFd < 0))
    {
        return {0, EMFILE};
    }

    FPrepared P;
    P.ExecPath = ExecPath.c_str();
    P.Argv = Argv.data();
    P.WorkingDirectory = Request.WorkingDirectory.empty() ? nullptr : Request.WorkingDirectory.c_str();
    P.bDetached = Request.bDetached;
    P.NullFd = Fds.NullFd;
    P.ReportFd = Fds.WriteFd;
    P.HighestFd = HighestPossibleFd();
    if (Request.NiceIncrement != 0)
    {
        errno = 0;
        const int Current = getpriority(PRIO_PROCESS, 0);
        if (errno == 0)
        {
            P.bSetPriority = true;
            P.Priority = std::max(-20, std::min(19, Current + Request.NiceIncrement));
        }
    }

    // No handler of the launcher may run in the forked processes before exec resets them.
    sigset_t All;
    sigset_t Previous;
    sigfillset(&All);
    pthread_sigmask(SIG_SETMASK, &All, &Previous);
    const pid_t Intermediate = fork();
    if (Intermediate == 0)
    {
        RunIntermediate(P);
    }
    const int ForkError = errno;
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
    if (Intermediate < 0)
    {
        return {0, ForkError};
    }

    close(Fds.WriteFd);
    Fds.WriteFd = -1;
    // The intermediate exits right after its fork; a launcher that ignores SIGCHLD has it reaped
    // already (ECHILD), which is just as good.
    while (waitpid(Intermediate, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    // End of file comes when the program has exec'd (close-on-exec) or died trying.
    FSpawnResult Result{0, ECHILD};
    bool bStarted = false;
    bool bFailed = false;
    FStartMessage Message;
    size_t Have = 0;
    for (;;)
    {
        const ssize_t Got = read(Fds.ReadFd, reinterpret_cast<char*>(&Message) + Have, sizeof Message - Have);
        if (Got < 0 && errno == EINTR)
        {
            continue;
        }
        if (Got <= 0)
        {
            break;
        }
        Have += static_cast<size_t>(Got);
        if (Have < sizeof Message)
        {
            continue;
        }
        Have = 0;
        if (Message.Kind == MessageStarted && Message.Value > 0)
        {
            bStarted = true;
            Result.ProcessId = Message.Value;
        }
        else if (Message.Kind == MessageFailed && !bFailed)
        {
            bFailed = true;
            Result.Error = Message.Value;
        }
    }
    if (bFailed || !bStarted)
    {
        Result.ProcessId = 0;
        return Result;
    }
    Result.Error = 0;
    return Result;
}
} // namespace PlatformSpawn
