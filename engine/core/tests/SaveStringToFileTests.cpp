/*
 * Checks that saving a string either puts the complete encoded text in place or leaves the old
 * file as it was, with no stray file beside it. A save encodes the text, opens a replacement
 * through the platform file layer, writes it and closes it; the new text takes the old file's
 * place only at the close. If the first open fails, the missing folders are made and the open is
 * tried once more. Most tests use the real layer, while two swap in doubles that forward to it,
 * one to fail at a chosen step and one to count calls. A double must outlive the
 * FScopedPlatformFile that installs it.
 */
#include "Misc/FileHelper.h"

#include "CoreTestUtil.h"
#include "TestSupport/FileLayerDoubles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace
{
// Turns the encoded bytes into a std::string that may hold NULs, so they compare directly with the
// expected literals.
std::string Bytes(const std::vector<uint8>& Encoded)
{
    return std::string(Encoded.begin(), Encoded.end());
}

// Every entry of the folder, so a test sees a hidden file left behind as well as the file itself.
std::vector<std::string> Entries(const fs::path& Folder)
{
    std::vector<std::string> Names;
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
    {
        Names.push_back(Entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so the names are sorted to be comparable with a
    // written list.
    std::sort(Names.begin(), Names.end());
    return Names;
}

// Follows links, and returns 0 when stat fails, which matches none of the modes these tests
// expect. The set-user-ID, set-group-ID and sticky bits are kept.
unsigned ModeOf(const fs::path& Path)
{
    struct stat Info;
    return ::stat(Path.c_str(), &Info) == 0 ? Info.st_mode & 07777 : 0;
}

bool Save(const FString& Text, const FString& Path)
{
    return FFileHelper::SaveStringToFile(Text, Path, FFileHelper::EEncodingOptions::AutoDetect,
                                         &IFileManager::Get(), 0);
}

// The replacement file of the real layer, made to fail at one step.
class FFailingHandle final : public IFileHandle
{
public:
    enum class EStep
    {
        Write,
        // Close is where the text reaches the disk and takes the old file's place.
        Close,
    };
    // Takes ownership of InInner, which is destroyed together with this object.
    FFailingHandle(IFileHandle* InInner, EStep InFailAt) : Inner(InInner), FailAt(InFailAt) {}

    // Everything but Write and Close goes straight through, so a test sees one failure at one
    // known step.
    int64 Tell() override { return Inner->Tell(); }
    bool Seek(int64 Position) override { return Inner->Seek(Position); }
    bool SeekFromEnd(int64 Position) override { return Inner->SeekFromEnd(Position); }
    bool Read(uint8* Destination, int64 Count) override { return Inner->Read(Destination, Count); }
    int64 ReadSome(uint8* Destination, int64 Count) override { return Inner->ReadSome(Destination, Count); }
    bool Write(const uint8* Source, int64 Count) override
    {
        // Half of the text reaches the file first, as when a disk fills up part of the way.
        if (FailAt == EStep::Write)
        {
            // The inner result is ignored, because this step reports failure in any case. Of 39
            // bytes, 19 reach the replacement file, so there is a partial text that must not show
            // up.
            Inner->Write(Source, Count / 2);
            return false;
        }
        return Inner->Write(Source, Count);
    }
    bool Flush(bool bFullFlush) override { return Inner->Flush(bFullFlush); }
    bool Truncate(int64 Size) override { return Inner->Truncate(Size); }
    int64 Size() override { return Inner->Size(); }
    // When Close is the failing step, the inner Close is never called. The real handle is then
    // destroyed unclosed and has to discard its text instead of putting it in place.
    bool Close() override { return FailAt != EStep::Close && Inner->Close(); }

private:
    std::unique_ptr<IFileHandle> Inner;
    EStep FailAt;
};
} // namespace

TEST(SaveStringToFileTest, EncodesOneBytePerUnitBelow128ElseUtf16LeWithAMark)
{
    const struct
    {
        const char* What;
        FString Text;
        // Literals holding a NUL carry the s suffix, which keeps their full length; a plain C
        // string would end at the first NUL. In the two-byte form FF FE comes first and the low
        // byte leads, so U+20AC is AC 20.
        std::string Expected;
    } Cases[] = {
        {"nothing", FString(), ""},
        {"ASCII with U+007F and NUL", Units({u'{', 0x7F, 0, u'}'}), "{\x7F\0}"s},
        {"U+0080 turns the whole text into UTF-16LE", Units({u'a', 0x80}), "\xFF\xFE\x61\x00\x80\x00"s},
        {"U+00E9", Units({0xE9}), "\xFF\xFE\xE9\x00"s},
        {"above U+00FF", Units({0x20AC, u'b'}), "\xFF\xFE\xAC\x20\x62\x00"s},
        {"pairs and lone surrogates pass as they are", Units({0xD83D, 0xDE00, 0xDC00}),
         "\xFF\xFE\x3D\xD8\x00\xDE\x00\xDC"s},
    };
    FTempFolder Dir;
    int32 Index = 0;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // The encoder is checked on its own first, so a mismatch in the file below can be blamed
        // on the saving.
        EXPECT_EQ(Bytes(FFileHelper::EncodeText(Case.Text, FFileHelper::EEncodingOptions::AutoDetect)),
                  Case.Expected);
        // The index moves on here, so the read below uses Index - 1 to reach the same file. The
        // first round writes and reads "out0".
        const FString Path = Dir.Path("out" + std::to_string(Index++));
        ASSERT_TRUE(Save(Case.Text, Path));
        EXPECT_EQ(ReadBytes(Dir.Native("out" + std::to_string(Index - 1))), Case.Expected);
    }
}

TEST(SaveStringToFileTest, ReplacesTheWholeFileKeepingItsModeAndLeavesNothingBeside)
{
    FTempFolder Dir;
    // 4096 old bytes against two new ones: writing over the file without replacing it whole would
    // leave a long tail.
    const FString Path = Dir.Write("data.json", std::string(4096, 'x'));
    ::chmod(Dir.Native("data.json").c_str(), 0640);
    ASSERT_TRUE(Save(FString(TEXT("{}")), Path));
    EXPECT_EQ(ReadBytes(Dir.Native("data.json")), "{}");
    // The replacement is a new file, so the old mode has to be carried over on purpose.
    EXPECT_EQ(ModeOf(Dir.Native("data.json")), 0640u);
    EXPECT_EQ(Entries(Dir.Native("")), std::vector<std::string>{"data.json"});
    // New content does not inherit set-user-ID or set-group-ID.
    ::chmod(Dir.Native("data.json").c_str(), 06755);
    ASSERT_TRUE(Save(FString(TEXT("[]")), Path));
    // Of 06755 only the part within 0777 is kept; the leading 6 is the two special bits.
    EXPECT_EQ(ModeOf(Dir.Native("data.json")), 0755u);

    // A new file gets plain permissions.
    const mode_t Umask = ::umask(022);
    ASSERT_TRUE(Save(FString(TEXT("new")), Dir.Path("fresh")));
    ::umask(Umask);
    // The umask of 022 takes the write bits for group and others from 0666, which leaves 0644. It
    // is fixed for this save so that the caller's own umask does not matter.
    EXPECT_EQ(ModeOf(Dir.Native("fresh")), 0644u);
}

TEST(SaveStringToFileTest, MakesMissingFoldersAndWritesThroughALinkToWhatItNames)
{
    FTempFolder Dir;
    ASSERT_TRUE(Save(FString(TEXT("deep")), Dir.Path("a/b/c/file.txt")));
    EXPECT_EQ(ReadBytes(Dir.Native("a/b/c/file.txt")), "deep");

    Dir.Write("a/target.txt", "old");
    // A relative target is resolved from the folder that holds the link, so this names the file
    // written just above.
    fs::create_symlink("a/target.txt", Dir.Native("link.txt"));
    ASSERT_TRUE(Save(FString(TEXT("new")), Dir.Path("link.txt")));
    // Renaming a new file onto link.txt would replace the link itself and leave target.txt old, so
    // the link has to be resolved before the replacement is made.
    EXPECT_TRUE(fs::is_symlink(Dir.Native("link.txt")));
    EXPECT_EQ(ReadBytes(Dir.Native("a/target.txt")), "new");
    EXPECT_EQ(Entries(Dir.Native("a")), (std::vector<std::string>{"b", "target.txt"}));
}

TEST(SaveStringToFileTest, RefusesWhatCannotTakeTheTextAndChangesNothing)
{
    FTempFolder Dir;
    fs::create_directory(Dir.Native("folder"));
    const FString ReadOnly = Dir.Write("read-only.txt", "keep me");
    ::chmod(Dir.Native("read-only.txt").c_str(), 0444);
    Dir.Write("plain-file", "a file, not a folder");
    ASSERT_EQ(::mkfifo(Dir.Native("pipe").c_str(), 0644), 0);
    Dir.Write("save.dat", "old save");
    // Taken after all the setup, so any difference at the end was caused by a save.
    const std::vector<std::string> Before = Entries(Dir.Native(""));
    // The two names with a NUL are built with an explicit length, 6 and 11 units, since a string
    // taken from the pointer alone would end at the NUL and be empty.
    const FString Cases[] = {
        Dir.Path("folder"),
        Dir.Path("folder") + TEXT("/"),
        FString(),
        ReadOnly,
        // A folder on the way that cannot be made: a file already has its name.
        Dir.Path("plain-file/inner.txt"),
        // A pipe would block the game thread and is no file to replace.
        Dir.Path("pipe"),
        // No file has a NUL in its name: cut there, the path would name "save.dat", or folder "sub".
        Dir.Path("save.dat") + FString(std::u16string(u"\0.json", 6)),
        Dir.Path("sub") + FString(std::u16string(u"\0/inner.txt", 11)),
    };
    for (const FString& Path : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Path));
        EXPECT_FALSE(Save(FString(TEXT("{}")), Path));
    }
    EXPECT_EQ(ReadBytes(Dir.Native("read-only.txt")), "keep me");
    EXPECT_EQ(ModeOf(Dir.Native("read-only.txt")), 0444u);
    // Had the path been cut at its NUL, this file would now hold "{}".
    EXPECT_EQ(ReadBytes(Dir.Native("save.dat")), "old save");
    // Also rules out a folder "sub" made from the other cut path, since making folders is part of
    // a save.
    EXPECT_EQ(Entries(Dir.Native("")), Before);
    EXPECT_TRUE(fs::is_empty(Dir.Native("folder")));
}

