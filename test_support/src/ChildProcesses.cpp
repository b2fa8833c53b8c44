#include "TestSupport/ChildProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr auto WaitLimit = std::chrono::seconds(10);
constexpr auto PollStep = std::chrono::milliseconds(5);

std::string ReadWhole(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}
} // namespace

namespace
{
// State and parent from /proc/<pid>/stat; the command name in parentheses may hold anything.
bool ReadStat(const std::string& StatPath, char& State, pid_t& Parent)
{
    const std::string Text = ReadWhole(StatPath);
    const size_t Close = Text.rfind(')');
    if (Close == std::string::npos || Close + 4 >= Text.size())
    {
        return false;
    }
    std::istringstream Rest(Text.substr(Close + 2));
    return static_cast<bool>(Rest >> State >> Parent);
}
} // namespace

void WaitUntilEnded(pid_t Pid)
{
    const std::string StatPath = "/proc/" + std::to_string(Pid) + "/stat";
    const auto Deadline = std::chrono::steady_clock::now() + WaitLimit;
    char State = 0;
    pid_t Parent = 0;
    while (ReadStat(StatPath, State, Parent) && State != 'Z' && State != 'X')
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            ADD_FAILURE() << "process " << Pid << " still runs";
            return;
        }
        std::this_thread::sleep_for(PollStep);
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
        if (ReadStat(Entry.path() / "stat", State, Parent) && Parent == getpid() && State == 'Z')
        {
            Zombies.push_back(std::stoi(Name));
        }
    }
    return Zombies;
}
