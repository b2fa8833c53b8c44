#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Shared test tools: the probe program's record, temporary folders, PATH overrides and a look at this
// test process's children.

struct FProbeRecord
{
    pid_t Pid = 0;
    pid_t ParentPid = 0;
    pid_t SessionId = 0;
    pid_t GroupId = 0;
    std::string Cwd;
    std::string StdStreams[3];
    std::string ExtraFds;
    std::vector<std::string> Argv;
};

// Copies the probe to Dir/Name, executable; returns the new path.
std::string CopyProbe(const std::string& Dir, const std::string& Name);

// The record the probe at ProbePath writes once started, waited for up to 10 s; nullopt if none came.
std::optional<FProbeRecord> WaitForProbeRecord(const std::string& ProbePath);
bool ProbeRecordExists(const std::string& ProbePath);
void RemoveProbeRecord(const std::string& ProbePath);

// Waits (up to 10 s) until the process has ended: gone, or a zombie awaiting its parent.
void WaitUntilEnded(pid_t Pid);

// Children of this test process that have ended and were never reaped.
std::vector<pid_t> ZombieChildren();

std::string CurrentDirectory();

class FTempDir
{
public:
    FTempDir();
    ~FTempDir();
    const std::string& Path() const { return Root; }
    // Creates (with parents) and returns Root/Relative.
    std::string MakeDir(const std::string& Relative) const;
    // Writes a file with the given mode bits set explicitly (root ignores them for access checks, exec
    // does not).
    std::string WriteFile(const std::string& Relative, const std::string& Text, unsigned Mode) const;

private:
    std::string Root;
};

// Sets an environment variable for its lifetime, then puts back what was there.
class FScopedEnv
{
public:
    FScopedEnv(const char* Name, const std::string& Value);
    ~FScopedEnv();

private:
    std::string Name;
    std::optional<std::string> Previous;
};

// Changes the current directory for its lifetime.
class FScopedCurrentDirectory
{
public:
    explicit FScopedCurrentDirectory(const std::string& Dir);
    ~FScopedCurrentDirectory();

private:
    std::string Previous;
};
