// The containers and loaders under the folder and file operations must stay linear on installs with
// hundreds of thousands of files.

#include "Containers/Map.h"
#include "Containers/StringConv.h"
#include "Misc/FileHelper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
TArray<FString> MakePaths(int32 Count)
{
    TArray<FString> Paths;
    Paths.Reserve(Count);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Paths.Add(FString::Printf(TEXT("Game/Content/Paks/Chunk%d/Data/File_%08X.pak"), Index % 97, Index));
    }
    return Paths;
}

// One entry per file, as a map of sizes by path is built, then every path looked up once.
void BM_MapAddAndFindPaths(benchmark::State& State)
{
    const TArray<FString> Paths = MakePaths(static_cast<int32>(State.range(0)));
    for (auto _ : State)
    {
        TMap<FString, int64> Sizes;
        for (const FString& Path : Paths)
        {
            Sizes.Add(Path, Path.Len());
        }
        int64 Total = 0;
        for (const FString& Path : Paths)
        {
            Total += *Sizes.Find(Path);
        }
        benchmark::DoNotOptimize(Total);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_MapAddAndFindPaths)->Arg(10'000)->Arg(100'000)->Arg(400'000)->Complexity(benchmark::oN);

// A text file of many lines, read and split the way the channel file is.
void BM_LoadFileToStringArray(benchmark::State& State)
{
    const std::filesystem::path File = std::filesystem::temp_directory_path() / "vellamor-bench-lines.txt";
    {
        std::ofstream Out(File, std::ios::binary);
        for (int64 Line = 0; Line < State.range(0); ++Line)
        {
            Out << "Key" << Line << " = \"some value of the line\"\r\n";
        }
    }
    const FString Path = StringConv::FromUtf8(File.string());
    for (auto _ : State)
    {
        TArray<FString> Lines;
        benchmark::DoNotOptimize(FFileHelper::LoadFileToStringArray(Lines, *Path));
    }
    std::filesystem::remove(File);
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_LoadFileToStringArray)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Complexity(benchmark::oN);
} // namespace
