/*
 * Tests how the real platform file lists, visits and deletes folder trees on disk. Small helpers
 * sort the results, because a file system promises no order, and a fixture lays links as traps
 * around a tree. The harder cases build trees deeper than a full path or the open-file limit
 * allows, working relative to descriptors, and then expect a complete walk and a complete delete.
 * Others check what a delete must refuse, what it leaves behind when an entry is stuck, and that
 * it changes nothing outside its tree.
 */
#include "HAL/PlatformFile.h"

#include "CoreTestUtil.h"
#include "TestSupport/FileLayerDoubles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Takes its list by value, so the sort works on a copy and also accepts a braced list.
TArray<FString> Sorted(TArray<FString> Paths)
{
    std::sort(Paths.begin(), Paths.end());
    return Paths;
}

// Drops the walk's return value: these tests judge it by the files it found. A null extension
// means no filter.
TArray<FString> Found(const FString& Directory, const TCHAR* Extension = nullptr)
{
    TArray<FString> Files;
    PlatformFile().FindFilesRecursively(Files, *Directory, Extension);
    return Sorted(Files);
}

struct FVisit
{
    FString Path;
    bool bIsDirectory;
    // Ordering uses the path alone, which is enough to sort one folder's entries; equality
    // compares the kind as well, so a file reported as a folder still fails.
    bool operator<(const FVisit& Other) const { return Path < Other.Path; }
    bool operator==(const FVisit& Other) const = default;
};

// Collects a single level: every visit answers true so that the iteration runs to its end.
std::vector<FVisit> Visits(const FString& Directory)
{
    std::vector<FVisit> Seen;
    PlatformFile().IterateDirectory(*Directory,
                                    [&](const TCHAR* Path, bool bIsDirectory)
                                    {
                                        Seen.push_back({FString(Path), bIsDirectory});
                                        return true;
                                    });
    std::sort(Seen.begin(), Seen.end());
    return Seen;
}

// A tree with traps beside it: an outside folder and an outside file that links inside the tree
// name, and a link that leads back up into the tree.
class FTrappedTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(Dir.Native("tree/sub/deep"));
        fs::create_directories(Dir.Native("outside/inner"));
        Dir.Write("tree/a.txt", "a");
        Dir.Write("tree/sub/b.bin", "bb");
        Dir.Write("tree/sub/deep/c.txt", "ccc");
        Dir.Write("outside/keep.txt", "keep");
        Dir.Write("outside/inner/keep2.txt", "keep2");
        Dir.Write("outside-file.txt", "outside");
        fs::create_directory_symlink(Dir.Native("outside"), Dir.Native("tree/sub/to-outside"));
        fs::create_symlink(Dir.Native("outside-file.txt"), Dir.Native("tree/to-file.txt"));
        // Following this link would lead to tree/sub/deep/loop/sub/deep/loop and so on without
        // end.
        fs::create_directory_symlink(Dir.Native("tree"), Dir.Native("tree/sub/deep/loop"));
        // Its target is never created, so the link exists while the thing it names does not.
        fs::create_symlink(Dir.Native("nothing"), Dir.Native("tree/dangling"));
    }

    // Looks at the targets directly, not through the links, so it still works once the tree is
    // gone.
    void ExpectOutsideWhole()
    {
        EXPECT_TRUE(fs::exists(Dir.Native("outside/keep.txt")));
        EXPECT_TRUE(fs::exists(Dir.Native("outside/inner/keep2.txt")));
        EXPECT_TRUE(fs::exists(Dir.Native("outside-file.txt")));
    }

    FTempFolder Dir;
};

// Lowers the soft limit on open descriptors for one test and restores it afterwards.
class FLoweredOpenFileLimit
{
public:
    // Touches the soft limit and keeps the hard one, because a process without privileges may
    // raise its soft limit again only up to the hard one.
    explicit FLoweredOpenFileLimit(rlim_t Soft)
    {
        bSet = ::getrlimit(RLIMIT_NOFILE, &Old) == 0;
        struct rlimit Lowered = Old;
        // The smaller of the two is taken, so a limit that is already tighter is not raised.
        Lowered.rlim_cur = std::min(Soft, Old.rlim_cur);
        bSet = bSet && ::setrlimit(RLIMIT_NOFILE, &Lowered) == 0;
    }
    ~FLoweredOpenFileLimit()
    {
        // If either call failed there is nothing to undo, and Old may not hold real limits.
        if (bSet)
        {
            ::setrlimit(RLIMIT_NOFILE, &Old);
        }
    }
    // A copy would restore the limit a second time, perhaps while the first object should still be
    // holding it down.
    FLoweredOpenFileLimit(const FLoweredOpenFileLimit&) = delete;
    FLoweredOpenFileLimit& operator=(const FLoweredOpenFileLimit&) = delete;
    bool IsSet() const { return bSet; }

private:
    struct rlimit Old
    {
    };
    bool bSet = false;
};

