/*
 * Runs real child processes through UnixSystem and checks what comes back: shared memory, exit
 * status, and the errno and call name of failures.
 */
#include "Unix/UnixProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace
{
// The child writes this and the parent reads it without a lock, relying on the clone call
// returning only after the child has exited.
struct FShared
{
    pid_t SeenPid = 0;
    int Value = 0;
};

int WriteIntoSharedMemory(void* Arg)
{
    auto* Shared = static_cast<FShared*>(Arg);
    Shared->SeenPid = ::getpid();
    Shared->Value = 42;
    // Becomes the child's exit status, read back through WEXITSTATUS.
    return 7;
}
} // namespace

TEST(UnixProcessTest, ACloneSharingMemoryHasWrittenAndExitedWhenTheCallReturns)
{
    FShared Shared;
    alignas(16) char Stack[16 * 1024];
    // The stack grows downwards, so its end is passed; the alignment and size keep that end on a
    // 16-byte boundary.
    const TSysResult<pid_t> Child =
        UnixSystem::CloneSharingMemory(&WriteIntoSharedMemory, &Shared, Stack + sizeof Stack);
    ASSERT_TRUE(Child);
    EXPECT_EQ(Shared.Value, 42);
    EXPECT_EQ(Shared.SeenPid, *Child);
    const TSysResult<int> Status = UnixSystem::WaitForChild(*Child);
    ASSERT_TRUE(Status);
    EXPECT_TRUE(WIFEXITED(*Status));
    EXPECT_EQ(WEXITSTATUS(*Status), 7);
}

TEST(UnixProcessTest, FailuresKeepTheErrnoAndTheCallsName)
{
    char Arg0[] = "missing";
    char* Argv[] = {Arg0, nullptr};
    const TSysResult<pid_t> Spawned = UnixSystem::Spawn("/nonexistent/missing", nullptr, nullptr, Argv);
    ASSERT_FALSE(Spawned);
    EXPECT_EQ(Spawned.Errno(), ENOENT);
    EXPECT_STREQ(Spawned.Error().Call, "posix_spawn");

    // Our own process is not our child, so there is nothing to wait for.
    const TSysResult<int> NoChild = UnixSystem::WaitForChild(::getpid());
    EXPECT_EQ(NoChild.Errno(), ECHILD);
    EXPECT_STREQ(NoChild.Error().Call, "waitpid");

    // A process group leader cannot lead a new session; the test runner may have made us one.
    if (::getpgrp() == ::getpid())
    {
        const TSysResult<void> Session = UnixSystem::CreateSession();
        EXPECT_EQ(Session.Errno(), EPERM);
        EXPECT_STREQ(Session.Error().Call, "setsid");
    }
}
