// The folder and file operations against the system's own tools, side by side in one run, on an
// install-sized tree: 200,000 files in 20,000 folders, and a 1 GiB file. Prints medians and ratios
// (operation time / tool time; below 1 is faster). Run by hand:
//   bench/file_toolkit_bench.sh [DIR] [ROUNDS] [walks|deletes|copies]

#include "BenchTree.h"
#include "CairnboxBPLibrary.h"
#include "Containers/StringConv.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using FClock = std::chrono::steady_clock;

// Wall time from a monotonic clock, so the child processes that Shell waits for are included.
double Seconds(const std::function<void()>& Work)
{
    const FClock::time_point Start = FClock::now();
    Work();
    return std::chrono::duration<double>(FClock::now() - Start).count();
}

// Takes a copy because it sorts. Values must hold at least one entry; an even count averages the
// middle two, so 4, 1, 3, 2 gives 2.5.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const size_t Mid = Values.size() / 2;
    return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

// A shell command whose output is thrown away; the tool's own cost is what is measured.
void Shell(const std::string& Command)
{
    // Non-zero covers a shell that could not start as well as a failing command; for a pipeline
    // the shell gives the status of its last command. Exiting leaves the work folder behind, which
    // main clears on the next run with the same folder.
    if (std::system(Command.c_str()) != 0)
    {
        std::fprintf(stderr, "failed: %s\n", Command.c_str());
        std::exit(1);
    }
}

std::string Quoted(const std::string& Path)
{
    // Keeps the shell from splitting a path at spaces or expanding characters such as $ and *.
    return "'" + Path + "'";
}

FString Text(const std::string& Path)
{
    return StringConv::FromUtf8(Path);
}

// Goal is only printed beside the ratio and does not affect the exit code. Medians of 0.05 s and
// 0.20 s print as ratio 0.25x.
void Report(const char* What, const char* Tool, const std::vector<double>& Ours,
            const std::vector<double>& Theirs, double Goal)
{
    const double Mine = Median(Ours);
    const double Yardstick = Median(Theirs);
    std::printf("%-34s %9.4f s   %-40s %9.4f s   ratio %.2fx (goal <= %.2fx)\n", What, Mine, Tool, Yardstick,
                Mine / Yardstick, Goal);
    // Shows each result as soon as it is ready, also when stdout is a pipe or a file.
    std::fflush(stdout);
}

