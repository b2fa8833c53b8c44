/*
 * Decides whether a path can be run, searches PATH for a named program and turns relative paths
 * into full ones. The search builds one candidate per absolute directory and returns the first
 * that passes the executable check.
 */
#include "Unix/ExecutableLookup.h"

#include "Unix/UnixSystem.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace PlatformSpawn
{
bool IsExecutableFile(const std::string& Path)
{
    if (Path.empty())
    {
        return false;
    }
    const int Here = UnixSystem::CurrentDirectory();
    const TSysResult<FFileStatus> Status = UnixSystem::StatAt(Here, Path.c_str(), ESymlinks::Follow);
    // Execute for owner, group or others: mode 0755 passes, while 0644 & 0111 is 0 and fails.
    constexpr uint32 AnyExecuteBit = 0111;
    return Status && Status->IsRegular() && (Status->Mode & AnyExecuteBit) != 0 &&
           UnixSystem::AccessAt(Here, Path.c_str(), X_OK).IsOk();
}

std::optional<std::string> FindProgramOnPath(const std::string& Name)
{
    const char* Env = std::getenv("PATH");
    // The default list applies when PATH is unset; a PATH that is set but empty finds nothing.
    std::string_view Dirs = Env != nullptr ? Env : "/usr/local/bin:/usr/bin:/bin";
    while (!Dirs.empty())
    {
        const size_t Colon = Dirs.find(':');
        const std::string_view Dir = Dirs.substr(0, Colon);
        Dirs = Colon == std::string_view::npos ? std::string_view() : Dirs.substr(Colon + 1);
        if (Dir.empty() || Dir[0] != '/')
        {
            continue;
        }
        std::string Candidate(Dir);
        Candidate += '/';
        Candidate += Name;
        if (IsExecutableFile(Candidate))
        {
            return Candidate;
        }
    }
    return std::nullopt;
}

std::string MakeAbsolute(const std::string& Path)
{
    if (!Path.empty() && Path[0] == '/')
    {
        return Path;
    }
    const TSysResult<std::string> Cwd = UnixSystem::GetWorkingDirectory();
    if (!Cwd)
    {
        // The prefix keeps a name such as -x from reading as an option even when the directory is
        // unknown.
        return "./" + Path;
    }
    return *Cwd + "/" + Path;
}
} // namespace PlatformSpawn
