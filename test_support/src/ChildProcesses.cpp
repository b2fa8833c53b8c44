/*
 * Reads process states out of /proc, to wait for one process to end and to list the ended children
 * that the calling process has not yet reaped. Both go through one parser of the stat line, which
 * answers false when the line is unreadable or too short.
 */
#include "TestSupport/ChildProcesses.h"

#include "TestSupport/PollUntil.h"
#include "TestSupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// State and parent from /proc/<pid>/stat; the command name in parentheses may hold anything.
bool ReadStat(const std::string& StatPath, char& State, pid_t& Parent)
{
    const std::string Text = ReadBytes(StatPath);
    const size_t Close = Text.rfind(')');
    if (Close == std::string::npos || Close + 4 >= Text.size())
    {
        return false;
    }
    // Skips the parenthesis and the blank after it: from "12 (sleep) S 1 ..." the stream gets "S 1
    // ...", state first, then parent.
    std::istringstream Rest(Text.substr(Close + 2));
    return static_cast<bool>(Rest >> State >> Parent);
}
} // namespace

void WaitUntilEnded(pid_t Pid)
{
    const std::string StatPath = "/proc/" + std::to_string(Pid) + "/stat";
    char State = 0;
    pid_t Parent = 0;
    // An unreadable stat file counts as ended, because the entry vanishes once a process is
    // reaped. A zombie counts too, so the parent need not have waited for it.
    const bool Ended =
        PollUntil([&] { return !ReadStat(StatPath, State, Parent) || State == 'Z' || State == 'X'; });
    if (!Ended)
    {
        ADD_FAILURE() << "process " << Pid << " still runs";
    }
}

std::vector<pid_t> ZombieChildren()
{
    std::vector<pid_t> Zombies;
    for (const fs::directory_entry& Entry : fs::directory_iterator("/proc"))
    {
        const std::string Name = Entry.path().filename();
        if (Name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        char State = 0;
        pid_t Parent = 0;
        // A process may vanish between the listing and this read; ReadStat then answers false and
        // the entry is passed over.
        if (ReadStat(Entry.path() / "stat", State, Parent) && Parent == getpid() && State == 'Z')
        {
            Zombies.push_back(std::stoi(Name));
        }
    }
    return Zombies;
}
