#pragma once

// The probe: a program for the tests to start, which records how it was started (arguments, session,
// descriptors) so that a test can see what a started program really got.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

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