// A chain of Depth folders "d" below Top, with a file "f<level>" every 500 levels and the bottom; with
// bSideFolders, every level also holds a folder "side" with a file in it, so that a folder waits for
// one subfolder while the other is worked on.
std::vector<std::string> MakeChain(const std::string& Top, int Depth, bool bSideFolders)
{
    // Returns the files' paths relative to Top. For Depth 3000 without side folders there are 7:
    // f0, f500 and so on to f3000; with them, one "side/s" for each of the 3001 levels is added.
    std::vector<std::string> Files;
    std::string Relative;
    EXPECT_EQ(::mkdir(Top.c_str(), 0777), 0);
    // From here on names are resolved against the current folder's descriptor, since 3000 levels
    // of "d/" make 6000 bytes, more than one path may have.
    int Fd = ::open(Top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(Fd, 0);
    for (int Level = 0; Level <= Depth && Fd >= 0; ++Level)
    {
        // One condition covers both reasons, so a bottom level that is also a multiple of 500 gets
        // one file, not two.
        if (Level % 500 == 0 || Level == Depth)
        {
            const std::string Name = "f" + std::to_string(Level);
            ::close(::openat(Fd, Name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            Files.push_back(Relative + Name);
        }
        if (bSideFolders)
        {
            EXPECT_EQ(::mkdirat(Fd, "side", 0777), 0);
            ::close(::openat(Fd, "side/s", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            Files.push_back(Relative + "side/s");
        }
        // The bottom gets its files but no further "d"; the descriptor still open here is closed
        // after the loop.
        if (Level == Depth)
        {
            break;
        }
        EXPECT_EQ(::mkdirat(Fd, "d", 0777), 0);
        const int Child = ::openat(Fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(Fd);
        // The parent is closed before moving down, so the depth costs no descriptors. A failed
        // open leaves -1 here, which ends the loop.
        Fd = Child;
        Relative += "d/";
    }
    ::close(Fd);
    return Files;
}
} // namespace

// The dangling link is expected to be absent as well: it leads to no file.
TEST_F(FTrappedTree, FindFilesListsEveryFileOnceAndNeverEntersALinkedFolder)
{
    // The link to a file counts as a file; the linked folder and the loop are not entered.
    EXPECT_EQ(Found(Dir.Path("tree")), Sorted({Dir.Path("tree/a.txt"), Dir.Path("tree/to-file.txt"),
                                               Dir.Path("tree/sub/b.bin"), Dir.Path("tree/sub/deep/c.txt")}));
}

TEST_F(FTrappedTree, DeleteRemovesLinksAsLinksAndLeavesWhatTheyNameWhole)
{
    EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("tree")));
    // symlink_status does not follow links, so even a leftover link under this name would count as
    // still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Dir.Native("tree"))));
    ExpectOutsideWhole();
}

TEST_F(FTrappedTree, ALinkGivenAsTheFolderIsRemovedAsALink)
{
    fs::create_directory_symlink(Dir.Native("outside"), Dir.Native("link-to-outside"));
    EXPECT_TRUE(PlatformFile().DirectoryExists(*Dir.Path("link-to-outside")));
    // The trailing slash matters: path lookup would normally follow "link/" to the folder behind
    // it, and the delete would then empty that folder. The link itself has to go.
    EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("link-to-outside/")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Dir.Native("link-to-outside"))));
    ExpectOutsideWhole();
}

TEST_F(FTrappedTree, IterateDirectoryReportsEachDirectEntryAsWhatItNames)
{
    const FString Tree = Dir.Path("tree");
    // Subfolders are reported but not entered. Unlike the recursive search, this lists the
    // dangling link, as something that is not a folder.
    const std::vector<FVisit> Expected = {
        {Tree + TEXT("/a.txt"), false},
        {Tree + TEXT("/dangling"), false},
        {Tree + TEXT("/sub"), true},
        {Tree + TEXT("/to-file.txt"), false},
    };
    EXPECT_EQ(Visits(Tree), Expected);
}

