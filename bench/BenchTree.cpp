/*
 * Creates the folder trees and the large file that the file benchmarks run on, with content that
 * is the same on each run. The tree is built top down through directory descriptors: a folder is
 * made and opened, filled with files relative to its descriptor, then closed by the function that
 * opened it. One running file number passes through the whole build, choosing the file sizes and
 * becoming the result. The first failure ends the build and leaves what was already written on
 * disk.
 */
#include "BenchTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
bool WriteFileAt(int DirFd, const char* Name, const char* Bytes, size_t Size)
{
    const int Fd = ::openat(DirFd, Name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0)
    {
        return false;
    }
    const bool bWritten = ::write(Fd, Bytes, Size) == static_cast<ssize_t>(Size);
    // A short write counts as failure. Close comes first in the expression, so the descriptor is
    // released even when the write failed.
    return ::close(Fd) == 0 && bWritten;
}

// Fills Folder (open) with Count files; Serial varies the sizes over the whole tree.
bool FillFolder(int FolderFd, int Count, int64_t& Serial, const std::vector<char>& Bytes)
{
    for (int Index = 0; Index < Count; ++Index, ++Serial)
    {
        char Name[32];
        std::snprintf(Name, sizeof(Name), "file%02d.dat", Index);
        // Sizes run from 256 to 2047 bytes, within the 4096-byte buffer: Serial 1 gives 256 + 37 =
        // 293, and Serial 49 gives 1813 % 1792 = 21, so 277.
        const size_t Size = 256 + static_cast<size_t>((Serial * 37) % 1792);
        if (!WriteFileAt(FolderFd, Name, Bytes.data(), Size))
        {
            return false;
        }
    }
    return true;
}

int MakeAndOpen(int ParentFd, const char* Name)
{
    if (::mkdirat(ParentFd, Name, 0755) != 0)
    {
        return -1;
    }
    return ::openat(ParentFd, Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

int64_t BuildBenchTree(const std::string& Root, const FBenchTreeShape& Shape)
{
    std::vector<char> Bytes(4096);
    for (size_t Index = 0; Index < Bytes.size(); ++Index)
    {
        Bytes[Index] = static_cast<char>('a' + Index % 26);
    }
    const int RootFd = MakeAndOpen(AT_FDCWD, Root.c_str());
    if (RootFd < 0)
    {
        return -1;
    }
    int64_t Serial = 0;
    bool bOk = true;
    for (int Top = 0; bOk && Top < Shape.TopFolders; ++Top)
    {
        char TopName[32];
        std::snprintf(TopName, sizeof(TopName), "Pack%02d", Top);
        const int TopFd = MakeAndOpen(RootFd, TopName);
        bOk = TopFd >= 0 && FillFolder(TopFd, Shape.FilesPerFolder, Serial, Bytes);
        for (int Sub = 0; bOk && Sub < Shape.SubfoldersPerTop; ++Sub)
        {
            char SubName[32];
            std::snprintf(SubName, sizeof(SubName), "Chunk%03d", Sub);
            const int SubFd = MakeAndOpen(TopFd, SubName);
            bOk = SubFd >= 0 && FillFolder(SubFd, Shape.FilesPerFolder, Serial, Bytes);
            if (SubFd >= 0)
            {
                ::close(SubFd);
            }
        }
        if (TopFd >= 0)
        {
            ::close(TopFd);
        }
    }
    ::close(RootFd);
    return bOk ? Serial : -1;
}

bool WriteBigFile(const std::string& Path, int64_t Bytes)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Fd < 0)
    {
        return false;
    }
    std::vector<char> Block(1 << 20);
    // The xorshift state has to start non-zero, as zero would stay zero. It carries on from block
    // to block, so the content does not simply repeat.
    uint64_t State = 0x9E3779B97F4A7C15ull;
    bool bOk = true;
    for (int64_t Written = 0; bOk && Written < Bytes;)
    {
        for (size_t Index = 0; Index < Block.size(); Index += 8)
        {
            State ^= State << 13;
            State ^= State >> 7;
            State ^= State << 17;
            for (size_t Byte = 0; Byte < 8; ++Byte)
            {
                Block[Index + Byte] = static_cast<char>(State >> (8 * Byte));
            }
        }
        // The last block is cut to what remains: 1.5 MiB is written as 1,048,576 and then 524,288
        // bytes.
        const size_t Chunk =
            static_cast<size_t>(std::min<int64_t>(Bytes - Written, static_cast<int64_t>(Block.size())));
        bOk = ::write(Fd, Block.data(), Chunk) == static_cast<ssize_t>(Chunk);
        Written += static_cast<int64_t>(Chunk);
    }
    return ::close(Fd) == 0 && bOk;
}
