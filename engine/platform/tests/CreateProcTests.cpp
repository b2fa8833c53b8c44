/*
 * Starts real programs through CreateProc and checks what they saw. Most tests copy the probe into
 * a temporary folder, start it, and compare the record it leaves beside itself with this process's
 * own session, streams and directory. Tests that need a program still running use sleep, read its
 * /proc entry and kill it. After each test the fixture checks that no start left a zombie child.
 */
#include "Containers/StringConv.h"
#include "HAL/PlatformProcess.h"
#include "TestSupport/ChildProcesses.h"
#include "TestSupport/ProbeRecord.h"
#include "TestSupport/ScopedEnvironment.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// The call the launcher makes for a plain start: detached, no arguments, nothing else asked for.
FProcHandle StartPlain(const std::string& Path, uint32* OutPid = nullptr)
{
    // The temporary made by Text lives until the end of this full expression, so the pointer stays
    // valid for the whole call.
    return FPlatformProcess::CreateProc(*Text(Path), TEXT(""), true, false, false, OutPid, 0, nullptr,
                                        nullptr);
}

// What this process's descriptor Fd is, in the probe's words.
std::string OwnStream(int Fd)
{
    // Reading the link of a closed descriptor fails, and that error becomes the word "closed"
    // instead of an exception.
    std::error_code Error;
    const std::filesystem::path Target =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Fd), Error);
    return Error ? std::string("closed") : Target.string();
}

// A pipe held open without close-on-exec, as careless launcher code might leave one; kept above the
// standard streams even when those are closed (as under CI without standard input).
struct FLeakyPipe
{
    // -1 marks an end that was not opened; closing it in the destructor merely fails.
    int Fds[2] = {-1, -1};
    FLeakyPipe()
    {
        int Raw[2];
        if (pipe(Raw) == 0)
        {
            for (int I = 0; I < 2; ++I)
            {
                // F_DUPFD takes the lowest free descriptor from 10 up and leaves close-on-exec
                // off. If standard input is closed, pipe may return 0 as an end; the copy moves it
                // out of the 0 to 2 range before the raw one is closed.
                Fds[I] = fcntl(Raw[I], F_DUPFD, 10);
                close(Raw[I]);
            }
        }
    }
    ~FLeakyPipe()
    {
        close(Fds[0]);
        close(Fds[1]);
    }
    bool IsOpen() const { return Fds[0] >= 0 && Fds[1] >= 0; }
};

class CreateProcTest : public testing::Test
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(ZombieChildren().empty()) << "a started process was left as a zombie";
    }

    FTempFolder Temp{"platform-test"};
};
} // namespace

TEST_F(CreateProcTest, StartsAProgramWhosePathHasBlanksWithNoArguments)
{
    // Both the folder and the file name hold a blank, so a path split at blanks would show up as a
    // missing program or extra arguments.
    const std::string Probe = CopyProbe(Temp.MakeDir("folder with blanks"), "the probe");
    uint32 Pid = 0;
    FProcHandle Handle = StartPlain(Probe, &Pid);
    ASSERT_TRUE(Handle.IsValid());
    EXPECT_EQ(Handle.GetProcessId(), Pid);
    // Closing the handle only gives it up: the record is awaited afterwards, so the program must
    // run on without it.
    FPlatformProcess::CloseProc(Handle);
    EXPECT_FALSE(Handle.IsValid());

    const std::optional<FProbeRecord> Record = WaitForProbeRecord(Probe);
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->Argv, std::vector<std::string>{Probe});
    // The reported id has to be that of the program itself, not of some process in between that
    // helped to start it.
    EXPECT_EQ(static_cast<uint32>(Record->Pid), Pid);
}

