#include "Unix/ExecutableLookup.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformSpawn
{
bool IsExecutableFile(const std::string& Path)
{
    struct stat Info = {};
    return !Path.empty() && stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) &&
           (Info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 && access(Path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindProgramOnPath(const std::string& Name)
{
    const char* Env = std::getenv("PATH");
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
    char Cwd[PATH_MAX];
    if (getcwd(Cwd, sizeof Cwd) == nullptr)
    {
        return "./" + Path;
    }
    return std::string(Cwd) + "/" + Path;
}
} // namespace PlatformSpawn
