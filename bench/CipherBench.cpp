// The link scrambling of the Cypherel plugin, called as content calls it (through the reflection system),
// beside the engine's plain Base64 of the same bytes and the system's base64 tool, in one run. Prints
// the ratios at the end: the scrambling should cost at most twice the engine's Base64, and the engine's
// Base64 should keep within twice the tool's throughput.

#include "Containers/StringConv.h"
#include "CypherelBPLibrary.h"
#include "Misc/Base64.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace
{
constexpr int32 LinkBytes = 1 << 20;

// A 1 MB link of URL characters, the same bytes for every benchmark.
const std::string& LinkUtf8()
{
    static const std::string Link = []
    {
        std::string Text = "https://patch.morvanta.example/client/";
        const char Chars[] = "abcdefghijklmnopqrstuvwxyz0123456789-._~/?=&%";
        for (uint32 Index = 0; Text.size() < static_cast<size_t>(LinkBytes); ++Index)
        {
            // sizeof counts the terminating zero, hence the - 1, which leaves 45 characters. As
            // 7919 % 45 is 44, the pick starts by walking backwards: index 0 gives 'a', 1 gives
            // '%', 2 gives '&'. The product wraps in uint32 at higher indexes, which is well
            // defined.
            Text += Chars[(Index * 7919u) % (sizeof(Chars) - 1)];
        }
        return Text;
    }();
    return Link;
}

// Looks the function up and builds a new parameter block on each call, so both count in the
// measured time. Slots 0 and 1 take the inputs and slot 2 holds the result, which is moved out
// before the block goes away.
FString RunLibrary(const TCHAR* Name, const FString& First, const FString& Key)
{
    UClass* Class = UCypherelBPLibrary::StaticClass();
    UFunction* Function = Class->FindFunctionByName(FString(Name));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = First;
    Parms.Value<FString>(1) = Key;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
    return std::move(Parms.Value<FString>(2));
}

void BM_EncryptLinkReflected(benchmark::State& State)
{
    const FString Link = StringConv::FromUtf8(LinkUtf8());
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(RunLibrary(TEXT("EncryptLink"), Link, FString(TEXT("42"))));
    }
    // Yields the bytes_per_second counter that FRatioReporter reads; without it the benchmark
    // would drop out of the ratios.
    State.SetBytesProcessed(State.iterations() * LinkBytes);
}
BENCHMARK(BM_EncryptLinkReflected)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecryptLinkReflected(benchmark::State& State)
{
    // Scrambled once, outside the timed loop, and with the same key the loop passes to
    // DecryptLink.
    const FString Scrambled =
        UCypherelBPLibrary::EncryptLink(StringConv::FromUtf8(LinkUtf8()), FString(TEXT("42")));
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(RunLibrary(TEXT("DecryptLink"), Scrambled, FString(TEXT("42"))));
    }
    // Counts the bytes of the plain link rather than of the scrambled text, as the Base64 decoding
    // does, so that their times per megabyte compare.
    State.SetBytesProcessed(State.iterations() * LinkBytes);
}
BENCHMARK(BM_DecryptLinkReflected)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToUtf8(benchmark::State& State)
{
    const FString Link = StringConv::FromUtf8(LinkUtf8());
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(StringConv::ToUtf8(Link));
    }
    State.SetBytesProcessed(State.iterations() * LinkBytes);
}
BENCHMARK(BM_ToUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineBase64Encode(benchmark::State& State)
{
    const std::string& Bytes = LinkUtf8();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(
            FBase64::Encode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<uint32>(Bytes.size())));
    }
    State.SetBytesProcessed(State.iterations() * LinkBytes);
}
BENCHMARK(BM_EngineBase64Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineBase64Decode(benchmark::State& State)
{
    const std::string& Bytes = LinkUtf8();
    const FString Text =
        FBase64::Encode(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<uint32>(Bytes.size()));
    for (auto _ : State)
    {
        TArray<uint8> Decoded;
        benchmark::DoNotOptimize(FBase64::Decode(Text, Decoded));
    }
    State.SetBytesProcessed(State.iterations() * LinkBytes);
}
BENCHMARK(BM_EngineBase64Decode)->Unit(benchmark::kMillisecond)->UseRealTime();

// The system tool on a file of Copies times the link, output thrown away; the process start is part of
// the time, which is why the tool is also measured on a larger input.
std::filesystem::path ToolInput(int64 Copies, bool bEncoded)
{
    // The process id in the name keeps concurrent runs apart, and BM_SystemBase64 removes the file
    // when it ends.
    const std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                       ("vellamor-cipher-bench-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(Copies) + (bEncoded ? ".b64" : ".bin"));
    if (!std::filesystem::exists(Path))
    {
        std::string Data;
        for (int64 Copy = 0; Copy < Copies; ++Copy)
        {
            Data += LinkUtf8();
        }
        if (bEncoded)
        {
            // Encoded as a whole after joining: 1,048,576 % 3 is 1, so a copy encoded alone would
            // end in padding, which would then sit in the middle of the file.
            Data = StringConv::ToUtf8(FBase64::Encode(reinterpret_cast<const uint8*>(Data.data()),
                                                      static_cast<uint32>(Data.size())));
        }
        // The temporary stream is flushed and closed at the end of this statement, before the tool
        // opens the file.
        std::ofstream(Path, std::ios::binary) << Data;
    }
    return Path;
}

bool RunTool(const std::vector<std::string>& Args)
{
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> Argv;
    for (const std::string& Arg : Args)
    {
        // The pointers borrow from Args, which outlives the call. posix_spawnp takes non-const
        // char pointers and looks Argv[0] up in PATH.
        Argv.push_back(const_cast<char*>(Arg.c_str()));
    }
    Argv.push_back(nullptr);
    pid_t Pid = 0;
    const int Error = posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    int Status = 0;
    // The order matters: Pid is usable only after a successful spawn, and Status only after
    // waitpid has reaped the child. A child ended by a signal counts as failure, like a non-zero
    // exit code.
    return Error == 0 && ::waitpid(Pid, &Status, 0) == Pid && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

void BM_SystemBase64(benchmark::State& State, bool bDecode)
{
    const int64 Copies = State.range(0);
    // Written before the loop, so making the input is not timed.
    const std::string Input = ToolInput(Copies, bDecode).string();
    // -w 0 turns off line wrapping, so encoding gives one line without breaks.
    std::vector<std::string> Args = {"base64", "-w", "0"};
    if (bDecode)
    {
        Args.push_back("-d");
    }
    Args.push_back(Input);
    for (auto _ : State)
    {
        if (!RunTool(Args))
        {
            // SkipWithError marks the run as failed, which keeps it out of the ratios; the loop
            // has to be left after it.
            State.SkipWithError("base64 did not run");
            break;
        }
    }
    std::filesystem::remove(Input);
    State.SetBytesProcessed(State.iterations() * Copies * LinkBytes);
}
// The capture label and the argument form the names main looks up, such as
// BM_SystemBase64/Encode/32.
BENCHMARK_CAPTURE(BM_SystemBase64, Encode, false)
    ->Arg(1)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SystemBase64, Decode, true)
    ->Arg(1)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps the seconds per megabyte of every run for the ratios.
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& Result : Runs)
        {
            // With repetitions, the median stands for the benchmark.
            const bool bCounts = Result.run_type == Run::RT_Iteration || Result.aggregate_name == "median";
            const auto Bytes = Result.counters.find("bytes_per_second");
            if (bCounts && !Result.error_occurred && Bytes != Result.counters.end() &&
                Bytes->second.value > 0)
            {
                std::string Name = Result.run_name.str();
                // UseRealTime appends /real_time to the name. It is cut off so that main can use
                // the short names; where it is absent, rfind gives npos and the name stays whole.
                Name = Name.substr(0, Name.rfind("/real_time"));
                // A throughput of 524,288,000 bytes per second gives 1,048,576 / 524,288,000 =
                // 0.002 s. With repetitions, the median arrives after the single runs and
                // overwrites them under the same name.
                SecondsPerMegabyte[Name] = double(1 << 20) / Bytes->second.value;
            }
        }
    }
    std::map<std::string, double> SecondsPerMegabyte;
};

