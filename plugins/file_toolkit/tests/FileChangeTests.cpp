/*
 * Checks copying, moving and deleting against a real temporary folder, looking at what is left on
 * disk as well as at the returned bool. Each operation has a table with a direct and a reflected
 * route, and the tests loop over it, building fresh files where a call uses them up. Waits between
 * move retries land in Sleeper, so tests can compare their number and length without losing time.
 * That record is shared by the routes of a test, which is why the tests that expect waits clear it
 * at the start of each round.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxFileTestSupport.h"
#include "UObject/ReflectedCall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
using FTwoPaths = bool(const FString&, const FString&);
using FOnePath = bool(const FString&);

// Copy and move have the same signature, so one row type serves both and some tests run the two
// tables through the same loop.
struct FTwoPathRoute
{
    const char* Name;
    FTwoPaths* Call;
};
struct FOnePathRoute
{
    const char* Name;
    FOnePath* Call;
};

// Content reaches each operation through reflection; the direct call is the same operation.
const FTwoPathRoute CopyRoutes[] = {{"direct", &UCairnboxBPLibrary::CopyFile},
                                    {"reflected", CallReflected<&UCairnboxBPLibrary::CopyFile>}};
const FTwoPathRoute MoveRoutes[] = {{"direct", &UCairnboxBPLibrary::MoveFile},
                                    {"reflected", CallReflected<&UCairnboxBPLibrary::MoveFile>}};
const FOnePathRoute DeleteFileRoutes[] = {{"direct", &UCairnboxBPLibrary::DeleteFileX},
                                          {"reflected", CallReflected<&UCairnboxBPLibrary::DeleteFileX>}};
const FOnePathRoute DeleteFolderRoutes[] = {
    {"direct", &UCairnboxBPLibrary::DeleteDirectory},
    {"reflected", CallReflected<&UCairnboxBPLibrary::DeleteDirectory>}};

// Every test runs with the file manager's waits recorded, never slept.
class FileChangeTest : public CairnboxFileTest
{
protected:
    // Declared before SleeperInPlace, which refers to it: members are destroyed in reverse order,
    // so the recorder outlives its use.
    FRecordingSleeper Sleeper;
    FScopedRetrySleeper SleeperInPlace{Sleeper};
};

// Fails every rename, as a file that another program keeps busy would; counts the tries.
class FFailingRenames : public FForwardingPlatformFile
{
public:
    // This and ReplaceFile feed the same counter, so the total holds whichever of the two a move
    // goes through.
    bool MoveFile(const TCHAR*, const TCHAR*) override
    {
        ++Tries;
        return false;
    }
    bool ReplaceFile(const TCHAR*, const TCHAR*) override
    {
        ++Tries;
        return false;
    }
    int Tries = 0;
};
} // namespace

TEST_F(FileChangeTest, CopyMakesMissingFoldersAndReplacesAWritableFile)
{
    const std::string Source = File("source.txt", "new contents");
    for (const FTwoPathRoute& Route : CopyRoutes)
    {
        SCOPED_TRACE(Route.Name);
        // The route's name is part of the path, so the second route also starts with missing
        // folders instead of those the first one made.
        const std::string Deep = Path(std::string(Route.Name) + "/a/b/copy.txt");
        EXPECT_TRUE(Route.Call(Text(Source), Text(Deep)));
        EXPECT_EQ(ReadBytes(Deep), "new contents");

        // The old text has 23 characters and the new one 12, so a copy that failed to truncate
        // would leave a visible tail.
        const std::string Existing = File(std::string(Route.Name) + "-old.txt", "old and longer contents");
        EXPECT_TRUE(Route.Call(Text(Source), Text(Existing)));
        EXPECT_EQ(ReadBytes(Existing), "new contents");
        EXPECT_EQ(ReadBytes(Source), "new contents");
    }
    // Nothing but the copies is left beside them: no temporary file stays behind.
    EXPECT_EQ(Entries(Path("direct")), (std::vector<std::string>{"a", "a/b", "a/b/copy.txt"}));
}

TEST_F(FileChangeTest, CopyNeverReplacesAReadOnlyFileAndKeepsItsFolder)
{
    const std::string Source = File("source.txt", "new");
    const std::string Locked = File("dest/locked.txt", "precious", 0444);
    for (const FTwoPathRoute& Route : CopyRoutes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_FALSE(Route.Call(Text(Source), Text(Locked)));
        EXPECT_EQ(ReadBytes(Locked), "precious");
        EXPECT_TRUE(IsReadOnlyMode(Locked));
        // The exact listing shows that the refused copy left no partial or temporary file next to
        // the locked one.
        EXPECT_EQ(Entries(Path("dest")), std::vector<std::string>{"locked.txt"});
    }
}

TEST_F(FileChangeTest, ACopyOfAReadOnlyFileIsWritableAndTheSourceStaysAsItWas)
{
    // The source stays at 0444 throughout, so a copy that simply took over its mode would fail the
    // check on Dest.
    const std::string Source = File("source.txt", "contents", 0444);
    for (const FTwoPathRoute& Route : CopyRoutes)
    {
        SCOPED_TRACE(Route.Name);
        const std::string Dest = Path(std::string(Route.Name) + ".txt");
        EXPECT_TRUE(Route.Call(Text(Source), Text(Dest)));
        EXPECT_EQ(ReadBytes(Dest), "contents");
        EXPECT_FALSE(IsReadOnlyMode(Dest));
        EXPECT_TRUE(IsReadOnlyMode(Source));
    }
}

TEST_F(FileChangeTest, WithoutASourceFileNothingIsCreatedMovedOrDeleted)
{
    const std::string Existing = File("existing.txt", "keep");
    const std::string AFolder = Folder("a folder");
    // Three ways of having no source file: nothing at the path, a folder at the path, and no path.
    const std::pair<const char*, std::string> Sources[] = {
        {"missing", Path("missing.txt")}, {"folder", AFolder}, {"empty", ""}};
    for (const auto& [Why, Source] : Sources)
    {
        for (const auto* Routes : {CopyRoutes, MoveRoutes})
        {
            // In the braced list above the tables decay to pointers and lose their size, so the 2
            // is written by hand. It must match the rows of both CopyRoutes and MoveRoutes.
            for (int Route = 0; Route < 2; ++Route)
            {
                SCOPED_TRACE(std::string(Why) + " " + Routes[Route].Name);
                EXPECT_FALSE(Routes[Route].Call(Text(Source), Text(Path("new/folders/dest.txt"))));
                EXPECT_FALSE(Routes[Route].Call(Text(Source), Text(Existing)));
            }
        }
    }
    // A call that made the destination folders before looking at the source would leave "new"
    // behind.
    EXPECT_FALSE(Exists(Path("new")));
    EXPECT_EQ(ReadBytes(Existing), "keep");
    // A missing source is refused outright; no move spends its retries on it.
    EXPECT_TRUE(Sleeper.Waits.empty());
}

// Opening the destination for writing would empty the source if both are one file, and a move that
// clears its destination first would lose it. The contents are therefore read again after each
// call, not once at the end.
TEST_F(FileChangeTest, AFileIsNeverCopiedOrMovedOntoItselfByAnySpelling)
{
    const std::string Full = File("Saves/Slot.sav", "my progress");
    Link("Saves/Slot link.sav", Full);
    // A hard link shares the file itself, so comparing path text, even with symbolic links
    // resolved, cannot find this match.
    ASSERT_EQ(::link(Full.c_str(), Path("Saves/Slot hard.sav").c_str()), 0);
    // Makes the relative spelling "Saves/Slot.sav" resolve to the same file as Full.
    const FScopedCurrentDirectory InTemp(Temp.Root());
    // On a case-sensitive file system SLOT.SAV names no existing file, yet the call must still
    // give false. The listing at the end shows that no such file appeared.
    const std::pair<const char*, std::string> Spellings[] = {
        {"the same path", Full},
        {"another ASCII case", Path("Saves/SLOT.SAV")},
        {"relative", "Saves/Slot.sav"},
        {"with ./", Path("Saves/./Slot.sav")},
        {"with ..", Path("Saves/../Saves/Slot.sav")},
        {"through a symbolic link", Path("Saves/Slot link.sav")},
        {"through a hard link", Path("Saves/Slot hard.sav")},
    };
    for (const auto& [Why, Dest] : Spellings)
    {
        for (const auto* Routes : {CopyRoutes, MoveRoutes})
        {
            for (int Route = 0; Route < 2; ++Route)
            {
                SCOPED_TRACE(std::string(Why) + " " + Routes[Route].Name);
                EXPECT_FALSE(Routes[Route].Call(Text(Full), Text(Dest)));
                EXPECT_EQ(ReadBytes(Full), "my progress");
            }
        }
    }
    EXPECT_EQ(Entries(Path("Saves")),
              (std::vector<std::string>{"Slot hard.sav", "Slot link.sav", "Slot.sav"}));
    EXPECT_TRUE(Sleeper.Waits.empty());
}

TEST_F(FileChangeTest, MoveMakesMissingFoldersAndReplacesAWritableFile)
{
    for (const FTwoPathRoute& Route : MoveRoutes)
    {
        SCOPED_TRACE(Route.Name);
        // A successful move uses up its source, so each route gets files of its own.
        const std::string Source = File(std::string(Route.Name) + "-source.txt", "moved");
        const std::string Deep = Path(std::string(Route.Name) + "/x/y/moved.txt");
        EXPECT_TRUE(Route.Call(Text(Source), Text(Deep)));
        EXPECT_EQ(ReadBytes(Deep), "moved");
        EXPECT_FALSE(Exists(Source));

        const std::string Again = File(std::string(Route.Name) + "-again.txt", "newer");
        const std::string Existing = File(std::string(Route.Name) + "-existing.txt", "older");
        EXPECT_TRUE(Route.Call(Text(Again), Text(Existing)));
        EXPECT_EQ(ReadBytes(Existing), "newer");
        EXPECT_FALSE(Exists(Again));
    }
    // Both moves of each route succeed at the first try, including the one that replaces a file.
    EXPECT_TRUE(Sleeper.Waits.empty());
}

TEST_F(FileChangeTest, MoveOntoAReadOnlyFileWaitsOnceThenKeepsBoth)
{
    const std::string Locked = File("locked.txt", "precious", 0444);
    for (const FTwoPathRoute& Route : MoveRoutes)
    {
        SCOPED_TRACE(Route.Name);
        Sleeper.Waits.clear();
        const std::string Source = File("source.txt", "intruder");
        EXPECT_FALSE(Route.Call(Text(Source), Text(Locked)));
        // A read-only destination costs one wait of 0.5, not the ten of a rename that keeps
        // failing.
        EXPECT_EQ(Sleeper.Waits, std::vector<double>{0.5});
        EXPECT_EQ(ReadBytes(Locked), "precious");
        EXPECT_EQ(ReadBytes(Source), "intruder");
    }
}

TEST_F(FileChangeTest, ARenameThatKeepsFailingIsTriedTenMoreTimesHalfASecondApart)
{
    FFailingRenames Failing;
    // Declared after Failing, so it goes out of scope first and the file layer is never left
    // pointing at a destroyed object.
    const FScopedPlatformFile InPlace(Failing);
    for (const FTwoPathRoute& Route : MoveRoutes)
    {
        SCOPED_TRACE(Route.Name);
        Sleeper.Waits.clear();
        Failing.Tries = 0;
        const std::string Source = File("busy.txt", "busy");
        EXPECT_FALSE(Route.Call(Text(Source), Text(Path("free.txt"))));
        // One first try plus ten repeats makes 11, with a wait of 0.5 in each of the ten gaps.
        // Slept for real, that would be five seconds per route.
        EXPECT_EQ(Failing.Tries, 11);
        EXPECT_EQ(Sleeper.Waits, std::vector<double>(10, 0.5));
        EXPECT_EQ(ReadBytes(Source), "busy");
        EXPECT_FALSE(Exists(Path("free.txt")));
    }
}

// Unlike a read-only file, a folder at the destination goes through the full ten waits. Its inner
// file must survive, so no try may clear the folder out of the way.
TEST_F(FileChangeTest, AFolderInTheWayFailsEveryTryAndStaysWhole)
{
    const std::string Source = File("source.txt", "data");
    const std::string InTheWay = Folder("in the way");
    File("in the way/inside.txt", "inside");
    for (const FTwoPathRoute& Route : MoveRoutes)
    {
        SCOPED_TRACE(Route.Name);
        Sleeper.Waits.clear();
        EXPECT_FALSE(Route.Call(Text(Source), Text(InTheWay)));
        EXPECT_EQ(Sleeper.Waits, std::vector<double>(10, 0.5));
        EXPECT_EQ(ReadBytes(Source), "data");
        EXPECT_EQ(Entries(InTheWay), std::vector<std::string>{"inside.txt"});
    }
}

TEST_F(FileChangeTest, MoveToAnotherFileSystemCopiesThenRemovesTheSourceKeepingItsModeAndTime)
{
    // Different st_dev values mean different file systems, where a plain rename cannot work. Were
    // they equal, the move would succeed as a rename and the copying path would go untested, hence
    // the skip.
    struct stat Here, Shm;
    if (::stat(Temp.Root().c_str(), &Here) != 0 || ::stat("/dev/shm", &Shm) != 0 || Here.st_dev == Shm.st_dev)
    {
        GTEST_SKIP() << "no second file system at /dev/shm";
    }
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::string Elsewhere = "/dev/shm/cairnbox-move-" + std::to_string(::getpid());
    fs::create_directories(Elsewhere);
    // utimensat takes the access time first and the modification time second, so the checks use
    // Times[1]. Its 500 nanoseconds would be lost by a copy that keeps only whole seconds or
    // microseconds.
    const timespec Times[2] = {{1'000'000'000, 0}, {1'200'000'000, 500}};
    for (const FTwoPathRoute& Route : MoveRoutes)
    {
        // Out to /dev/shm and back: a script keeps its mode and its time, as after a rename.
        const std::string Source = File(std::string(Route.Name) + "/travels.sh", "across volumes", 0750);
        ASSERT_EQ(::utimensat(AT_FDCWD, Source.c_str(), Times, 0), 0);
        const std::string Away = Elsewhere + "/" + Route.Name + "/travels.sh";
        const std::string Back = Temp.Root() + "/back/" + Route.Name + "/travels.sh";
        // The second leg starts from the file the first one delivered, so a failure on the way out
        // makes the way back fail too.
        for (const auto& [From, To] : {std::pair{Source, Away}, std::pair{Away, Back}})
        {
            SCOPED_TRACE(std::string(Route.Name) + " to " + To);
            EXPECT_TRUE(Route.Call(Text(From), Text(To)));
            struct stat Moved;
            ASSERT_EQ(::stat(To.c_str(), &Moved), 0);
            // The mask drops the file type bits, leaving the permission bits to compare with 0750.
            EXPECT_EQ(Moved.st_mode & 07777, 0750u);
            EXPECT_EQ(Moved.st_mtim.tv_sec, Times[1].tv_sec);
            EXPECT_EQ(Moved.st_mtim.tv_nsec, Times[1].tv_nsec);
            EXPECT_EQ(ReadBytes(To), "across volumes");
            EXPECT_FALSE(Exists(From));
        }
    }
    // This folder lies outside Temp, so the test removes it itself.
    fs::remove_all(Elsewhere);
}

TEST_F(FileChangeTest, DeleteFileXRemovesAWritableFileOnly)
{
    const std::string Target = File("outside/target.txt", "target");
    struct FCase
    {
        const char* Name;
        std::string Path;
        bool bDeleted;
    };
    for (const FOnePathRoute& Route : DeleteFileRoutes)
    {
        const std::string Prefix = std::string(Route.Name) + "/";
        // Built anew for each route, since the calls delete some of these entries.
        const FCase Cases[] = {
            {"a writable file", File(Prefix + "plain.txt", "x"), true},
            {"a hidden file", File(Prefix + ".hidden", "x"), true},
            {"a link, as a link", Link(Prefix + "link", Target), true},
            {"a read-only file", File(Prefix + "locked.txt", "x", 0444), false},
            {"a folder", Folder(Prefix + "folder"), false},
            {"a missing file", Path(Prefix + "missing"), false},
            {"the empty path", "", false},
        };
        for (const FCase& Case : Cases)
        {
            SCOPED_TRACE(std::string(Case.Name) + " " + Route.Name);
            // Taken before the call so that one formula fits the whole table: the plain file gives
            // true and not true, so it is gone; the locked file gives true and not false, so it
            // stays; the missing one is false either way.
            const bool bExisted = Exists(Case.Path);
            EXPECT_EQ(Route.Call(Text(Case.Path)), Case.bDeleted);
            EXPECT_EQ(Exists(Case.Path), bExisted && !Case.bDeleted);
        }
    }
    EXPECT_EQ(ReadBytes(Target), "target");
}

TEST_F(FileChangeTest, DeleteDirectoryRemovesATreeWithReadOnlyFilesAtEveryDepth)
{
    for (const FOnePathRoute& Route : DeleteFolderRoutes)
    {
        SCOPED_TRACE(Route.Name);
        const std::string Root = Folder(std::string(Route.Name) + "/Game");
        File(std::string(Route.Name) + "/Game/top.pak", "1", 0444);
        // Each round adds five entries: the chunk, a.pak, Deeper, b.pak and Empty. With top.pak
        // that makes 121 below Root, mixing writable files, read-only files and an empty folder.
        for (int Index = 0; Index < 24; ++Index)
        {
            const std::string Sub = std::string(Route.Name) + "/Game/Chunk" + std::to_string(Index);
            File(Sub + "/a.pak", "a");
            File(Sub + "/Deeper/b.pak", "b", 0444);
            Folder(Sub + "/Empty");
        }
        ::chmod((Root + "/Chunk3").c_str(), 0555);
        // Chunk3 has lost its write bits by now. An ordinary user cannot unlink entries from such
        // a folder, so the deletion has to restore access before emptying it.
        EXPECT_TRUE(Route.Call(Text(Root)));
        EXPECT_FALSE(Exists(Root));
        EXPECT_TRUE(Exists(Path(Route.Name)));
    }
}

// The links cover different dangers: two lead to things outside, "to parent" points back up at the
// tree, "loop a" and "loop b" name each other, and "dangling" names nothing. Removing each as an
// entry, without following it, handles them all and still lets the tree vanish.
TEST_F(FileChangeTest, DeleteDirectoryNeverLeavesTheTreeThroughALink)
{
    const std::string OutsideFolder = Folder("outside/folder");
    const std::string OutsideFile = File("outside/file.txt", "keep me");
    File("outside/folder/inner.txt", "keep me too");
    for (const FOnePathRoute& Route : DeleteFolderRoutes)
    {
        SCOPED_TRACE(Route.Name);
        const std::string Root = Folder(std::string(Route.Name) + "/tree");
        Link(std::string(Route.Name) + "/tree/to folder", OutsideFolder);
        Link(std::string(Route.Name) + "/tree/sub/to file", OutsideFile);
        Link(std::string(Route.Name) + "/tree/sub/to parent", "..");
        Link(std::string(Route.Name) + "/tree/loop a", Root + "/loop b");
        Link(std::string(Route.Name) + "/tree/loop b", Root + "/loop a");
        Link(std::string(Route.Name) + "/tree/dangling", Path("nowhere"));
        EXPECT_TRUE(Route.Call(Text(Root)));
        EXPECT_FALSE(Exists(Root));
    }
    EXPECT_EQ(Entries(Path("outside")), (std::vector<std::string>{"file.txt", "folder", "folder/inner.txt"}));
    EXPECT_EQ(ReadBytes(OutsideFile), "keep me");
}

TEST_F(FileChangeTest, DeleteDirectoryOfALinkRemovesTheLinkAndNotWhatItNames)
{
    const std::string Target = Folder("target");
    File("target/kept.txt", "kept");
    for (const FOnePathRoute& Route : DeleteFolderRoutes)
    {
        SCOPED_TRACE(Route.Name);
        const std::string Linked = Link(std::string(Route.Name) + "-link", Target);
        EXPECT_TRUE(Route.Call(Text(Linked)));
        EXPECT_FALSE(Exists(Linked));
        // The folder behind the link must keep its file, which following the link would have
        // deleted.
        EXPECT_EQ(Entries(Target), std::vector<std::string>{"kept.txt"});
    }
}

TEST_F(FileChangeTest, DeleteDirectoryRefusesWhatIsNoFolder)
{
    const std::string AFile = File("file.txt", "x");
    const std::string Cwd = Folder("cwd");
    File("cwd/inside.txt", "x");
    // If the empty path were taken for the current directory, the deletion would hit this folder,
    // and inside.txt would be missing at the end.
    const FScopedCurrentDirectory InCwd(Cwd);
    for (const FOnePathRoute& Route : DeleteFolderRoutes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_FALSE(Route.Call(Text(AFile)));
        EXPECT_FALSE(Route.Call(Text(Path("missing"))));
        EXPECT_FALSE(Route.Call(FString()));
    }
    EXPECT_TRUE(Exists(AFile));
    EXPECT_EQ(Entries(Cwd), std::vector<std::string>{"inside.txt"});
}

TEST_F(FileChangeTest, AnEntryThatCannotGoKeepsItsFoldersAndTheResultIsFalse)
{
    const std::string Root = Folder("tree");
    const std::string Stuck = File("tree/a/b/stuck.txt", "stuck");
    File("tree/a/b/other.txt", "x");
    File("tree/a/sibling.txt", "x");
    File("tree/c/d.txt", "x");
    // An immutable file cannot be unlinked even by root, as a file held open is kept on Windows.
    const FImmutableFile Immutable(Stuck);
    if (!Immutable.IsImmutable())
    {
        GTEST_SKIP() << "this file system or container cannot make a file immutable";
    }
    // The first route already removes the rest of the tree, so the second starts with only the
    // stuck file and its folders. It must still give false and leave the same three entries.
    for (const FOnePathRoute& Route : DeleteFolderRoutes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_FALSE(Route.Call(Text(Root)));
        EXPECT_EQ(Entries(Root), (std::vector<std::string>{"a", "a/b", "a/b/stuck.txt"}));
    }
}
