/*
 * Runs a child program to its end, with stdin on /dev/null, and collects its stdout, stderr and
 * exit status; a second helper cuts such text into lines. The child writes into two pipes, which
 * one poll loop drains before waitpid reaps it. If the pipes or the spawn fail, the caller gets
 * the result as it was constructed.
 */
#include "TestSupport/RunProcess.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

FProcessResult RunProcess(const std::string& Program, const std::vector<std::string>& Args)
{
    FProcessResult Result;
    int Out[2];
    int Err[2];
    if (pipe2(Out, O_CLOEXEC) != 0 || pipe2(Err, O_CLOEXEC) != 0)
    {
        return Result;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // dup2 clears close-on-exec on the copy, so the child keeps 1 and 2 while the O_CLOEXEC pipe
    // ends close at exec.
    posix_spawn_file_actions_adddup2(&Actions, Out[1], 1);
    posix_spawn_file_actions_adddup2(&Actions, Err[1], 2);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& Arg : Args)
    {
        Argv.push_back(const_cast<char*>(Arg.c_str()));
    }
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    const int SpawnError = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // While the parent holds a write end, its pipe never reaches end of file and the loop below
    // would not finish.
    close(Out[1]);
    close(Err[1]);
    if (SpawnError == 0)
    {
        // Both pipes are polled together: read in turn, a child blocked on a full stderr pipe
        // would never close stdout.
        pollfd Fds[2] = {{Out[0], POLLIN, 0}, {Err[0], POLLIN, 0}};
        std::string* Targets[2] = {&Result.Stdout, &Result.Stderr};
        int Open = 2;
        while (Open > 0)
        {
            if (poll(Fds, 2, -1) < 0 && errno != EINTR)
            {
                break;
            }
            for (int Index = 0; Index < 2; ++Index)
            {
                if (Fds[Index].fd >= 0 && (Fds[Index].revents & (POLLIN | POLLHUP)) != 0)
                {
                    char Buffer[4096];
                    const ssize_t Read = read(Fds[Index].fd, Buffer, sizeof(Buffer));
                    if (Read > 0)
                    {
                        Targets[Index]->append(Buffer, static_cast<size_t>(Read));
                    }
                    else
                    {
                        // poll skips an entry whose descriptor is negative.
                        Fds[Index].fd = -1;
                        --Open;
                    }
                }
            }
        }
        int Status = 0;
        waitpid(Pid, &Status, 0);
        // A child killed by signal 9 yields 128 + 9 = 137, as in a shell.
        Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    }
    close(Out[0]);
    close(Err[0]);
    return Result;
}

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        if (End == std::string::npos)
        {
            End = Text.size();
        }
        Lines.push_back(Text.substr(Start, End - Start));
        // "a\n\nb\n" gives "a", "" and "b": the final newline adds no empty line.
        Start = End + 1;
    }
    return Lines;
}
