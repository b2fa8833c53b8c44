#include "HAL/PlatformFile.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
IPlatformFile& PlatformFile()
{
    return FPlatformFileManager::Get().GetPlatformFile();
}

std::string ReadBytes(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Out;
    Out << In.rdbuf();
    return Out.str();
}

TArray<FString> Sorted(TArray<FString> Paths)
{
    std::sort(Paths.begin(), Paths.end());
    return Paths;
}
} // namespace

TEST(PlatformFileTest, AnExistingFileIsAFileAndAFolderIsAFolder)
{
    FScratchDir Dir;
    const FString File = Dir.Write("a.txt", "hello");
    fs::create_directory(Dir.Native("sub"));
    IPlatformFile& Platform = PlatformFile();
    EXPECT_TRUE(Platform.FileExists(*File));
    EXPECT_FALSE(Platform.DirectoryExists(*File));
    EXPECT_TRUE(Platform.DirectoryExists(*Dir.Path("sub")));
    EXPECT_FALSE(Platform.FileExists(*Dir.Path("sub")));
    EXPECT_FALSE(Platform.FileExists(*Dir.Path("missing")));
    EXPECT_FALSE(Platform.FileExists(TEXT("")));
    EXPECT_TRUE(Platform.DirectoryExists(TEXT("")));
    EXPECT_EQ(Platform.FileSize(*File), 5);
    EXPECT_EQ(Platform.FileSize(*Dir.Path("sub")), -1);
}

TEST(PlatformFileTest, CopyMoveAndDeleteChangeOnlyWhatTheySay)
{
    FScratchDir Dir;
    const FString Source = Dir.Write("a.txt", "contents");
    const FString Copy = Dir.Path("b.txt");
    IPlatformFile& Platform = PlatformFile();
    ASSERT_TRUE(Platform.CopyFile(*Copy, *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("b.txt")), "contents");
    EXPECT_FALSE(Platform.MoveFile(*Copy, *Source)) << "a move never overwrites";
    ASSERT_TRUE(Platform.ReplaceFile(*Copy, *Source));
    EXPECT_FALSE(fs::exists(Dir.Native("a.txt")));
    ASSERT_TRUE(Platform.MoveFile(*Source, *Copy));
    EXPECT_EQ(ReadBytes(Dir.Native("a.txt")), "contents");
    ASSERT_TRUE(Platform.DeleteFile(*Source));
    EXPECT_FALSE(fs::exists(Dir.Native("a.txt")));
}

TEST(PlatformFileTest, WalksListEveryFileOnceAndDeleteRemovesTheTree)
{
    FScratchDir Dir;
    IPlatformFile& Platform = PlatformFile();
    ASSERT_TRUE(Platform.CreateDirectoryTree(*Dir.Path("tree/x/y")));
    Dir.Write("tree/a.txt", "1");
    Dir.Write("tree/x/b.bin", "22");
    Dir.Write("tree/x/y/c.txt", "333");
    TArray<FString> Found;
    Platform.FindFilesRecursively(Found, *Dir.Path("tree"), nullptr);
    EXPECT_EQ(Sorted(Found),
              Sorted({Dir.Path("tree/a.txt"), Dir.Path("tree/x/b.bin"), Dir.Path("tree/x/y/c.txt")}));
    int Entries = 0;
    EXPECT_TRUE(
        Platform.IterateDirectory(*Dir.Path("tree"), [&](const TCHAR*, bool) { return ++Entries, true; }));
    EXPECT_EQ(Entries, 2);
    EXPECT_TRUE(Platform.DeleteDirectoryRecursively(*Dir.Path("tree")));
    EXPECT_FALSE(fs::exists(Dir.Native("tree")));
}
