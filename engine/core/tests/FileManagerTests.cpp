/*
 * Runs the file manager's copy, move, delete, size and folder operations on real files in a
 * scratch folder, then checks both the returned result and what is left on disk. The fixture swaps
 * the retry sleeper for a recording one, so the number and length of waits become part of what is
 * tested. Where renames must fail or calls be counted, a test also installs FFlakyRenames for its
 * scope; its failure budget and counters start afresh with each object.
 */
#include "HAL/FileManager.h"

#include "CoreTestUtil.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TestSupport/FileLayerDoubles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Renames fail the first FailuresLeft tries (all of them for -1), as for a file that is busy.
class FFlakyRenames final : public FForwardingPlatformFile
{
public:
    // 0 fails no rename and leaves a plain counter, 3 fails the first three, and -1 never runs
    // out.
    explicit FFlakyRenames(int InFailures) : FailuresLeft(InFailures) {}

    bool MoveFile(const TCHAR* To, const TCHAR* From) override
    {
        ++MoveTries;
        // The short circuit matters: a try that is made to fail never reaches the disk, so source
        // and destination stay as they were. The try is counted either way.
        return Pass() && Inner.MoveFile(To, From);
    }
    bool ReplaceFile(const TCHAR* To, const TCHAR* From) override
    {
        ++ReplaceTries;
        return Pass() && Inner.ReplaceFile(To, From);
    }
    // Draws on the same failure budget as the two renames but has no counter, so a copy made
    // between renames would use up one of their failures.
    bool CopyFile(const TCHAR* To, const TCHAR* From) override { return Pass() && Inner.CopyFile(To, From); }
    bool DeleteFile(const TCHAR* Filename) override
    {
        ++Deletes;
        return Inner.DeleteFile(Filename);
    }
    bool FileExists(const TCHAR* Filename) override
    {
        ++ExistenceTests;
        return Inner.FileExists(Filename);
    }
    // Null whatever the name and without looking at the disk, so nothing can be read through this
    // double even if the file exists.
    IFileHandle* OpenRead(const TCHAR*, bool) override { return nullptr; }

    int MoveTries = 0;
    int ReplaceTries = 0;
    int Deletes = 0;
    int ExistenceTests = 0;

private:
    // Starting from 3, the first three calls return false and leave 2, 1 and 0, and the fourth
    // returns true. A negative count is never decremented, so it fails for good.
    bool Pass()
    {
        if (FailuresLeft == 0)
        {
            return true;
        }
        if (FailuresLeft > 0)
        {
            --FailuresLeft;
        }
        return false;
    }

    int FailuresLeft;
};

// A scratch folder with the file manager's waits recorded instead of slept.
class FileManagerTest : public ::testing::Test
{
protected:
    IFileManager& Manager = IFileManager::Get();
    FTempFolder Dir;
    FRecordingSleeper Sleeper;
    // Must stay below Sleeper: members are built in order and destroyed in reverse, so the scope
    // is gone before the sleeper it refers to.
    FScopedRetrySleeper SleeperScope{Sleeper};
};

struct FMoveRetryCase
{
    const char* What;
    int Failures;
    bool bDoNotRetry;
    bool bMoved;
    // Expected calls of MoveFile, the first one included; the expected number of waits is one
    // less.
    int Tries;
};
} // namespace

TEST_F(FileManagerTest, CopyMakesTheDestinationFoldersAndAPlainFile)
{
    const FString Source = Dir.Write("source.txt", "contents");
    // A read-only source makes the two copies below differ: the plain one must come out writable,
    // the one that keeps attributes must not.
    FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Source, true);
    EXPECT_EQ(Manager.Copy(*Dir.Path("new/deeper/dest.txt"), *Source), uint32(COPY_OK));
    EXPECT_EQ(ReadBytes(Dir.Native("new/deeper/dest.txt")), "contents");
    EXPECT_FALSE(Manager.IsReadOnly(*Dir.Path("new/deeper/dest.txt")));
    // The arguments after the paths are: replace an existing file, replace it even if read-only,
    // and carry the attributes over.
    EXPECT_EQ(Manager.Copy(*Dir.Path("attributes.txt"), *Source, true, false, true), uint32(COPY_OK));
    EXPECT_TRUE(Manager.IsReadOnly(*Dir.Path("attributes.txt"))) << "Attributes carries the read-only state";
}

TEST_F(FileManagerTest, CopyOntoTheSameFullPathFailsAtOnce)
{
    const FString Source = Dir.Write("Source.txt", "kept");
    // On a case-sensitive file system this names a different file that does not exist, yet the
    // copy is still refused and must not create it.
    const FString Upper = Dir.Path("SOURCE.TXT");
    EXPECT_EQ(Manager.Copy(*Dir.Path("sub/../Source.txt"), *Source), uint32(COPY_Fail));
    EXPECT_EQ(Manager.Copy(*Upper, *Source), uint32(COPY_Fail)) << "ASCII case is ignored";
    EXPECT_FALSE(fs::exists(Dir.Native("SOURCE.TXT")));
    // The folder "sub" never existed. That it is still missing shows the paths were compared
    // before any destination folder was made.
    EXPECT_FALSE(fs::exists(Dir.Native("sub")));
    EXPECT_EQ(ReadBytes(Dir.Native("Source.txt")), "kept");
}

