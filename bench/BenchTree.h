#pragma once

// The install-sized trees the file benchmarks work on, written with plain POSIX calls so that building
// them never depends on the code being measured.

#include <cstdint>
#include <string>

struct FBenchTreeShape
{
    int TopFolders = 20;
    int SubfoldersPerTop = 999; // 20 + 20 * 999 = 20,000 folders
    int FilesPerFolder = 10;    // 10 per folder = 200,000 files
};

// Creates Root (which must not exist) holding Shape's folders, each with its files of a few hundred
// bytes to 2 KiB, sizes varying. Returns the number of files written, or -1 when anything failed.
int64_t BuildBenchTree(const std::string& Root, const FBenchTreeShape& Shape = {});

// Writes a file of Bytes bytes of varied content; false when anything failed.
bool WriteBigFile(const std::string& Path, int64_t Bytes);