TEST(SaveStringToFileTest, AFileOpenElsewhereIsNotReplaced)
{
    FTempFolder Dir;
    const FString Path = Dir.Write("busy.txt", "in use");
    // Opened for reading only: even a holder that cannot change the file is enough to refuse the
    // save.
    const int Holder = ::open(Dir.Native("busy.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Holder, 0);
    EXPECT_FALSE(Save(FString(TEXT("new")), Path));
    ::close(Holder);
    EXPECT_EQ(ReadBytes(Dir.Native("busy.txt")), "in use");
    // The same save goes through once the descriptor is closed, so it was the holder that stood in
    // the way.
    EXPECT_TRUE(Save(FString(TEXT("new")), Path));
}

TEST(SaveStringToFileTest, AFailureAfterOpeningLeavesTheOldContentWholeAndNoNewFile)
{
    class FFailingWriter final : public FForwardingPlatformFile
    {
    public:
        explicit FFailingWriter(FFailingHandle::EStep InFailAt) : FailAt(InFailAt) {}
        // Null is passed on as it is. The first open in a missing folder must fail as usual, or
        // the save would not go on to make the folder.
        IFileHandle* OpenWriteReplacement(const TCHAR* Filename) override
        {
            IFileHandle* Real = Inner.OpenWriteReplacement(Filename);
            return Real ? new FFailingHandle(Real, FailAt) : nullptr;
        }

    private:
        FFailingHandle::EStep FailAt;
    };
    const FFailingHandle::EStep Steps[] = {FFailingHandle::EStep::Write, FFailingHandle::EStep::Close};
    for (const FFailingHandle::EStep Step : Steps)
    {
        SCOPED_TRACE(static_cast<int>(Step));
        FTempFolder Dir;
        const FString Path = Dir.Write("data.json", "old content");
        FFailingWriter Failing(Step);
        {
            // The inner scope ends the replacement of the layer before the results are checked.
            // Failing is declared outside it and so lives longer.
            const FScopedPlatformFile Scope(Failing);
            EXPECT_FALSE(Save(FString(TEXT("the new text, which never arrives whole")), Path));
            // A folder made on the way stays.
            EXPECT_FALSE(Save(FString(TEXT("x")), Dir.Path("made/data.json")));
        }
        EXPECT_EQ(ReadBytes(Dir.Native("data.json")), "old content");
        // Just the old file and the folder made by the second save: no partial replacement is left
        // under another name.
        EXPECT_EQ(Entries(Dir.Native("")), (std::vector<std::string>{"data.json", "made"}));
        EXPECT_TRUE(fs::is_empty(Dir.Native("made")));
    }
}

TEST(SaveStringToFileTest, FoldersAreMadeOnlyAfterTheFirstOpenFailsAndOpeningIsTriedOnceMore)
{
    // Counts the two calls and hands them on unchanged, so the save behaves as it does without the
    // double.
    class FCountingPlatformFile final : public FForwardingPlatformFile
    {
    public:
        IFileHandle* OpenWriteReplacement(const TCHAR* Filename) override
        {
            ++Opens;
            return Inner.OpenWriteReplacement(Filename);
        }
        bool CreateDirectoryTree(const TCHAR* Directory) override
        {
            ++TreesMade;
            return Inner.CreateDirectoryTree(Directory);
        }
        int Opens = 0;
        int TreesMade = 0;
    };
    FTempFolder Dir;
    // An existing folder takes one open. A missing one takes a failed open, one tree and a second
    // open. The last path is the temporary folder itself: making its folders cannot help, and the
    // save gives up after the second open instead of looping.
    const struct
    {
        FString Path;
        bool bSaved;
        int Opens;
        int TreesMade;
    } Cases[] = {
        {Dir.Path("there.txt"), true, 1, 0},
        {Dir.Path("new/folder/there.txt"), true, 2, 1},
        {Dir.Path(""), false, 2, 1},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Case.Path));
        // Made anew for each case, so both counts start at zero.
        FCountingPlatformFile Counting;
        const FScopedPlatformFile Scope(Counting);
        EXPECT_EQ(Save(FString(TEXT("text")), Case.Path), Case.bSaved);
        EXPECT_EQ(Counting.Opens, Case.Opens);
        EXPECT_EQ(Counting.TreesMade, Case.TreesMade);
    }
}