TEST_F(FileManagerTest, CopyReplacesOnlyWhatItMay)
{
    const FString Source = Dir.Write("source.txt", "new");
    const FString Dest = Dir.Write("dest.txt", "old");
    EXPECT_EQ(Manager.Copy(*Dest, *Source, false), uint32(COPY_Fail));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "old");
    // Permission to replace is not enough for a read-only destination: the copy with default
    // arguments fails, and the fourth argument has to be true as well.
    FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Dest, true);
    EXPECT_EQ(Manager.Copy(*Dest, *Source), uint32(COPY_Fail));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "old");
    EXPECT_EQ(Manager.Copy(*Dest, *Source, true, true), uint32(COPY_OK));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "new");
}

TEST_F(FileManagerTest, FoldersMadeForAFailedCopyOrMoveStay)
{
    const FString Source = Dir.Write("source.txt", "x");
    FFlakyRenames Failing(-1);
    // Declared after the double, so it is destroyed first. The tests below that install a double
    // keep the same order.
    FScopedPlatformFile Scope(Failing);
    EXPECT_EQ(Manager.Copy(*Dir.Path("a/b/dest.txt"), *Source), uint32(COPY_Fail));
    EXPECT_TRUE(fs::is_directory(Dir.Native("a/b")));
    EXPECT_FALSE(Manager.Move(*Dir.Path("c/d/dest.txt"), *Source));
    EXPECT_TRUE(fs::is_directory(Dir.Native("c/d")));
    EXPECT_TRUE(fs::exists(Dir.Native("source.txt")));
}

TEST_F(FileManagerTest, MoveOverAWritableFileIsOneReplaceWithoutADelete)
{
    const FString Source = Dir.Write("source.txt", "new");
    const FString Dest = Dir.Write("dest.txt", "old");
    // With no failures to give out, this only counts while the real operations go through.
    FFlakyRenames Counting(0);
    FScopedPlatformFile Scope(Counting);
    EXPECT_TRUE(Manager.Move(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "new");
    EXPECT_FALSE(fs::exists(Dir.Native("source.txt")));
    EXPECT_EQ(Counting.ReplaceTries, 1);
    EXPECT_EQ(Counting.Deletes, 0) << "no moment without either file";
    EXPECT_TRUE(Sleeper.Waits.empty());
}

TEST_F(FileManagerTest, MoveOverAReadOnlyFileFailsAfterOneWait)
{
    const FString Source = Dir.Write("source.txt", "new");
    const FString Dest = Dir.Write("dest.txt", "old");
    FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Dest, true);
    EXPECT_FALSE(Manager.Move(*Dest, *Source));
    // One entry, not the ten of a rename that keeps failing: a read-only destination ends the move
    // after a single half-second wait.
    EXPECT_EQ(Sleeper.Waits, std::vector<double>({0.5}));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "old");
    EXPECT_EQ(ReadBytes(Dir.Native("source.txt")), "new");

    // The wait of the refused move would otherwise still be in the list when the next move is
    // checked for none.
    Sleeper.Waits.clear();
    EXPECT_TRUE(Manager.Move(*Dest, *Source, true, true));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "new");
    EXPECT_TRUE(Sleeper.Waits.empty());
}

TEST_F(FileManagerTest, AFailingRenameIsTriedTenMoreTimesHalfASecondApart)
{
    const FMoveRetryCase Cases[] = {
        {"always failing: eleven tries, ten waits", -1, false, false, 11},
        {"failing three times: the fourth try works", 3, false, true, 4},
        {"failing ten times: the last retry works", 10, false, true, 11},
        {"no retry asked: one try", 1, true, false, 1},
    };
    for (const FMoveRetryCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        // Written anew for each row, because a row that succeeds has moved the source away.
        const FString Source = Dir.Write("source.txt", "moving");
        const FString Dest = Dir.Path("dest.txt");
        // Clears what an earlier successful row left. With a destination in place the move would
        // go through ReplaceFile, and MoveTries would stay at 0.
        fs::remove(Dir.Native("dest.txt"));
        Sleeper.Waits.clear();
        FFlakyRenames Flaky(Case.Failures);
        FScopedPlatformFile Scope(Flaky);
        // The sixth argument turns retrying off; the row that sets it expects one try and no wait.
        EXPECT_EQ(Manager.Move(*Dest, *Source, true, false, false, Case.bDoNotRetry), Case.bMoved);
        EXPECT_EQ(Flaky.MoveTries, Case.Tries);
        // Waits lie between tries, not after the last one: eleven tries give ten entries of 0.5,
        // and a single try gives an empty list.
        EXPECT_EQ(Sleeper.Waits, std::vector<double>(static_cast<size_t>(Case.Tries - 1), 0.5));
        EXPECT_EQ(fs::exists(Dir.Native("source.txt")), !Case.bMoved);
        EXPECT_EQ(fs::exists(Dir.Native("dest.txt")), Case.bMoved);
    }
}

