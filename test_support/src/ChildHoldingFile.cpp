#include "TestSupport/ChildHoldingFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

FChildHoldingFile::FChildHoldingFile(const std::string& Path, EMode Mode)
{
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // As descriptor 3, which the program does not touch; opened before exec, so once posix_spawn has
    // returned the file is open in the child.
    posix_spawn_file_actions_addopen(&Actions, 3, Path.c_str(),
                                     Mode == EMode::Read ? O_RDONLY : O_WRONLY | O_APPEND, 0);
    char Program[] = "sleep";
    char Seconds[] = "600";
    char* Argv[] = {Program, Seconds, nullptr};
    pid_t Child = -1;
    if (posix_spawnp(&Child, Program, &Actions, nullptr, Argv, environ) == 0)
    {
        Pid = Child;
    }
    posix_spawn_file_actions_destroy(&Actions);
}

FChildHoldingFile::~FChildHoldingFile()
{
    if (Pid > 0)
    {
        ::kill(Pid, SIGKILL);
        int Status = 0;
        while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR)
        {
        }
    }
}
