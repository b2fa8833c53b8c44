#include "Unix/ProcessSpawn.h"

#include "Unix/UnixProcess.h"
#include "Unix/UnixSystem.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>

namespace PlatformSpawn
{
namespace
{
// The file actions and attributes of one start: the program's standard streams, no descriptor of the
// launcher above them, its directory, and a clean signal state. Built before the intermediate process
// exists, since that one may only make system calls.
class FSpawnPlan
{
public:
    FSpawnPlan()
    {
        bActionsMade = posix_spawn_file_actions_init(&Actions) == 0;
        bAttributesMade = posix_spawnattr_init(&Attributes) == 0;
        Error = bActionsMade && bAttributesMade ? 0 : ENOMEM;
    }
    ~FSpawnPlan()
    {
        if (bActionsMade)
        {
            posix_spawn_file_actions_destroy(&Actions);
        }
        if (bAttributesMade)
        {
            posix_spawnattr_destroy(&Attributes);
        }
    }
    FSpawnPlan(const FSpawnPlan&) = delete;
    FSpawnPlan& operator=(const FSpawnPlan&) = delete;

    // Keeps the first failure; the start is refused with it.
    void Check(int Result)
    {
        if (Error == 0)
        {
            Error = Result;
        }
    }

    int Error = 0;
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;

private:
    bool bActionsMade = false;
    bool bAttributesMade = false;
};

// What the intermediate process needs and what it reports; it shares the launcher's memory.
struct FIntermediate
{
    const char* ExecPath = nullptr;
    char* const* Argv = nullptr;
    const FSpawnPlan* Plan = nullptr;
    bool bDetached = true;
    bool bSetPriority = false;
    int Priority = 0;
    pid_t ProgramId = 0;
    int Error = 0;
};

// Leads the new session (when detached) and starts the program, so that the program is neither the
// launcher's child nor a session leader that could take a terminal; then exits, which hands the
// program to the system's reaper. The program inherits the nice value set here.
int RunIntermediate(void* Arg)
{
    auto* State = static_cast<FIntermediate*>(Arg);
    if (State->bDetached)
    {
        if (const TSysResult<void> Session = UnixSystem::CreateSession(); !Session)
        {
            State->Error = Session.Errno();
            return 1;
        }
    }
    if (State->bSetPriority)
    {
        (void)UnixSystem::SetPriority(State->Priority); // a refused priority is not a failed start
    }
    const TSysResult<pid_t> Program =
        UnixSystem::Spawn(State->ExecPath, &State->Plan->Actions, &State->Plan->Attributes, State->Argv);
    State->ProgramId = Program ? *Program : 0;
    State->Error = Program.Errno();
    return 0;
}

// Room for the intermediate's calls down to the clone inside posix_spawn, which brings its own stack.
constexpr size_t IntermediateStackBytes = 64 * 1024;

bool HasNul(const std::string& Text)
{
    return Text.find('\0') != std::string::npos;
}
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
        const TSysResult<std::string> Cwd = UnixSystem::GetWorkingDirectory();
        if (!Cwd)
        {
            return {0, Cwd.Errno()};
        }
        ExecPath = *Cwd + "/" + ExecPath;
    }

    std::vector<char*> Argv;
    Argv.reserve(Request.Argv.size() + 1);
    for (const std::string& Arg : Request.Argv)
    {
        Argv.push_back(const_cast<char*>(Arg.c_str()));
    }
    Argv.push_back(nullptr);

    FSpawnPlan Plan;
    if (Request.bDetached)
    {
        Plan.Check(posix_spawn_file_actions_addopen(&Plan.Actions, 0, "/dev/null", O_RDWR, 0));
        Plan.Check(posix_spawn_file_actions_adddup2(&Plan.Actions, 0, 1));
        Plan.Check(posix_spawn_file_actions_adddup2(&Plan.Actions, 0, 2));
    }
    // Whatever the launcher left open without close-on-exec stays with the launcher.
    Plan.Check(posix_spawn_file_actions_addclosefrom_np(&Plan.Actions, 3));
    if (!Request.WorkingDirectory.empty())
    {
        Plan.Check(posix_spawn_file_actions_addchdir_np(&Plan.Actions, Request.WorkingDirectory.c_str()));
    }
    sigset_t Empty;
    sigset_t All;
    sigemptyset(&Empty);
    sigfillset(&All);
    Plan.Check(posix_spawnattr_setsigmask(&Plan.Attributes, &Empty));
    Plan.Check(posix_spawnattr_setsigdefault(&Plan.Attributes, &All));
    Plan.Check(posix_spawnattr_setflags(&Plan.Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    if (Plan.Error != 0)
    {
        return {0, Plan.Error};
    }

    FIntermediate State;
    State.ExecPath = ExecPath.c_str();
    State.Argv = Argv.data();
    State.Plan = &Plan;
    State.bDetached = Request.bDetached;
    if (Request.NiceIncrement != 0)
    {
        if (const TSysResult<int> Current = UnixSystem::GetPriority())
        {
            State.bSetPriority = true;
            State.Priority = std::clamp(*Current + Request.NiceIncrement, -20, 19);
        }
    }

    // No handler of the launcher may run in the intermediate, on memory it shares with the launcher.
    sigset_t Previous;
    if (const TSysResult<void> Masked = UnixSystem::SetSignalMask(All, &Previous); !Masked)
    {
        return {0, Masked.Errno()};
    }
    // The intermediate's stack lies in this frame, which stays untouched while the launcher waits.
    alignas(16) char Stack[IntermediateStackBytes];
    const TSysResult<pid_t> Intermediate =
        UnixSystem::CloneSharingMemory(&RunIntermediate, &State, Stack + sizeof Stack);
    (void)UnixSystem::SetSignalMask(Previous, nullptr);
    if (!Intermediate)
    {
        return {0, Intermediate.Errno()};
    }
    // The intermediate has already exited: this reaps it at once. A launcher that ignores SIGCHLD has
    // it reaped already (ECHILD), which is just as good.
    (void)UnixSystem::WaitForChild(*Intermediate);

    if (State.ProgramId <= 0)
    {
        return {0, State.Error != 0 ? State.Error : ECHILD};
    }
    return {State.ProgramId, 0};
}
} // namespace PlatformSpawn
