/*
 * Drives the installed launcher as a separate process and checks what its file calls print and
 * what they leave on disk. Each test lays out files beside the executable, passes the calls on the
 * command line, and compares the output line by line. The relative paths in the calls resolve
 * against the executable's folder, so the files are written there. SetModified gives a file a
 * fixed time, which makes the printed dates predictable.
 */
#include "TestSupport/LauncherRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// 2026-03-14 12:00:00.700 UTC.
void SetModified(const fs::path& Path)
{
    const timespec Times[2] = {{1773489600, 700'000'000}, {1773489600, 700'000'000}};
    // A fatal assertion here leaves only this helper; the calling test goes on and then fails on
    // the dates as well.
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}
} // namespace

TEST(FileOperationsEndToEndTest, FileOperationsReadAndPrintSizesDatesAndMapsFromTheExecutablesFolder)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const fs::path Bin = Install.Root / "Vellamor/Binaries/Linux";
    fs::create_directories(Bin / "data/sizes");
    Install.Write("Vellamor/Binaries/Linux/data/ten.bin", std::string(10, 'x'));
    Install.Write("Vellamor/Binaries/Linux/data/twenty-five.bin", std::string(25, 'y'));
    Install.Write("Vellamor/Binaries/Linux/data/sizes/a.txt", "abc");
    SetModified(Bin / "data/ten.bin");

    // One run carries out the calls in this order, and each sees what the earlier ones did. The
    // queries come first, while data still holds its three files; the copy precedes the deletion
    // of ten.bin, and the whole folder goes last.
    const FProcessResult Result = Install.Run({
        "--call",
        "CairnboxBPLibrary.DoesFileExist FilePath=data/ten.bin",
        "--call",
        "CairnboxBPLibrary.GetFileSize FilePath=data/ten.bin",
        "--call",
        "CairnboxBPLibrary.CompareFileSizes FilePath1=data/ten.bin FilePath2=data/twenty-five.bin",
        "--call",
        "CairnboxBPLibrary.CompareFileSizes FilePath1=data/missing FilePath2=data/ten.bin Difference=7",
        "--call",
        "CairnboxBPLibrary.GetFileModificationDate FilePath=data/ten.bin",
        "--call",
        "CairnboxBPLibrary.CheckFileModificationDate FilePath=data/ten.bin ReferenceDate=2026-03-14T11:59:59",
        "--call",
        "CairnboxBPLibrary.CheckFileModificationDate FilePath=data/ten.bin "
        "ReferenceDate=2026-03-14T12:00:00.300",
        "--call",
        "CairnboxBPLibrary.GetAllFileSizes FolderPath=data/sizes",
        "--call",
        "CairnboxBPLibrary.GetFileCount FolderPath=data",
        "--call",
        "CairnboxBPLibrary.IsFolderEmpty FolderPath=data",
        "--call",
        "CairnboxBPLibrary.CopyFile SourceFilePath=data/ten.bin DestFilePath=\"copies/new folder/ten.bin\"",
        "--call",
        "CairnboxBPLibrary.MoveFile SourceFilePath=data/twenty-five.bin DestFilePath=moved/25.bin",
        "--call",
        "CairnboxBPLibrary.DeleteFileX FilePath=data/ten.bin",
        "--call",
        "CairnboxBPLibrary.DeleteDirectory DirectoryPath=data",
    });
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::string C = "CairnboxBPLibrary.";
    // CompareFileSizes gives 10 - 25 = -15, and with a missing file it returns false and leaves
    // the passed 7 alone. The .700 is dropped from the modification time: 12:00:00.000 is later
    // than 11:59:59 but not than 12:00:00.300, so the second check is false. The count of 3
    // includes sizes/a.txt, so subfolders are searched.
    EXPECT_EQ(SplitLines(Result.Stdout),
              (std::vector<std::string>{
                  "Window title: Morvanta",
                  C + "DoesFileExist ReturnValue=true",
                  C + "GetFileSize ReturnValue=10",
                  C + "CompareFileSizes Difference=-15",
                  C + "CompareFileSizes ReturnValue=true",
                  C + "CompareFileSizes Difference=7",
                  C + "CompareFileSizes ReturnValue=false",
                  C + "GetFileModificationDate OutModificationDate=2026-03-14T12:00:00.000",
                  C + "GetFileModificationDate ReturnValue=true",
                  C + "CheckFileModificationDate ReturnValue=true",
                  C + "CheckFileModificationDate ReturnValue=false",
                  C + "GetAllFileSizes ReturnValue=[[\"data/sizes/a.txt\",3]]",
                  C + "GetFileCount ReturnValue=3",
                  C + "IsFolderEmpty ReturnValue=false",
                  C + "CopyFile ReturnValue=true",
                  C + "MoveFile ReturnValue=true",
                  C + "DeleteFileX ReturnValue=true",
                  C + "DeleteDirectory ReturnValue=true",
              }));
    // Without an error_code argument, file_size throws for a missing file, so this also fails if
    // the copy was never made.
    EXPECT_EQ(fs::file_size(Bin / "copies/new folder/ten.bin"), 10u);
    EXPECT_EQ(fs::file_size(Bin / "moved/25.bin"), 25u);
    EXPECT_FALSE(fs::exists(Bin / "data"));
}

TEST(FileOperationsEndToEndTest, DatesAndSizesComeOutAsJsonToo)
{
    FInstalledLauncher Install(VELLAMOR_STAGED_EXECUTABLE);
    const fs::path Bin = Install.Root / "Vellamor/Binaries/Linux";
    Install.Write("Vellamor/Binaries/Linux/dated.txt", "12345");
    SetModified(Bin / "dated.txt");
    const FProcessResult Result =
        Install.Run({"--json", "--call", "CairnboxBPLibrary.GetFileModificationDate FilePath=dated.txt",
                     "--call", "CairnboxBPLibrary.GetAllFileSizes FolderPath=\"\""});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Stderr;
    const std::vector<std::string> Lines = SplitLines(Result.Stdout);
    // The first line is not a call result, so the two calls are at indexes 1 and 2. The assertion
    // stops the test before a short list is indexed out of range.
    ASSERT_EQ(Lines.size(), 3u) << Result.Stdout;
    // Ticks are 100-nanosecond steps since the start of year 1: 621355968000000000 up to 1970 plus
    // 1773489600 times 10000000 gives the expected number. It ends on a whole second, again
    // without the .700.
    EXPECT_EQ(Lines[1],
              R"({"call":"CairnboxBPLibrary.GetFileModificationDate","outputs":{"OutModificationDate":)"
              R"({"ticks":639090864000000000,"iso":"2026-03-14T12:00:00.000"},"ReturnValue":true}})");
    // The empty folder path is the executable's folder; its keys stay relative.
    EXPECT_NE(Lines[2].find(R"(["dated.txt",5])"), std::string::npos) << Lines[2];
    // Only the start of this entry is matched, because the size of the executable changes with the
    // build.
    EXPECT_NE(Lines[2].find(R"(["Vellamor",)"), std::string::npos) << Lines[2];
}