TEST_F(CreateProcTest, DetachedProgramHasItsOwnSessionNullStreamsAndNoInheritedDescriptor)
{
    // Held open across the start, so that the empty ExtraFds below proves that descriptors are not
    // passed on.
    const FLeakyPipe Leaky;
    ASSERT_TRUE(Leaky.IsOpen());
    const std::string Probe = CopyProbe(Temp.Root(), "probe");
    FProcHandle Handle = StartPlain(Probe);
    ASSERT_TRUE(Handle.IsValid());
    FPlatformProcess::CloseProc(Handle);

    const std::optional<FProbeRecord> Record = WaitForProbeRecord(Probe);
    ASSERT_TRUE(Record);
    EXPECT_NE(Record->SessionId, getsid(0));
    EXPECT_NE(Record->GroupId, getpgrp());
    EXPECT_NE(Record->ParentPid, getpid()) << "the program must not be a child of the launcher";
    for (const std::string& Stream : Record->StdStreams)
    {
        EXPECT_EQ(Stream, "/dev/null");
    }
    EXPECT_EQ(Record->ExtraFds, "");
    // A null working directory means that the program starts in the caller's.
    EXPECT_EQ(Record->Cwd, CurrentDirectory());
    WaitUntilEnded(Record->Pid);
}

TEST_F(CreateProcTest, AttachedProgramKeepsSessionAndStreamsButNoOtherDescriptor)
{
    const FLeakyPipe Leaky;
    ASSERT_TRUE(Leaky.IsOpen());
    const std::string Probe = CopyProbe(Temp.Root(), "probe");
    FProcHandle Handle = FPlatformProcess::CreateProc(*Text(Probe), nullptr, false, false, false, nullptr, 0,
                                                      nullptr, nullptr);
    ASSERT_TRUE(Handle.IsValid());

    const std::optional<FProbeRecord> Record = WaitForProbeRecord(Probe);
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->SessionId, getsid(0));
    // Even an attached program is not a direct child, so the launcher never has to reap it.
    EXPECT_NE(Record->ParentPid, getpid());
    for (int Fd = 0; Fd <= 2; ++Fd)
    {
        // OwnStream is evaluated here, in the test process, so this compares the inherited streams
        // with the originals, closed ones included.
        EXPECT_EQ(Record->StdStreams[Fd], OwnStream(Fd));
    }
    EXPECT_EQ(Record->ExtraFds, "");
    WaitUntilEnded(Record->Pid);
}

TEST_F(CreateProcTest, SplitsParametersAndResolvesTheProgramBeforeEnteringTheWorkingDirectory)
{
    CopyProbe(Temp.MakeDir("bin"), "probe");
    const std::string Work = Temp.MakeDir("work");
    // The relative path bin/probe exists only from this folder. Looked up after the change to
    // work, it would mean work/bin/probe, which does not exist.
    FScopedCurrentDirectory InTemp(Temp.Root());

    FProcHandle Handle =
        FPlatformProcess::CreateProc(TEXT("bin/probe"), TEXT(R"(one "two three" fo\"ur $(id))"), true, false,
                                     false, nullptr, 0, *Text(Work), nullptr);
    ASSERT_TRUE(Handle.IsValid());
    const std::optional<FProbeRecord> Record = WaitForProbeRecord(Temp.Root() + "/bin/probe");
    ASSERT_TRUE(Record);
    // The first argument stays the path as given, not made absolute. The escaped quote in fo\"ur
    // becomes a plain quote, and $(id) arrives as text because no shell expands it.
    EXPECT_EQ(Record->Argv, (std::vector<std::string>{"bin/probe", "one", "two three", "fo\"ur", "$(id)"}));
    EXPECT_EQ(Record->Cwd, Work);
}

TEST_F(CreateProcTest, ReturnsWhileTheProgramRuns)
{
    uint32 Pid = 0;
    FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("/bin/sleep"), TEXT("30"), true, false, false,
                                                      &Pid, 0, nullptr, nullptr);
    ASSERT_TRUE(Handle.IsValid());
    FPlatformProcess::CloseProc(Handle);
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string PidText, Name, State;
    pid_t Parent = 0;
    // The stat line begins with id, name in parentheses, state and parent. Reading by blanks works
    // because the name sleep has none; had the process gone, Name would stay empty and fail the
    // check.
    Stat >> PidText >> Name >> State >> Parent;
    EXPECT_EQ(Name, "(sleep)");
    EXPECT_EQ(State.find_first_of("ZX"), std::string::npos);
    EXPECT_NE(Parent, getpid());
    // Otherwise the sleep would outlive the test by up to 30 seconds.
    kill(static_cast<pid_t>(Pid), SIGKILL);
}

