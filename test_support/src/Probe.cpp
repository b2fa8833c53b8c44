// A program for the tests to start. It writes how it was started to "<its own path>.record": process,
// parent, session and group, working directory, what its standard streams are, which other
// descriptors it holds and its arguments. Every value is length-prefixed ("key <length>\n<bytes>\n"),
// so blanks and line breaks in arguments survive. The record appears whole (written aside, then
// renamed), so a reader never sees half of it.

#include <climits>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace
{
std::string Link(const std::string& Path)
{
    char Target[PATH_MAX];
    const ssize_t Got = readlink(Path.c_str(), Target, sizeof Target);
    return Got < 0 ? std::string("closed") : std::string(Target, static_cast<size_t>(Got));
}

std::string ExtraDescriptors()
{
    std::string List;
    DIR* Dir = opendir("/proc/self/fd");
    if (Dir == nullptr)
    {
        return "unreadable";
    }
    const int Own = dirfd(Dir);
    while (const dirent* Entry = readdir(Dir))
    {
        const std::string Name = Entry->d_name;
        if (Name == "." || Name == ".." || std::stoi(Name) <= 2 || std::stoi(Name) == Own)
        {
            continue;
        }
        List += List.empty() ? "" : " ";
        List += Name + "=" + Link("/proc/self/fd/" + Name);
    }
    closedir(Dir);
    return List;
}
} // namespace

int main(int argc, char** argv)
{
    std::string Body;
    auto Put = [&Body](std::string_view Key, std::string_view Value)
    {
        Body.append(Key).append(" ").append(std::to_string(Value.size())).append("\n");
        Body.append(Value).append("\n");
    };

    // Looked at first, before this program opens anything itself.
    const std::string Extra = ExtraDescriptors();
    Put("pid", std::to_string(getpid()));
    Put("ppid", std::to_string(getppid()));
    Put("sid", std::to_string(getsid(0)));
    Put("pgid", std::to_string(getpgrp()));
    char Cwd[PATH_MAX];
    Put("cwd", getcwd(Cwd, sizeof Cwd) != nullptr ? Cwd : "");
    Put("fd0", Link("/proc/self/fd/0"));
    Put("fd1", Link("/proc/self/fd/1"));
    Put("fd2", Link("/proc/self/fd/2"));
    Put("extra_fds", Extra);
    for (int I = 0; I < argc; ++I)
    {
        Put("arg", argv[I]);
    }

    const std::string Self = Link("/proc/self/exe");
    const std::string Record = Self + ".record";
    const std::string Partial = Record + ".partial";
    FILE* Out = std::fopen(Partial.c_str(), "wb");
    if (Out == nullptr)
    {
        return 2;
    }
    const bool bWritten = std::fwrite(Body.data(), 1, Body.size(), Out) == Body.size();
    if (std::fclose(Out) != 0 || !bWritten || std::rename(Partial.c_str(), Record.c_str()) != 0)
    {
        return 3;
    }
    return 0;
}