TEST(DirectoryWalkTest, KeysKeepTheFolderTextAsGivenWithOneSeparator)
{
    FTempFolder Dir;
    fs::create_directories(Dir.Native("pack/Data"));
    Dir.Write("pack/a.txt", "a");
    Dir.Write("pack/Data/b.bin", "b");
    fs::create_directories(Dir.Native("we\\ird"));
    Dir.Write("we\\ird/c.txt", "c");
    const FString Pack = Dir.Path("pack");
    EXPECT_EQ(Found(Pack), Sorted({Pack + TEXT("/a.txt"), Pack + TEXT("/Data/b.bin")}));
    // "pack" and "pack/" give identical keys, while "pack//" keeps both its slashes: a separator
    // is added where one is lacking, and none is taken away.
    EXPECT_EQ(Found(Pack + TEXT("/")), Sorted({Pack + TEXT("/a.txt"), Pack + TEXT("/Data/b.bin")}));
    EXPECT_EQ(Found(Pack + TEXT("//")), Sorted({Pack + TEXT("//a.txt"), Pack + TEXT("//Data/b.bin")}));
    // On Linux a "\" is part of a name, yet a folder text ending in one gets no second separator.
    EXPECT_EQ(Found(Dir.Path("we\\")), TArray<FString>());
    EXPECT_EQ(Found(Dir.Path("we\\ird")), TArray<FString>({Dir.Path("we\\ird/c.txt")}));

    // The current folder belongs to the whole process, so it must be put back for later tests. The
    // checks in between are EXPECTs, which do not return early and skip that.
    const fs::path Before = fs::current_path();
    fs::current_path(Dir.Native("pack"));
    // An empty folder text means the current folder, and the keys then begin with the name itself,
    // without a leading slash.
    EXPECT_EQ(Found(FString()), Sorted({FString(TEXT("a.txt")), FString(TEXT("Data/b.bin"))}));
    EXPECT_EQ(Visits(FString()).size(), 2u);
    fs::current_path(Before);
}

TEST(DirectoryWalkTest, AnExtensionKeepsOnlyNamesEndingInIt)
{
    FTempFolder Dir;
    fs::create_directories(Dir.Native("d/e"));
    Dir.Write("d/a.txt", "");
    Dir.Write("d/e/b.TXT", "");
    Dir.Write("d/c.bin", "");
    Dir.Write("d/txt", "");
    // Case is ignored, so b.TXT counts. The file named just "txt" does not, even when the
    // extension is given without its dot.
    const TArray<FString> Texts = Sorted({Dir.Path("d/a.txt"), Dir.Path("d/e/b.TXT")});
    EXPECT_EQ(Found(Dir.Path("d"), TEXT(".txt")), Texts);
    EXPECT_EQ(Found(Dir.Path("d"), TEXT("txt")), Texts);
    // An empty extension filters nothing, just like a null one.
    EXPECT_EQ(Found(Dir.Path("d"), TEXT("")).Num(), 4);
}

TEST(DirectoryWalkTest, WalksOfMissingPathsAndFilesFindNothing)
{
    FTempFolder Dir;
    const FString File = Dir.Write("file.txt", "x");
    EXPECT_EQ(Found(Dir.Path("missing")).Num(), 0);
    EXPECT_EQ(Found(File).Num(), 0);
    int Calls = 0;
    // The comma expression counts the visit and answers true. Iterating over a file or a missing
    // path also gives true: the result says that no visitor stopped the walk, not that a folder
    // was there.
    EXPECT_TRUE(PlatformFile().IterateDirectory(*File, [&](const TCHAR*, bool) { return ++Calls, true; }));
    EXPECT_TRUE(PlatformFile().IterateDirectory(*Dir.Path("missing"),
                                                [&](const TCHAR*, bool) { return ++Calls, true; }));
    EXPECT_EQ(Calls, 0);
}

