/*
 * Gives the tests their probe copies, temporary folders and scoped changes to environment and
 * current directory, and looks at processes through /proc. A probe copy writes its record next to
 * itself under the same name plus ".record", so the probe's path is the key by which tests wait
 * for, check and remove it. Waiting is done by polling against a steady clock deadline. The scoped
 * objects save the old state before changing it and restore it on destruction.
 */
#include "ProbeRecord.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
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

// A file that cannot be opened gives an empty string, which ReadStat relies on for processes that
// have gone.
std::string ReadWhole(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

// Splits "key <length>\n<bytes>\n" entries.
std::vector<std::pair<std::string, std::string>> ParseEntries(const std::string& Text)
{
    std::vector<std::pair<std::string, std::string>> Entries;
    size_t Pos = 0;
    while (Pos < Text.size())
    {
        const size_t Blank = Text.find(' ', Pos);
        const size_t LineEnd = Text.find('\n', Pos);
        // A header without a length ends the parsing; entries read so far are kept.
        if (Blank == std::string::npos || LineEnd == std::string::npos || Blank > LineEnd)
        {
            break;
        }
        const size_t Length = std::stoul(Text.substr(Blank + 1, LineEnd - Blank - 1));
        // The length decides where a value ends, so values may hold blanks and line breaks. For
        // "arg 3\na b\n", Blank is 3 and LineEnd is 5, the value is the 3 bytes from 6, and Pos
        // moves to 10, past the closing line break.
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
    fs::permissions(Target, fs::perms(0755));
    return Target;
}

bool ProbeRecordExists(const std::string& ProbePath)
{
    return fs::exists(ProbePath + ".record");
}

void RemoveProbeRecord(const std::string& ProbePath)
{
    // Needed before a probe is started again: WaitForProbeRecord would otherwise return at once
    // with the old record. A missing file is no error.
    fs::remove(ProbePath + ".record");
}

std::optional<FProbeRecord> WaitForProbeRecord(const std::string& ProbePath)
{
    const std::string RecordPath = ProbePath + ".record";
    const auto Deadline = std::chrono::steady_clock::now() + WaitLimit;
    while (!fs::exists(RecordPath))
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            return std::nullopt;
        }
        std::this_thread::sleep_for(PollStep);
    }
    // The file is read once, as soon as its name exists, so the record must be complete when it
    // appears.
    FProbeRecord Record;
    for (const auto& [Key, Value] : ParseEntries(ReadWhole(RecordPath)))
    {
        // Unknown keys are skipped and missing ones keep their defaults. The digit in fd0 to fd2
        // is the index, and repeated arg entries keep their order in Argv.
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

namespace
{
// State and parent from /proc/<pid>/stat; the command name in parentheses may hold anything.
bool ReadStat(const std::string& StatPath, char& State, pid_t& Parent)
{
    const std::string Text = ReadWhole(StatPath);
    // The last parenthesis ends the name even if the name holds one itself. In "7 (a b) S 1",
    // Close is 6, the state is at 8 and the parent starts at 10, which is why Close + 4 must lie
    // inside the text.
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
    // An unreadable stat file means that the process has gone, which counts as ended.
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
        // Only names made of digits are processes; /proc holds other entries too.
        if (Name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        char State = 0;
        pid_t Parent = 0;
        // A process may vanish between the listing and this read; ReadStat then returns false and
        // it is passed over.
        if (ReadStat(Entry.path() / "stat", State, Parent) && Parent == getpid() && State == 'Z')
        {
            Zombies.push_back(std::stoi(Name));
        }
    }
    return Zombies;
}

std::string CurrentDirectory()
{
    return fs::current_path();
}

FTempDir::FTempDir()
{
    // mkdtemp replaces the X characters in this buffer, so Pattern then holds the real path.
    std::string Pattern = (fs::temp_directory_path() / "platform-test-XXXXXX").string();
    if (mkdtemp(Pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "mkdtemp failed";
    }
    Root = Pattern;
}

FTempDir::~FTempDir()
{
    // With an error code remove_all reports failures without throwing, which a destructor must not
    // do.
    std::error_code Ignored;
    fs::remove_all(Root, Ignored);
}

std::string FTempDir::MakeDir(const std::string& Relative) const
{
    const std::string Dir = Root + "/" + Relative;
    fs::create_directories(Dir);
    return Dir;
}

std::string FTempDir::WriteFile(const std::string& Relative, const std::string& Text, unsigned Mode) const
{
    const std::string File = Root + "/" + Relative;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the mode is set. Setting the mode afterwards makes it independent of the umask.
    std::ofstream(File, std::ios::binary) << Text;
    fs::permissions(File, fs::perms(Mode));
    return File;
}

FScopedEnv::FScopedEnv(const char* InName, const std::string& Value) : Name(InName)
{
    if (const char* Old = std::getenv(InName))
    {
        // Copied, because setenv may invalidate the pointer that getenv returned.
        Previous = Old;
    }
    setenv(InName, Value.c_str(), 1);
}

FScopedEnv::~FScopedEnv()
{
    // A variable that was unset is removed again, not left as an empty one.
    if (Previous)
    {
        setenv(Name.c_str(), Previous->c_str(), 1);
    }
    else
    {
        unsetenv(Name.c_str());
    }
}

FScopedCurrentDirectory::FScopedCurrentDirectory(const std::string& Dir) : Previous(CurrentDirectory())
{
    fs::current_path(Dir);
}

FScopedCurrentDirectory::~FScopedCurrentDirectory()
{
    fs::current_path(Previous);
}
