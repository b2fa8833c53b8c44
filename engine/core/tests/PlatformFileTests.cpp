/*
 * Checks what the platform file layer reports about a path (kind, size, read-only state, time
 * stamp) and which paths it agrees to open for reading or writing. The tests set up real files,
 * links, pipes and mode bits in a temporary folder, ask the layer, and compare with known values
 * or with bytes read back separately. The open calls return a raw handle that the caller owns, so
 * each result goes straight into a unique_ptr, and null means refused. Where written text is read
 * back, an inner scope destroys the handle first. Some tests change the time zone or the current
 * directory, which belong to the whole process, and must put them back.
 */
#include "HAL/PlatformFile.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Sets the access time to the same moment as the modification time. The ASSERT leaves only this
// helper: the calling test is marked as failed but runs on.
void SetModified(const fs::path& Path, time_t Seconds, long Nanoseconds)
{
    const timespec Times[2] = {{Seconds, Nanoseconds}, {Seconds, Nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

// Runs the test body in another time zone and restores the old one afterwards.
class FScopedTimeZone
{
public:
    // TZ belongs to the whole process, so nested objects have to end in reverse order, and no
    // other thread should be using local time meanwhile.
    explicit FScopedTimeZone(const char* Zone)
    {
        // The text is copied into OldValue before setenv runs, because changing the variable can
        // make the pointer from getenv invalid.
        const char* Old = std::getenv("TZ");
        bHadOld = Old != nullptr;
        OldValue = bHadOld ? Old : "";
        ::setenv("TZ", Zone, 1);
        ::tzset();
    }
    ~FScopedTimeZone()
    {
        // A variable that was not set is removed again rather than set to "", since an empty TZ
        // does not mean the same as none. The tzset after it makes the C library take up the
        // change.
        bHadOld ? ::setenv("TZ", OldValue.c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Tells an unset TZ from one set to the empty string, which OldValue alone cannot do.
    bool bHadOld = false;
    std::string OldValue;
};

// One path and the answers expected for it. At most one of the two flags is true; both false means
// the layer sees nothing usable there.
struct FKindCase
{
    const char* What;
    std::string Name;
    bool bFile;
    bool bDirectory;
    // -1 for whatever is not a regular file, so that an empty file, with 0, stays distinct.
    int64 Size;
};
} // namespace

TEST(PlatformFileTest, FilesFoldersLinksAndMissingPathsAreToldApart)
{
    FTempFolder Dir;
    Dir.Write("file.txt", "hello");
    Dir.Write("empty.txt", "");
    fs::create_directory(Dir.Native("folder"));
    fs::create_symlink(Dir.Native("file.txt"), Dir.Native("link-to-file"));
    fs::create_symlink(Dir.Native("folder"), Dir.Native("link-to-folder"));
    // The target is never created, so following this link leads nowhere.
    fs::create_symlink(Dir.Native("nothing"), Dir.Native("dangling"));
    ASSERT_EQ(::mkfifo(Dir.Native("pipe").c_str(), 0644), 0);

    const FKindCase Cases[] = {
        {"a file", "file.txt", true, false, 5},
        {"an empty file", "empty.txt", true, false, 0},
        {"a folder", "folder", false, true, -1},
        {"a link to a file counts as the file", "link-to-file", true, false, 5},
        {"a link to a folder counts as the folder", "link-to-folder", false, true, -1},
        {"a dangling link is nothing", "dangling", false, false, -1},
        {"a pipe is no file", "pipe", false, false, -1},
        {"a missing path is nothing", "missing", false, false, -1},
        {"a path through a file is nothing", "file.txt/x", false, false, -1},
    };
    IPlatformFile& Platform = PlatformFile();
    // All three calls get the same path, so their answers must agree: a size of 0 or more goes
    // with FileExists, and -1 with everything else.
    for (const FKindCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        const FString Path = Dir.Path(Case.Name);
        EXPECT_EQ(Platform.FileExists(*Path), Case.bFile);
        EXPECT_EQ(Platform.DirectoryExists(*Path), Case.bDirectory);
        EXPECT_EQ(Platform.FileSize(*Path), Case.Size);
    }
}

TEST(PlatformFileTest, TheEmptyPathIsTheCurrentDirectoryAndNoFile)
{
    IPlatformFile& Platform = PlatformFile();
    EXPECT_FALSE(Platform.FileExists(TEXT("")));
    // The empty path and the null pointer both stand for the current directory here, while
    // FileExists and FileSize treat the empty path as no file.
    EXPECT_TRUE(Platform.DirectoryExists(TEXT("")));
    EXPECT_EQ(Platform.FileSize(TEXT("")), -1);
    EXPECT_TRUE(Platform.DirectoryExists(nullptr));
}

TEST(PlatformFileTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    FTempFolder Dir;
    Dir.Write("here.txt", "abc");
    // The current directory is shared by the whole process and is put back on the last line. The
    // checks between are EXPECTs, which do not leave the test early and skip that.
    const fs::path Before = fs::current_path();
    fs::current_path(Dir.Native(""));
    IPlatformFile& Platform = PlatformFile();
    EXPECT_TRUE(Platform.FileExists(TEXT("here.txt")));
    EXPECT_TRUE(Platform.FileExists(TEXT("./here.txt")));
    EXPECT_EQ(Platform.FileSize(TEXT("here.txt")), 3);
    fs::current_path(Before);
}

TEST(PlatformFileTest, ReadOnlyComesFromTheModeBitsEvenForRoot)
{
    FTempFolder Dir;
    const FString File = Dir.Write("file.txt", "data");
    IPlatformFile& Platform = PlatformFile();
    EXPECT_FALSE(Platform.IsReadOnly(*File));

    ASSERT_TRUE(Platform.SetReadOnly(*File, true));
    EXPECT_TRUE(Platform.IsReadOnly(*File));
    // The mode is exactly 0444: every write bit is gone, not just the owner's.
    EXPECT_EQ(fs::status(Dir.Native("file.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root could open it for writing all the same; the layer refuses, as for anyone.
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWrite(*File, false, false)), nullptr);
    EXPECT_FALSE(Platform.DeleteFile(*File));
    EXPECT_EQ(ReadBytes(Dir.Native("file.txt")), "data");

    ASSERT_TRUE(Platform.SetReadOnly(*File, false));
    EXPECT_FALSE(Platform.IsReadOnly(*File));
    EXPECT_TRUE((fs::status(Dir.Native("file.txt")).permissions() & fs::perms::owner_write) !=
                fs::perms::none);

    // Any one write bit makes a file writable.
    fs::permissions(Dir.Native("file.txt"), fs::perms::others_write | fs::perms::owner_read);
    // The mode is now 0402. The owner cannot write, yet the file does not count as read-only,
    // because the bits are judged as a whole and not for the current user.
    EXPECT_FALSE(Platform.IsReadOnly(*File));
    // A missing file is not read-only, so false here does not prove that the file exists.
    EXPECT_FALSE(Platform.IsReadOnly(*Dir.Path("missing")));
    EXPECT_FALSE(Platform.SetReadOnly(*Dir.Path("missing"), true));
}

TEST(PlatformFileTest, TimeStampsAreUtcCutToWholeSecondsInAnyTimeZone)
{
    FTempFolder Dir;
    const FString File = Dir.Write("file.txt", "x");
    // Kathmandu is 5 hours 45 minutes ahead of UTC, so a time stamp taken as local time would read
    // 17:45 instead of 12:00. The odd minutes also expose a shift by whole hours.
    FScopedTimeZone Zone("Asia/Kathmandu");
    // 2024-03-05 12:00:00.700 UTC.
    SetModified(Dir.Native("file.txt"), 1709640000, 700'000'000);
    // The 700 milliseconds are dropped; rounding to the nearest second would give 12:00:01.
    EXPECT_EQ(PlatformFile().GetTimeStamp(*File), FDateTime(2024, 3, 5, 12, 0, 0));

    // Before 1970 the second is still the one that holds the moment: 23:59:59.500 stays 23:59:59.
    SetModified(Dir.Native("file.txt"), -1, 500'000'000);
    // Second -1 plus 500 million nanoseconds is half a second before 1970. Cutting towards zero
    // would give 00:00:00 on 1 January 1970.
    EXPECT_EQ(PlatformFile().GetTimeStamp(*File), FDateTime(1969, 12, 31, 23, 59, 59));

    // Zero ticks is the answer for a missing file, so callers can tell it from a real time stamp.
    EXPECT_EQ(PlatformFile().GetTimeStamp(*Dir.Path("missing")).GetTicks(), 0);
}

TEST(PlatformFileTest, SizesBeyondFourGibibytesAreExact)
{
    FTempFolder Dir;
    // 5 GiB and 7 bytes, or 5368709127. Squeezed into 32 bits it would come out as 1073741831, so
    // a narrow type anywhere on the way shows.
    const int64 Size = (int64(5) << 30) + 7;
    {
        // resize_file needs an existing file, so an empty one is made and closed first.
        std::ofstream(Dir.Native("sparse.bin"));
    }
    // Growing the file writes no data: the added range is a hole that reads as zeros, so the test
    // needs hardly any disk space.
    fs::resize_file(Dir.Native("sparse.bin"), static_cast<uintmax_t>(Size));
    const FString File = Dir.Path("sparse.bin");
    EXPECT_EQ(PlatformFile().FileSize(*File), Size);

    std::unique_ptr<IFileHandle> Handle(PlatformFile().OpenRead(*File));
    ASSERT_NE(Handle, nullptr);
    EXPECT_EQ(Handle->Size(), Size);
    ASSERT_TRUE(Handle->Seek(Size - 1));
    // Starts as 0xFF so that the zero checked below must come from the file and not from the
    // variable's first value.
    uint8 Last = 0xFF;
    EXPECT_TRUE(Handle->Read(&Last, 1));
    EXPECT_EQ(Last, 0);
    EXPECT_EQ(Handle->Tell(), Size);
    EXPECT_FALSE(Handle->Read(&Last, 1)) << "reading past the end fails";
}

TEST(PlatformFileTest, OpenReadOpensRegularFilesOnly)
{
    FTempFolder Dir;
    const FString File = Dir.Write("file.txt", "abcdef");
    fs::create_directory(Dir.Native("folder"));
    ASSERT_EQ(::mkfifo(Dir.Native("pipe").c_str(), 0644), 0);
    IPlatformFile& Platform = PlatformFile();

    std::unique_ptr<IFileHandle> Handle(Platform.OpenRead(*File));
    ASSERT_NE(Handle, nullptr);
    uint8 Bytes[4] = {};
    ASSERT_TRUE(Handle->Read(Bytes, 4));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Bytes), 4), "abcd");
    // Two of the six bytes are left, so a request for four gives 2, and the next gives 0 for the
    // end of the file. Read, in contrast, fails when it cannot fill the request.
    EXPECT_EQ(Handle->ReadSome(Bytes, 4), 2);
    EXPECT_EQ(Handle->ReadSome(Bytes, 4), 0);

    // A pipe without a writer would block the caller for good.
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenRead(*Dir.Path("pipe"))), nullptr);
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenRead(*Dir.Path("folder"))), nullptr);
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenRead(*Dir.Path("missing"))), nullptr);
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenRead(TEXT(""))), nullptr);
}