TEST(DirectoryWalkTest, AVisitorThatAnswersFalseStopsTheWalk)
{
    FTempFolder Dir;
    fs::create_directory(Dir.Native("sub"));
    Dir.Write("a", "");
    Dir.Write("b", "");
    int Calls = 0;
    // Three entries are present, so a single call shows that the first false ended the walk.
    EXPECT_FALSE(
        PlatformFile().IterateDirectory(*Dir.Path(""), [&](const TCHAR*, bool) { return ++Calls, false; }));
    EXPECT_EQ(Calls, 1);
    fs::create_directory(Dir.Native("empty"));
    // The visitor would answer false but is never asked, so the walk counts as completed.
    EXPECT_TRUE(
        PlatformFile().IterateDirectory(*Dir.Path("empty"), [&](const TCHAR*, bool) { return false; }));
}

TEST(DirectoryWalkTest, ALargeFolderIsListedWhole)
{
    FTempFolder Dir;
    fs::create_directory(Dir.Native("many"));
    // More entries than one batch of the directory reader holds.
    for (int Index = 0; Index < 3000; ++Index)
    {
        std::ofstream(Dir.Native("many/file-with-a-longish-name-" + std::to_string(Index)));
    }
    EXPECT_EQ(Found(Dir.Path("many")).Num(), 3000);
    EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("many")));
    EXPECT_FALSE(fs::exists(Dir.Native("many")));
}

TEST(DirectoryWalkTest, ATreeLongerThanAnyFullPathIsWalkedAndDeletedWhole)
{
    FTempFolder Dir;
    // 200 levels of a 31-byte name: over 6000 bytes, more than PATH_MAX, reachable only relative to
    // the folders' descriptors.
    const std::string Level = "a-folder-name-of-thirty-one-by";
    constexpr int Depth = 200;
    // The tree is built one step at a time for the same reason it is hard to walk: mkdir on the
    // full path would fail with ENAMETOOLONG.
    ASSERT_EQ(::mkdir(Dir.Native("deep").c_str(), 0777), 0);
    int Fd = ::open(Dir.Native("deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(Fd, 0);
    for (int Index = 0; Index < Depth; ++Index)
    {
        ASSERT_EQ(::mkdirat(Fd, Level.c_str(), 0777), 0);
        const int Child = ::openat(Fd, Level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(Fd);
        ASSERT_GE(Child, 0);
        Fd = Child;
    }
    ::close(::openat(Fd, "bottom.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ::close(Fd);

    FString Bottom = Dir.Path("deep");
    for (int Index = 0; Index < Depth; ++Index)
    {
        Bottom += TEXT("/") + StringConv::FromUtf8(Level);
    }
    Bottom += TEXT("/bottom.txt");
    // Guards the test's own premise: 200 levels of 31 characters and a slash add 6400, well beyond
    // the 4096 bytes that Linux accepts as one path.
    ASSERT_GT(Bottom.Len(), 4096);
    EXPECT_EQ(Found(Dir.Path("deep")), TArray<FString>({Bottom}));
    EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("deep")));
    EXPECT_FALSE(fs::exists(Dir.Native("deep")));
}

TEST(DeleteDirectoryRecursivelyTest, ReadOnlyFilesAndFoldersGoWithTheRest)
{
    FTempFolder Dir;
    fs::create_directories(Dir.Native("tree/a/b"));
    for (const char* Name : {"tree/x.txt", "tree/a/y.txt", "tree/a/b/z.txt"})
    {
        Dir.Write(Name, "data");
        ASSERT_TRUE(PlatformFile().SetReadOnly(*Dir.Path(Name), true));
    }
    // Unlinking a file needs write permission on its folder, not on the file. With read and
    // execute alone, an ordinary user cannot remove z.txt until the folder is made writable again;
    // root is not held back by this.
    fs::permissions(Dir.Native("tree/a/b"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("tree")));
    EXPECT_FALSE(fs::exists(Dir.Native("tree")));
}

TEST(DeleteDirectoryRecursivelyTest, WhatIsNoFolderIsLeftAlone)
{
    FTempFolder Dir;
    const FString File = Dir.Write("file.txt", "kept");
    EXPECT_FALSE(PlatformFile().DeleteDirectoryRecursively(*File));
    EXPECT_TRUE(fs::exists(Dir.Native("file.txt")));
    // Success means that the folder is absent afterwards, not that something was removed.
    EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("missing")))
        << "a missing folder is gone";
    // The root, a path ending in "." and an empty text are refused outright. The empty text is
    // notable because the search above reads it as the current folder.
    EXPECT_FALSE(PlatformFile().DeleteDirectoryRecursively(TEXT("/")));
    EXPECT_FALSE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path(".")));
    EXPECT_FALSE(PlatformFile().DeleteDirectoryRecursively(TEXT("")));
    EXPECT_TRUE(fs::exists(Dir.Native("file.txt")));
}