void MakeTree(const std::string& Root)
{
    // 200,000 follows from the default FBenchTreeShape: 20 * 10 files in the top folders plus 20 *
    // 999 * 10 below them. Walks checks against the same number, so they have to change together.
    // Root must not exist yet.
    if (BuildBenchTree(Root) != 200'000)
    {
        std::fprintf(stderr, "could not build the tree at %s\n", Root.c_str());
        std::exit(1);
    }
}

void Walks(const std::string& Work, int Rounds)
{
    const std::string Tree = Work + "/tree";
    // One tree serves all rounds, as the walks only read it.
    MakeTree(Tree);
    // Warm cache for both sides.
    Shell("find " + Quoted(Tree) + " -type f -printf '%s\\n' > /dev/null");
    std::vector<double> Count, Find, Sizes, FindSizes;
    for (int Round = 0; Round < Rounds; ++Round)
    {
        Find.push_back(Seconds([&] { Shell("find " + Quoted(Tree) + " -type f | wc -l > /dev/null"); }));
        Count.push_back(Seconds(
            [&]
            {
                // Keeps a fast but incomplete walk from passing as a good result, at the cost of
                // one comparison in the timed work.
                if (UCairnboxBPLibrary::GetFileCount(Text(Tree)) != 200'000)
                {
                    std::fprintf(stderr, "GetFileCount miscounted\n");
                    std::exit(1);
                }
            }));
        FindSizes.push_back(
            Seconds([&] { Shell("find " + Quoted(Tree) + " -type f -printf '%s\\n' > /dev/null"); }));
        Sizes.push_back(Seconds(
            [&]
            {
                if (UCairnboxBPLibrary::GetAllFileSizes(Text(Tree)).Num() != 200'000)
                {
                    std::fprintf(stderr, "GetAllFileSizes missed files\n");
                    std::exit(1);
                }
            }));
    }
    Report("GetFileCount", "find -type f | wc -l", Count, Find, 0.5);
    Report("GetAllFileSizes", "find -type f -printf '%s\\n'", Sizes, FindSizes, 0.5);
    Shell("rm -rf " + Quoted(Tree));
}

void Deletes(const std::string& Work, int Rounds)
{
    std::vector<double> Ours, Theirs;
    for (int Round = 0; Round < Rounds; ++Round)
    {
        const std::string Mine = Work + "/delete-ours";
        const std::string Tool = Work + "/delete-rm";
        // Both trees are used up by the round, so each round builds them anew at the paths the
        // deletes have freed.
        MakeTree(Mine);
        MakeTree(Tool);
        // Walks both trees so that neither side is the first to read its folders.
        Shell("find " + Quoted(Work) + " -type f > /dev/null");
        // Each side starts with the journal idle: what the tree's creation or the other side's deletes
        // left to write back is not charged to the next one. The order alternates between rounds.
        const auto RemoveWithRm = [&]
        {
            Shell("sync");
            Theirs.push_back(Seconds([&] { Shell("rm -rf " + Quoted(Tool)); }));
        };
        // rm goes first in even rounds and second in odd ones; with 5 rounds it is first in 0, 2
        // and 4.
        if (Round % 2 == 0)
        {
            RemoveWithRm();
        }
        Shell("sync");
        Ours.push_back(Seconds(
            [&]
            {
                if (!UCairnboxBPLibrary::DeleteDirectory(Text(Mine)))
                {
                    std::fprintf(stderr, "DeleteDirectory left something behind\n");
                    std::exit(1);
                }
            }));
        if (Round % 2 == 1)
        {
            RemoveWithRm();
        }
    }
    Report("DeleteDirectory", "rm -rf", Ours, Theirs, 0.7);
}

void Copies(const std::string& Work, int Rounds)
{
    const std::string Source = Work + "/big.bin";
    if (!WriteBigFile(Source, int64_t(1) << 30))
    {
        std::fprintf(stderr, "could not write %s\n", Source.c_str());
        std::exit(1);
    }
    const std::string Mine = Work + "/copy-ours.bin";
    const std::string Tool = Work + "/copy-cp.bin";
    std::vector<double> Ours, Theirs;
    for (int Round = 0; Round < Rounds; ++Round)
    {
        // Each side starts with nothing left to write back from the other, and the order alternates
        // between rounds, so that neither pays for the other's dirty pages.
        const auto CopyWithCp = [&]
        {
            Shell("sync");
            Theirs.push_back(Seconds([&] { Shell("cp " + Quoted(Source) + " " + Quoted(Tool)); }));
        };
        if (Round % 2 == 0)
        {
            CopyWithCp();
        }
        Shell("sync");
        Ours.push_back(Seconds(
            [&]
            {
                if (!UCairnboxBPLibrary::CopyFile(Text(Source), Text(Mine)))
                {
                    std::fprintf(stderr, "CopyFile failed\n");
                    std::exit(1);
                }
            }));
        if (Round % 2 == 1)
        {
            CopyWithCp();
        }
        // Removed so that the next round's copies create new files instead of overwriting, with
        // the sync keeping this cleanup out of the timings.
        Shell("rm -f " + Quoted(Mine) + " " + Quoted(Tool) + " && sync");
    }
    Report("CopyFile (1 GiB)", "cp", Ours, Theirs, 1.05);

    std::vector<double> Moves, Mvs;
    const std::string There = Work + "/moved.bin";
    for (int Round = 0; Round < Rounds; ++Round)
    {
        // mv takes the file to There and MoveFile brings it back, so each round starts with it at
        // Source. The order therefore cannot alternate as it does for the copies. Both paths share
        // a folder, so a rename is enough.
        Mvs.push_back(Seconds([&] { Shell("mv " + Quoted(Source) + " " + Quoted(There)); }));
        Moves.push_back(Seconds(
            [&]
            {
                if (!UCairnboxBPLibrary::MoveFile(Text(There), Text(Source)))
                {
                    std::fprintf(stderr, "MoveFile failed\n");
                    std::exit(1);
                }
            }));
    }
    Report("MoveFile (1 GiB, same volume)", "mv", Moves, Mvs, 1.0);
    Shell("rm -f " + Quoted(Source));
}
} // namespace

int main(int argc, char** argv)
{
    const std::string Work = argc > 1 ? argv[1] : "/tmp/vellamor-file-bench";
    const int Rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    // The folder is emptied here and removed at the end, so it has to be one that holds nothing
    // worth keeping.
    Shell("rm -rf " + Quoted(Work) + " && mkdir -p " + Quoted(Work));
    std::printf("tree: 200,000 files in 20,000 folders under %s; %d rounds, medians\n", Work.c_str(), Rounds);
    const std::string Only = argc > 3 ? argv[3] : "";
    // Without a third argument all three groups run; a group name picks just that one.
    if (Only.empty() || Only == "walks")
    {
        Walks(Work, Rounds);
    }
    if (Only.empty() || Only == "deletes")
    {
        Deletes(Work, Rounds);
    }
    if (Only.empty() || Only == "copies")
    {
        Copies(Work, Rounds);
    }
    Shell("rm -rf " + Quoted(Work));
    return 0;
}