TEST(PlatformFileTest, OpenWriteCreatesEmptiesOrAppends)
{
    FTempFolder Dir;
    const FString File = Dir.Path("new.txt");
    IPlatformFile& Platform = PlatformFile();
    {
        std::unique_ptr<IFileHandle> Handle(Platform.OpenWrite(*File, false, false));
        ASSERT_NE(Handle, nullptr);
        // The length is passed separately, so the literal's closing NUL is not written.
        EXPECT_TRUE(Handle->Write(reinterpret_cast<const uint8*>("long text"), 9));
        EXPECT_TRUE(Handle->Close());
        EXPECT_FALSE(Handle->Close()) << "a closed handle stays closed";
    }
    EXPECT_FALSE(Platform.IsReadOnly(*File));
    {
        std::unique_ptr<IFileHandle> Handle(Platform.OpenWrite(*File, true, false));
        ASSERT_NE(Handle, nullptr);
        // Appending starts behind the nine bytes already there, so the "!" becomes the tenth.
        EXPECT_EQ(Handle->Tell(), 9);
        // This handle is not closed by hand. Its destruction at the end of the scope must be
        // enough for the text to be read back below.
        EXPECT_TRUE(Handle->Write(reinterpret_cast<const uint8*>("!"), 1));
    }
    EXPECT_EQ(ReadBytes(Dir.Native("new.txt")), "long text!");
    {
        // With the append flag false the ten old bytes are dropped on opening; otherwise the
        // result would be "abng text!".
        std::unique_ptr<IFileHandle> Handle(Platform.OpenWrite(*File, false, false));
        ASSERT_NE(Handle, nullptr);
        EXPECT_TRUE(Handle->Write(reinterpret_cast<const uint8*>("ab"), 2));
    }
    EXPECT_EQ(ReadBytes(Dir.Native("new.txt")), "ab");

    fs::create_directory(Dir.Native("folder"));
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWrite(*Dir.Path("folder"), false, false)), nullptr);
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWrite(TEXT(""), false, false)), nullptr);
    // Missing folders on the way are not made by the open; the caller has to create them.
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWrite(*Dir.Path("no/such/folder.txt"), false, false)),
              nullptr);
}