TEST_F(CreateProcTest, GivesAnInvalidHandleWhenNoProgramCanBeStarted)
{
    const std::string Probe = CopyProbe(Temp.Root(), "probe");
    const std::string Text644 = Utf8(Temp.Write("notes.txt", "just text\n", 0644));
    const std::string Text755 = Utf8(Temp.Write("notes.sh", "no interpreter line\n", 0755));
    const std::string Folder = Temp.MakeDir("folder");
    // Makes sure that the mode took effect; on a file system that ignores modes, the case without
    // execute bit would not test what it says.
    ASSERT_EQ(std::filesystem::status(Text644).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none);

    struct FCase
    {
        const char* What;
        std::string Path;
        std::string WorkingDirectory;
        bool bWithPipe;
    };
    const FCase Cases[] = {
        {"missing file", Temp.Root() + "/missing", "", false},
        {"folder", Folder, "", false},
        {"text file without execute bit", Text644, "", false},
        {"executable text that is no program", Text755, "", false},
        {"empty path", "", "", false},
        {"working directory that does not exist", Probe, Temp.Root() + "/nowhere", false},
        {"pipe asked for", Probe, "", true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        int Pipe = -1;
        // A nonzero start value, so that the check for 0 proves that a failed call clears the id.
        uint32 Pid = 12345;
        FProcHandle Handle =
            FPlatformProcess::CreateProc(*Text(Case.Path), TEXT(""), true, false, false, &Pid, 0,
                                         *Text(Case.WorkingDirectory), Case.bWithPipe ? &Pipe : nullptr);
        EXPECT_FALSE(Handle.IsValid());
        EXPECT_EQ(Pid, 0u);
        // Matters for the last two cases, where the probe itself could run and only the other
        // arguments are unacceptable.
        EXPECT_FALSE(ProbeRecordExists(Probe)) << "the probe ran";
    }
    EXPECT_FALSE(
        FPlatformProcess::CreateProc(nullptr, nullptr, true, false, false, nullptr, 0, nullptr, nullptr)
            .IsValid());
}

TEST_F(CreateProcTest, StartsTheProgramWithTheNiceValueOfItsPriority)
{
    // getpriority may rightly return -1, so only errno, cleared beforehand, tells an error from a
    // nice value.
    errno = 0;
    const int Own = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    struct FCase
    {
        int32 PriorityModifier;
        int Increment;
    };
    // Lowest and below normal; raising the priority needs a privilege the tests may not have.
    for (const FCase Case : {FCase{-2, 15}, FCase{-1, 5}, FCase{0, 0}})
    {
        SCOPED_TRACE(Case.PriorityModifier);
        uint32 Pid = 0;
        FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("/bin/sleep"), TEXT("30"), true, false, false,
                                                          &Pid, Case.PriorityModifier, nullptr, nullptr);
        ASSERT_TRUE(Handle.IsValid());
        FPlatformProcess::CloseProc(Handle);
        // Field 19 of /proc/PID/stat; the name before it, in parentheses, holds no blank here.
        std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
        std::string Field;
        // Each read overwrites Field, so after 19 rounds it holds the nice value. It is read right
        // after the start, so the value must be in place once CreateProc returns.
        for (int Index = 1; Index <= 19 && Stat >> Field; ++Index)
        {
        }
        // The increment adds to the launcher's own nice value and stops at 19: from 0, modifier -2
        // gives 15; from 10, it would give 25 and so ends at 19.
        EXPECT_EQ(Field, std::to_string(std::min(19, Own + Case.Increment)));
        kill(static_cast<pid_t>(Pid), SIGKILL);
    }
}
