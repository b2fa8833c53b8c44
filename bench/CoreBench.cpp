// The containers and loaders under the folder and file operations must stay linear on installs with
// hundreds of thousands of files.

#include "Containers/Map.h"
#include "Containers/StringConv.h"
#include "Misc/FileHelper.h"

#include "Misc/Paths.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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

// Text decoding, measured against a plain widening loop (what memory allows) and glibc's iconv, on
// warm 1 MB buffers.
constexpr size_t TextBytes = 1 << 20;

// ASCII as paths and configuration are; or mixed text where most characters take two or three bytes.
std::string MakeText(bool bMultibyte)
{
    const std::string Piece = bMultibyte ? "Ключ=значение 設定ファイル café ünïcødé Überprüfung\n"
                                         : "Game/Content/Paks/Chunk17/Data/File_0001A2B3.pak = 1234\n";
    std::string Text;
    while (Text.size() + Piece.size() <= TextBytes)
    {
        Text += Piece;
    }
    return Text;
}

void BM_FromUtf8(benchmark::State& State)
{
    const std::string Text = MakeText(State.range(0) != 0);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(StringConv::FromUtf8(Text));
    }
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) * static_cast<int64>(Text.size()));
}
BENCHMARK(BM_FromUtf8)->ArgName("multibyte")->Arg(0)->Arg(1);

void BM_FromNativePath(benchmark::State& State)
{
    const std::string Text = MakeText(State.range(0) != 0);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(FPaths::FromNativePath(Text));
    }
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) * static_cast<int64>(Text.size()));
}
BENCHMARK(BM_FromNativePath)->ArgName("multibyte")->Arg(0)->Arg(1);

// The bytes processed are the UTF-8 ones, as for the decoders.
void BM_ToUtf8(benchmark::State& State)
{
    const std::string Text = MakeText(State.range(0) != 0);
    const FString Decoded = StringConv::FromUtf8(Text);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(StringConv::ToUtf8(Decoded));
    }
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) * static_cast<int64>(Text.size()));
}
BENCHMARK(BM_ToUtf8)->ArgName("multibyte")->Arg(0)->Arg(1);

// Yardstick: every byte widened to a code unit, nothing checked, into a buffer of the same size.
void BM_WideningLoop(benchmark::State& State)
{
    const std::string Text = MakeText(false);
    for (auto _ : State)
    {
        std::u16string Out;
        Out.resize(Text.size());
        for (size_t Index = 0; Index < Text.size(); ++Index)
        {
            Out[Index] = static_cast<unsigned char>(Text[Index]);
        }
        benchmark::DoNotOptimize(Out);
    }
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) * static_cast<int64>(Text.size()));
}
BENCHMARK(BM_WideningLoop);

// Yardstick: glibc's converter into a buffer sized up front, as FromUtf8 does.
void BM_Iconv(benchmark::State& State)
{
    std::string Text = MakeText(State.range(0) != 0);
    iconv_t Converter = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : State)
    {
        std::u16string Out;
        Out.resize(Text.size());
        char* In = Text.data();
        size_t InLeft = Text.size();
        char* Dest = reinterpret_cast<char*>(Out.data());
        size_t OutLeft = Out.size() * sizeof(char16_t);
        iconv(Converter, nullptr, nullptr, nullptr, nullptr);
        iconv(Converter, &In, &InLeft, &Dest, &OutLeft);
        Out.resize(Out.size() - OutLeft / sizeof(char16_t));
        benchmark::DoNotOptimize(Out);
    }
    iconv_close(Converter);
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) * static_cast<int64>(Text.size()));
}
BENCHMARK(BM_Iconv)->ArgName("multibyte")->Arg(0)->Arg(1);

// A 100 MB text file read whole and decoded, as ReadFileContent does; against the same file read whole
// and converted by iconv into a buffer sized up front.
std::filesystem::path WriteHundredMegabytes(bool bMultibyte)
{
    const std::filesystem::path File = std::filesystem::temp_directory_path() / "vellamor-bench-100mb.txt";
    const std::string Block = MakeText(bMultibyte);
    std::ofstream Out(File, std::ios::binary);
    for (int Index = 0; Index < 100; ++Index)
    {
        Out << Block;
    }
    return File;
}

void BM_LoadFileToString100MB(benchmark::State& State)
{
    const std::filesystem::path File = WriteHundredMegabytes(State.range(0) != 0);
    const FString Path = StringConv::FromUtf8(File.string());
    for (auto _ : State)
    {
        FString Text;
        benchmark::DoNotOptimize(FFileHelper::LoadFileToString(Text, *Path));
    }
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) *
                            static_cast<int64>(std::filesystem::file_size(File)));
    std::filesystem::remove(File);
}
BENCHMARK(BM_LoadFileToString100MB)->ArgName("multibyte")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IconvFile100MB(benchmark::State& State)
{
    const std::filesystem::path File = WriteHundredMegabytes(State.range(0) != 0);
    iconv_t Converter = iconv_open("UTF-16LE", "UTF-8");
    for (auto _ : State)
    {
        std::ifstream In(File, std::ios::binary);
        std::string Bytes(std::filesystem::file_size(File), '\0');
        In.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        std::u16string Out;
        Out.resize(Bytes.size());
        char* From = Bytes.data();
        size_t FromLeft = Bytes.size();
        char* Dest = reinterpret_cast<char*>(Out.data());
        size_t DestLeft = Out.size() * sizeof(char16_t);
        iconv(Converter, nullptr, nullptr, nullptr, nullptr);
        iconv(Converter, &From, &FromLeft, &Dest, &DestLeft);
        benchmark::DoNotOptimize(Out);
    }
    iconv_close(Converter);
    State.SetBytesProcessed(static_cast<int64>(State.iterations()) *
                            static_cast<int64>(std::filesystem::file_size(File)));
    std::filesystem::remove(File);
}
BENCHMARK(BM_IconvFile100MB)->ArgName("multibyte")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