TEST(PlatformFileTest, OpenWriteExistingOpensAtTheEndAndNeverCreatesAFile)
{
    FTempFolder Dir;
    const FString File = Dir.Write("existing.txt", "kept");
    IPlatformFile& Platform = PlatformFile();
    {
        std::unique_ptr<IFileHandle> Handle(Platform.OpenWriteExisting(*File));
        ASSERT_NE(Handle, nullptr);
        // The position is the length of "kept", so a write adds to the file without a seek.
        EXPECT_EQ(Handle->Tell(), 4);
        EXPECT_TRUE(Handle->Write(reinterpret_cast<const uint8*>("!"), 1));
    }
    EXPECT_EQ(ReadBytes(Dir.Native("existing.txt")), "kept!");

    fs::create_directory(Dir.Native("folder"));
    // target.txt does not exist. A plain creating open would follow the link and make it, which
    // the check after the loop rules out.
    fs::create_symlink(Dir.Native("target.txt"), Dir.Native("dangling"));
    const FString ReadOnly = Dir.Write("read-only.txt", "ro");
    ASSERT_TRUE(Platform.SetReadOnly(*ReadOnly, true));
    // Each path fails for a reason of its own: nothing there, a link to nothing, a folder, an
    // empty path, a missing parent and a read-only file.
    for (const FString& Path : {Dir.Path("missing.txt"), Dir.Path("dangling"), Dir.Path("folder"), FString(),
                                Dir.Path("no/such/folder.txt"), ReadOnly})
    {
        SCOPED_TRACE(testing::PrintToString(Path));
        EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWriteExisting(*Path)), nullptr);
    }
    EXPECT_FALSE(fs::exists(Dir.Native("missing.txt")));
    EXPECT_FALSE(fs::exists(Dir.Native("target.txt")))
        << "a link that names nothing is not followed into a new file";
    EXPECT_EQ(ReadBytes(Dir.Native("read-only.txt")), "ro");

    // This stream keeps a read descriptor open to the end of the test. The same open is then
    // refused with false and granted with true as the second argument.
    std::ifstream Reader(Dir.Native("existing.txt"));
    ASSERT_TRUE(Reader.is_open());
    EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWriteExisting(*File, false)), nullptr);
    EXPECT_NE(std::unique_ptr<IFileHandle>(Platform.OpenWriteExisting(*File, true)), nullptr);
    // Opening without writing leaves the text alone, so neither attempt emptied the file.
    EXPECT_EQ(ReadBytes(Dir.Native("existing.txt")), "kept!");
}

