/*
 * Puts copies of the probe program where a test wants them and reads back the record that a
 * started copy leaves beside itself. The record's path is the copy's path plus ".record", so
 * copies with different paths keep separate records. Before starting the same copy again, remove
 * its record, or the wait finds the old one at once.
 */
#include "TestSupport/ProbeRecord.h"

#include "TestSupport/PollUntil.h"
#include "TestSupport/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Splits "key <length>\n<bytes>\n" entries.
std::vector<std::pair<std::string, std::string>> ParseEntries(const std::string& Text)
{
    std::vector<std::pair<std::string, std::string>> Entries;
    size_t Pos = 0;
    while (Pos < Text.size())
    {
        // The blank must come before the line end, or this is no entry header. Parsing then stops
        // and keeps the entries read so far.
        const size_t Blank = Text.find(' ', Pos);
        const size_t LineEnd = Text.find('\n', Pos);
        if (Blank == std::string::npos || LineEnd == std::string::npos || Blank > LineEnd)
        {
            break;
        }
        // The length decides where a value ends, not its content. For "arg 3\na b\n" the blank is
        // at 3 and the line end at 5, so the value is the three bytes from 6, "a b", and the next
        // entry starts at 5 + 1 + 3 + 1 = 10.
        const size_t Length = std::stoul(Text.substr(Blank + 1, LineEnd - Blank - 1));
        Entries.emplace_back(Text.substr(Pos, Blank - Pos), Text.substr(LineEnd + 1, Length));
        Pos = LineEnd + 1 + Length + 1;
    }
    return Entries;
}
} // namespace

std::string CopyProbe(const std::string& Dir, const std::string& Name)
{
    const std::string Target = Dir + "/" + Name;
    fs::copy_file(PLATFORM_PROBE_PATH, Target, fs::copy_options::overwrite_existing);
    // Set explicitly, so the copy can be executed whatever mode it was created with.
    fs::permissions(Target, fs::perms(0755));
    return Target;
}

bool ProbeRecordExists(const std::string& ProbePath)
{
    return fs::exists(ProbePath + ".record");
}

void RemoveProbeRecord(const std::string& ProbePath)
{
    fs::remove(ProbePath + ".record");
}

std::optional<FProbeRecord> WaitForProbeRecord(const std::string& ProbePath)
{
    const std::string RecordPath = ProbePath + ".record";
    // No record within the polling time gives nullopt, which the caller must tell from a record
    // with empty fields.
    if (!PollUntil([&] { return fs::exists(RecordPath); }))
    {
        return std::nullopt;
    }
    FProbeRecord Record;
    for (const auto& [Key, Value] : ParseEntries(ReadBytes(RecordPath)))
    {
        // The digit in the key picks the stream, so "fd2" fills StdStreams[2]. Repeated "arg"
        // entries append in order, program name first, and unknown keys are ignored.
        if (Key == "pid")
            Record.Pid = std::stoi(Value);
        else if (Key == "ppid")
            Record.ParentPid = std::stoi(Value);
        else if (Key == "sid")
            Record.SessionId = std::stoi(Value);
        else if (Key == "pgid")
            Record.GroupId = std::stoi(Value);
        else if (Key == "cwd")
            Record.Cwd = Value;
        else if (Key == "fd0" || Key == "fd1" || Key == "fd2")
            Record.StdStreams[Key[2] - '0'] = Value;
        else if (Key == "extra_fds")
            Record.ExtraFds = Value;
        else if (Key == "arg")
            Record.Argv.push_back(Value);
    }
    return Record;
}
