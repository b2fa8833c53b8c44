// ReadFileContent end to end on the files it is given, for bench/read_file_content.sh: one process per
// run, so that its time compares with one iconv process on the same file. Prints, per file, the bytes
// read, the code units returned, the seconds ReadFileContent took, the seconds the decoding alone
// takes on the same bytes already in memory into a fresh string (as FFileHelper::DecodeText does, so
// the kernel's page faults for the new text are part of it), and the seconds the same decoding takes
// into storage that has been touched before, which is the conversion itself.

#include "CairnboxBPLibrary.h"
#include "Containers/StringConv.h"
#include "Misc/FileHelper.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
double SecondsSince(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
} // namespace

int main(int ArgCount, char** Args)
{
    const bool bDecodeToo = ArgCount > 1 && std::string(Args[1]) == "--decode";
    for (int Index = bDecodeToo ? 2 : 1; Index < ArgCount; ++Index)
    {
        const auto Start = std::chrono::steady_clock::now();
        const FString Text = UCairnboxBPLibrary::ReadFileContent(StringConv::FromUtf8(Args[Index]));
        const double ReadSeconds = SecondsSince(Start);
        double DecodeSeconds = 0.0;
        double WarmSeconds = 0.0;
        std::size_t Bytes = 0;
        if (bDecodeToo)
        {
            std::ifstream In(Args[Index], std::ios::binary);
            const std::vector<char> Raw((std::istreambuf_iterator<char>(In)),
                                        std::istreambuf_iterator<char>());
            Bytes = Raw.size();
            const auto DecodeStart = std::chrono::steady_clock::now();
            const FString Again = FFileHelper::DecodeText(reinterpret_cast<const uint8*>(Raw.data()),
                                                          static_cast<int64>(Raw.size()));
            DecodeSeconds = SecondsSince(DecodeStart);
            if (!(Again == Text))
            {
                std::fprintf(stderr, "decoding differs from ReadFileContent for %s\n", Args[Index]);
                return 1;
            }
            // Into storage already faulted in: UTF-16 in the host's order is a copy of the units after
            // the mark, anything else is UTF-8 (a leading mark skipped).
            std::u16string Warm(Raw.size() + 1, u'\0');
            const auto* RawBytes = reinterpret_cast<const uint8*>(Raw.data());
            const bool bUtf16 = Raw.size() >= 2 && Raw.size() % 2 == 0 &&
                                ((RawBytes[0] == 0xFF && RawBytes[1] == 0xFE) ||
                                 (RawBytes[0] == 0xFE && RawBytes[1] == 0xFF));
            const size_t Skip =
                Raw.size() >= 3 && RawBytes[0] == 0xEF && RawBytes[1] == 0xBB && RawBytes[2] == 0xBF ? 3 : 0;
            const auto WarmStart = std::chrono::steady_clock::now();
            if (bUtf16)
            {
                std::memcpy(Warm.data(), Raw.data() + 2, Raw.size() - 2);
            }
            else
            {
                StringConv::FromUtf8Into(std::string_view(Raw.data() + Skip, Raw.size() - Skip), Warm.data());
            }
            WarmSeconds = SecondsSince(WarmStart);
            if (std::memcmp(Warm.data(), *Text, static_cast<size_t>(Text.Len()) * sizeof(TCHAR)) != 0)
            {
                std::fprintf(stderr, "warm decoding differs from ReadFileContent for %s\n", Args[Index]);
                return 1;
            }
        }
        std::printf("%s bytes=%zu units=%d read_s=%.6f decode_s=%.6f decode_warm_s=%.6f\n", Args[Index],
                    Bytes, Text.Len(), ReadSeconds, DecodeSeconds, WarmSeconds);
    }
    return 0;
}
