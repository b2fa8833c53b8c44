#pragma once

#include "CoreTypes.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Work spread over the machine's cores for the tree walks and tree deletes, which would otherwise spend
// the calling thread's time waiting for one system call after another.
namespace ParallelWork
{
// How many threads share one piece of work: the machine's cores, at most 16.
inline int WorkerCount()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

// Runs Work(WorkerIndex) on the calling thread (index 0) and on WorkerCount() - 1 more threads, and
// returns when all have returned. A thread that cannot be started leaves its share to the others.
template <typename WorkType>
void RunWorkers(WorkType&& Work)
{
    std::vector<std::thread> Threads;
    for (int Index = 1; Index < WorkerCount(); ++Index)
    {
        try
        {
            Threads.emplace_back([&Work, Index] { Work(Index); });
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    Work(0);
    for (std::thread& Thread : Threads)
    {
        Thread.join();
    }
}

// Tasks waiting for a worker, last in first out, so that a walk goes deep first and only the folders on
// the paths being worked on hold descriptors. A task may push more; the work is done when nothing
// waits and every popped task has been marked finished.
template <typename TaskType>
class TWorkStack
{
public:
    explicit TWorkStack(TaskType First) { Tasks.push_back(std::move(First)); }

    void Push(TaskType Task)
    {
        {
            std::lock_guard Lock(Mutex);
            Tasks.push_back(std::move(Task));
            ++Unfinished;
        }
        Ready.notify_one();
    }

    // Waits for a task; false once all the work is done.
    bool Pop(TaskType& Out)
    {
        std::unique_lock Lock(Mutex);
        Ready.wait(Lock, [this] { return !Tasks.empty() || Unfinished == 0; });
        if (Tasks.empty())
        {
            return false;
        }
        Out = std::move(Tasks.back());
        Tasks.pop_back();
        return true;
    }

    // Whether every task has finished and none waits.
    bool IsDone()
    {
        std::lock_guard Lock(Mutex);
        return Unfinished == 0;
    }

    // A popped task is done (the tasks it pushed count on their own).
    void Finished()
    {
        bool bAllDone = false;
        {
            std::lock_guard Lock(Mutex);
            bAllDone = --Unfinished == 0;
        }
        if (bAllDone)
        {
            Ready.notify_all();
        }
    }

private:
    std::mutex Mutex;
    std::condition_variable Ready;
    std::vector<TaskType> Tasks;
    int64 Unfinished = 1;
};

// Runs Process(Task, WorkerIndex) for every task of Stack, those that tasks push included. The first
// task runs on the calling thread alone, so that a folder without subfolders costs no thread; worker
// threads join only when it has left more.
template <typename TaskType, typename ProcessType>
void Drain(TWorkStack<TaskType>& Stack, ProcessType&& Process)
{
    const auto Work = [&](int Worker)
    {
        TaskType Task;
        while (Stack.Pop(Task))
        {
            Process(Task, Worker);
            Task = TaskType();
            Stack.Finished();
        }
    };
    TaskType First;
    if (Stack.Pop(First))
    {
        Process(First, 0);
        First = TaskType();
        Stack.Finished();
    }
    if (!Stack.IsDone())
    {
        RunWorkers(Work);
    }
}
} // namespace ParallelWork