void PrintRatio(const FRatioReporter& Reporter, const char* What, const std::string& Slow,
                const std::string& Fast)
{
    const auto SlowIt = Reporter.SecondsPerMegabyte.find(Slow);
    const auto FastIt = Reporter.SecondsPerMegabyte.find(Fast);
    // Prints no line when either benchmark is absent, as after a filter or an error. 0.004 s
    // against 0.002 s prints 2.00x.
    if (SlowIt != Reporter.SecondsPerMegabyte.end() && FastIt != Reporter.SecondsPerMegabyte.end())
    {
        std::printf("%-58s %6.2fx\n", What, SlowIt->second / FastIt->second);
    }
}
} // namespace

int main(int Argc, char** Argv)
{
    // Done before the benchmarks, as two of them look library functions up by name.
    ProcessNewlyLoadedUObjects();
    benchmark::Initialize(&Argc, Argv);
    FRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    std::printf("\nTime per megabyte, ratio (goal: at most 2x)\n");
    // The names have to match the registrations exactly, since PrintRatio passes over a name it
    // does not find.
    PrintRatio(Reporter, "EncryptLink (reflected) / engine Base64 encode", "BM_EncryptLinkReflected",
               "BM_EngineBase64Encode");
    PrintRatio(Reporter, "DecryptLink (reflected) / engine Base64 decode", "BM_DecryptLinkReflected",
               "BM_EngineBase64Decode");
    PrintRatio(Reporter, "engine Base64 encode / base64, 1 MB (with its start)", "BM_EngineBase64Encode",
               "BM_SystemBase64/Encode/1");
    PrintRatio(Reporter, "engine Base64 encode / base64, 32 MB", "BM_EngineBase64Encode",
               "BM_SystemBase64/Encode/32");
    PrintRatio(Reporter, "engine Base64 decode / base64 -d, 1 MB (with its start)", "BM_EngineBase64Decode",
               "BM_SystemBase64/Decode/1");
    PrintRatio(Reporter, "engine Base64 decode / base64 -d, 32 MB", "BM_EngineBase64Decode",
               "BM_SystemBase64/Decode/32");
    benchmark::Shutdown();
    return 0;
}
