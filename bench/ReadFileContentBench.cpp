// ReadFileContent end to end on the files it is given, for bench/read_file_content.sh: one process per
// run, so that its time compares with one iconv process on the same file. Prints, per file, the bytes
// read, the code units returned, the seconds ReadFileContent took and the seconds the decoding alone
// takes on the same bytes already in memory.

#include "CairnboxBPLibrary.h"
#include "Containers/StringConv.h"
#include "Misc/FileHelper.h"

#include <chrono>
#include <cstdio>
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
        }
        std::printf("%s bytes=%zu units=%d read_s=%.6f decode_s=%.6f\n", Args[Index], Bytes, Text.Len(),
                    ReadSeconds, DecodeSeconds);
    }
    return 0;
}