TEST(DeleteDirectoryRecursivelyTest, AnEntryThatCannotGoStopsNothingElse)
{
    FTempFolder Dir;
    fs::create_directories(Dir.Native("tree/held/deeper"));
    fs::create_directories(Dir.Native("tree/other"));
    Dir.Write("tree/a.txt", "a");
    Dir.Write("tree/other/b.txt", "b");
    Dir.Write("tree/held/deeper/stuck.txt", "stuck");
    // Declared after Dir and therefore destroyed before it; keep that order.
    const FImmutableFile Stuck(Dir.Native("tree/held/deeper/stuck.txt"));
    if (!Stuck.IsImmutable())
    {
        GTEST_SKIP() << "this file system cannot make a file that root cannot delete";
    }
    // One stuck file makes the whole call report failure, but its siblings must still go.
    EXPECT_FALSE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("tree")));
    EXPECT_TRUE(fs::exists(Dir.Native("tree/held/deeper/stuck.txt")));
    EXPECT_FALSE(fs::exists(Dir.Native("tree/a.txt")));
    EXPECT_FALSE(fs::exists(Dir.Native("tree/other")));
    // Only "held" remains at the top, kept because the folders above the stuck file cannot be
    // emptied.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Native("tree")), fs::directory_iterator()), 1);
}

TEST(DirectoryWalkTest, TreesDeeperThanTheOpenFileLimitAreWalkedAndDeletedWhole)
{
    FTempFolder Dir;
    constexpr int Depth = 3000;
    // Both trees are made before the limit drops. The chain has one subfolder per level, the comb
    // two.
    const std::vector<std::string> ChainFiles = MakeChain(Dir.Native("chain"), Depth, false);
    const std::vector<std::string> CombFiles = MakeChain(Dir.Native("comb"), Depth, true);
    // With 256 descriptors for 3000 levels, a walk that keeps each ancestor open runs out early.
    // Declared after Dir, this object goes first, so the temporary folder is cleaned up under the
    // old limit.
    const FLoweredOpenFileLimit Limit(256);
    ASSERT_TRUE(Limit.IsSet());

    for (const auto& [Tree, Files] : {std::pair{"chain", ChainFiles}, std::pair{"comb", CombFiles}})
    {
        TArray<FString> Expected;
        for (const std::string& File : Files)
        {
            Expected.Add(Dir.Path(std::string(Tree) + "/" + File));
        }
        EXPECT_EQ(Found(Dir.Path(Tree)), Sorted(Expected)) << Tree;
    }
    // The comb keeps a side folder waiting at every level while the chain below it is worked on.
    for (const char* Tree : {"chain", "comb"})
    {
        EXPECT_TRUE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path(Tree))) << Tree;
        EXPECT_FALSE(fs::exists(Dir.Native(Tree))) << Tree;
    }
}

TEST(DeleteDirectoryRecursivelyTest, ATopFolderThatCannotGoLeavesItsParentAsItWas)
{
    FTempFolder Dir;
    fs::create_directories(Dir.Native("outer/tree"));
    const FImmutableFile Stuck(Dir.Native("outer/tree"));
    if (!Stuck.IsImmutable())
    {
        GTEST_SKIP() << "this file system cannot make a folder that root cannot remove";
    }
    // Removing "tree" changes its parent's listing, so it needs write permission on "outer", which
    // is withheld here. A delete that grants itself that permission has to take it back even when
    // it fails.
    ASSERT_EQ(::chmod(Dir.Native("outer").c_str(), 0555), 0);
    EXPECT_FALSE(PlatformFile().DeleteDirectoryRecursively(*Dir.Path("outer/tree")));
    EXPECT_TRUE(fs::exists(Dir.Native("outer/tree")));
    struct stat Outer;
    ASSERT_EQ(::stat(Dir.Native("outer").c_str(), &Outer), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(Outer.st_mode & 07777, 0555u) << "the folder above the tree is not the delete's to change";
    ::chmod(Dir.Native("outer").c_str(), 0755);
}