TEST(PlatformFileTest, OpenWriteWithoutSharingFailsWhileAnotherDescriptorHoldsTheFile)
{
    FTempFolder Dir;
    const FString File = Dir.Write("held.txt", "kept");
    IPlatformFile& Platform = PlatformFile();
    {
        // A descriptor in the same process is enough to count as another user of the file.
        std::ifstream Reader(Dir.Native("held.txt"));
        ASSERT_TRUE(Reader.is_open());
        EXPECT_EQ(std::unique_ptr<IFileHandle>(Platform.OpenWrite(*File, true, false)), nullptr);
        EXPECT_EQ(ReadBytes(Dir.Native("held.txt")), "kept") << "a refused open changes nothing";
        // Sharing reading allows it.
        EXPECT_NE(std::unique_ptr<IFileHandle>(Platform.OpenWrite(*File, true, true)), nullptr);
    }
    // The reader closed at the end of the scope and the shared handle was destroyed within its own
    // statement, so nothing holds the file now.
    std::unique_ptr<IFileHandle> Free(Platform.OpenWrite(*File, true, false));
    EXPECT_NE(Free, nullptr);
    EXPECT_EQ(ReadBytes(Dir.Native("held.txt")), "kept");
}

TEST(PlatformFileTest, PathsThatAreNotUtf8RoundTrip)
{
    FTempFolder Dir;
    // The byte E9 starts a three-byte sequence in UTF-8, but a dot follows it, so this name is not
    // valid UTF-8. Linux allows it all the same.
    std::ofstream(Dir.Native("caf\xE9.txt")) << "x";
    TArray<FString> Found;
    PlatformFile().FindFilesRecursively(Found, *Dir.Path(""), nullptr);
    ASSERT_EQ(Found.Num(), 1);
    // The name went from bytes to FString in the search and has to turn back into the same bytes
    // here. A replacement character would name a file that does not exist.
    EXPECT_TRUE(PlatformFile().FileExists(*Found[0]));
    EXPECT_EQ(PlatformFile().FileSize(*Found[0]), 1);
}