// A real full disk: a 64 KiB tmpfs mounted for the test. Mounting needs CAP_SYS_ADMIN, which CI's root
// has; elsewhere the test says why it did not run.
TEST(SaveStringToFileTest, AFullDiskLeavesTheOldContentWholeAndNoNewFile)
{
    FTempFolder Dir;
    const fs::path Mount = Dir.Native("small");
    fs::create_directory(Mount);
    // The size option caps the file system at 65536 bytes, so it can be filled without touching
    // the real disk.
    if (::mount("tmpfs", Mount.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
    {
        GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (" << std::strerror(errno)
                     << "), so no full disk can be made";
    }
    const FString Path = StringConv::FromUtf8((Mount / "data.json").string());
    std::ofstream(Mount / "data.json", std::ios::binary) << "old content";
    // 204800 ASCII characters encode to one byte each, about three times what the mount can hold.
    const FString TooLarge(std::u16string(200 * 1024, u'x'));
    EXPECT_FALSE(Save(TooLarge, Path));
    EXPECT_EQ(ReadBytes(Mount / "data.json"), "old content");
    // A partial file left here would also go on using up the little space there is, and the next
    // save needs some.
    EXPECT_EQ(Entries(Mount), std::vector<std::string>{"data.json"});
    // With room again, the same save succeeds.
    EXPECT_TRUE(Save(FString(TEXT("{}")), Path));
    EXPECT_EQ(ReadBytes(Mount / "data.json"), "{}");
    // Must run while Dir still exists, because the mount point lies inside it. MNT_DETACH takes
    // the mount out of the tree at once, even if something still uses it.
    EXPECT_EQ(::umount2(Mount.c_str(), MNT_DETACH), 0);
}