TEST_F(FileManagerTest, MoveOntoAFolderFailsEveryTry)
{
    const FString Source = Dir.Write("source.txt", "kept");
    fs::create_directory(Dir.Native("folder"));
    EXPECT_FALSE(Manager.Move(*Dir.Path("folder"), *Source));
    // A folder in the way is not singled out early, so the move goes through all its retries
    // before it gives up.
    EXPECT_EQ(Sleeper.Waits.size(), 10u);
    EXPECT_TRUE(fs::is_directory(Dir.Native("folder")));
    // The source must not end up inside the folder either, as a shell's move command would put it.
    EXPECT_TRUE(fs::is_empty(Dir.Native("folder")));
    EXPECT_EQ(ReadBytes(Dir.Native("source.txt")), "kept");
}

TEST_F(FileManagerTest, MoveOntoItselfByAnotherNameFailsWithoutWaiting)
{
    const FString Source = Dir.Write("file.txt", "kept");
    fs::create_hard_link(Dir.Native("file.txt"), Dir.Native("hard.txt"));
    fs::create_symlink(Dir.Native("file.txt"), Dir.Native("link.txt"));
    // A POSIX rename between two hard links of one file reports success and does nothing, so the
    // move has to notice this itself or it would claim a move that left the source behind.
    EXPECT_FALSE(Manager.Move(*Dir.Path("hard.txt"), *Source));
    EXPECT_FALSE(Manager.Move(*Dir.Path("link.txt"), *Source));
    // A plain rename here would put the link in place of the file it points to, losing the
    // contents and leaving a link to itself.
    EXPECT_FALSE(Manager.Move(*Source, *Dir.Path("link.txt")));
    EXPECT_EQ(ReadBytes(Dir.Native("file.txt")), "kept");
    EXPECT_TRUE(fs::is_symlink(Dir.Native("link.txt")));
    EXPECT_TRUE(Sleeper.Waits.empty());
}

TEST_F(FileManagerTest, MoveMakesTheDestinationFolders)
{
    const FString Source = Dir.Write("source.txt", "moving");
    EXPECT_TRUE(Manager.Move(*Dir.Path("x/y/dest.txt"), *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("x/y/dest.txt")), "moving");
}

TEST_F(FileManagerTest, DeleteIsTrueOnceTheFileIsGone)
{
    const FString File = Dir.Write("file.txt", "x");
    EXPECT_TRUE(Manager.Delete(*File));
    EXPECT_FALSE(fs::exists(Dir.Native("file.txt")));
    EXPECT_TRUE(Manager.Delete(*File)) << "already gone";
    // The second argument demands that the file exists, which turns the "already gone" success
    // into a failure.
    EXPECT_FALSE(Manager.Delete(*File, true));

    const FString ReadOnly = Dir.Write("read-only.txt", "x");
    FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*ReadOnly, true);
    // Unlinking on Linux depends on the folder's permissions, not the file's, so this refusal
    // comes from an explicit read-only check. The third argument of the later call lifts it.
    EXPECT_FALSE(Manager.Delete(*ReadOnly));
    EXPECT_TRUE(fs::exists(Dir.Native("read-only.txt")));
    EXPECT_TRUE(Manager.Delete(*ReadOnly, false, true));
    EXPECT_FALSE(fs::exists(Dir.Native("read-only.txt")));
}

TEST_F(FileManagerTest, SizesAndDirectoriesComeFromThePlatformFile)
{
    const FString File = Dir.Write("file.txt", "12345");
    EXPECT_EQ(Manager.FileSize(*File), 5);
    // -1 means there is no file to measure, so callers must test for it before they use the result
    // as a length.
    EXPECT_EQ(Manager.FileSize(*Dir.Path("missing")), -1);
    EXPECT_EQ(Manager.FileSize(*Dir.Path("")), -1);
    EXPECT_TRUE(Manager.MakeDirectory(*Dir.Path("p/q"), true));
    // Fails because "p" still holds "q"; the third argument in the next call removes the whole
    // tree.
    EXPECT_FALSE(Manager.DeleteDirectory(*Dir.Path("p")));
    EXPECT_TRUE(Manager.DeleteDirectory(*Dir.Path("p"), true, true));
    EXPECT_FALSE(fs::exists(Dir.Native("p")));
    // With the second argument true, a folder that is already gone counts as a failure.
    EXPECT_FALSE(Manager.DeleteDirectory(*Dir.Path("p"), true));
}

TEST_F(FileManagerTest, PathsAndTextFilesAskTheCurrentPlatformFile)
{
    const FString File = Dir.Write("file.txt", "text");
    FFlakyRenames Counting(0);
    FScopedPlatformFile Scope(Counting);
    EXPECT_TRUE(FPaths::FileExists(File));
    // Exactly one query, and it reached the installed double, so FPaths neither goes around the
    // current platform file nor asks it twice.
    EXPECT_EQ(Counting.ExistenceTests, 1);
    FString Text;
    EXPECT_FALSE(FFileHelper::LoadFileToString(Text, *File)) << "this platform file opens nothing";
}
