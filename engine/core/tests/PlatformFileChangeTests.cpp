/*
 * Runs the platform file layer's copy, move, replace, delete and folder calls on real files and
 * checks the outcome through std::filesystem, stat and the raw bytes, so the layer is not its own
 * witness. In the layer's calls the destination comes first and the source second. Each test makes
 * its own FTempFolder, whose Path gives the text passed to the layer and whose Native gives the
 * path used for the checks. Many tests end by counting folder entries, which catches a temporary
 * file that a call left behind.
 */
#include "HAL/PlatformFile.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Counts one level only: what lies inside a subfolder is not seen, and a link counts as one entry
// whatever it names.
size_t EntriesIn(const fs::path& Folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()));
}

// The other spellings of Dir/file.txt that name the same file.
class FSameFileSpellings : public ::testing::TestWithParam<const char*>
{
protected:
    // Leaves four entries at the top level: file.txt, sub, link.txt and hard.txt. The link "up"
    // lies inside sub, so it does not add to that count.
    void SetUp() override
    {
        // The file has to exist before the hard link is made, because a hard link is a second name
        // for an existing inode.
        Dir.Write("file.txt", "original");
        fs::create_directory(Dir.Native("sub"));
        fs::create_symlink(Dir.Native("file.txt"), Dir.Native("link.txt"));
        fs::create_hard_link(Dir.Native("file.txt"), Dir.Native("hard.txt"));
        // Points back at the temporary folder itself, so sub/up/file.txt goes down into sub, back
        // up through the link and ends at file.txt.
        fs::create_directory_symlink(Dir.Native(""), Dir.Native("sub/up"));
    }

    FTempFolder Dir;
};

// Comparing resolved paths would unmask all of these but hard.txt, which is a real name of its
// own; only the device and inode numbers show that it is the same file.
const char* const Spellings[] = {"file.txt", "./file.txt", "sub/../file.txt",
                                 "link.txt", "hard.txt",   "sub/up/file.txt"};
} // namespace

TEST_P(FSameFileSpellings, CopyMoveAndReplaceOntoItselfFailAndKeepTheFile)
{
    IPlatformFile& Platform = PlatformFile();
    const FString File = Dir.Path("file.txt");
    const FString Other = Dir.Path(GetParam());
    EXPECT_TRUE(Platform.IsSameFile(*File, *Other));
    // A copy that emptied its destination before reading would destroy the only contents here,
    // since both names lead to one inode.
    EXPECT_FALSE(Platform.CopyFile(*Other, *File));
    // rename() reports success and does nothing when both names are hard links to one file, so
    // this refusal cannot be left to the system call.
    EXPECT_FALSE(Platform.MoveFile(*Other, *File));
    EXPECT_FALSE(Platform.ReplaceFile(*Other, *File));
    // Both argument orders are tried, because with link.txt or hard.txt either name could be the
    // one that gets lost.
    EXPECT_FALSE(Platform.ReplaceFile(*File, *Other));
    EXPECT_EQ(ReadBytes(Dir.Native("file.txt")), "original");
    EXPECT_EQ(ReadBytes(Dir.Native(GetParam())), "original");
    EXPECT_EQ(EntriesIn(Dir.Native("")), 4u) << "no temporary file is left behind";
}

// Test names may hold only letters, digits and underscores, so the index stands in for the path:
// "sub/../file.txt" runs as Spelling2.
INSTANTIATE_TEST_SUITE_P(Spellings, FSameFileSpellings, ::testing::ValuesIn(Spellings),
                         [](const auto& Info) { return "Spelling" + std::to_string(Info.index); });

TEST(PlatformFileCopyTest, ACopyHasTheContentsOnlyAndReplacesAWritableFile)
{
    FTempFolder Dir;
    const FString Source = Dir.Write("source.txt", "new contents");
    // Longer than the new text on purpose: 20 bytes against 12. Writing over it without cutting it
    // would leave "new contentscontents".
    const FString Dest = Dir.Write("dest.txt", "old, longer contents");
    ::chmod(Dir.Native("source.txt").c_str(), 0500);
    IPlatformFile& Platform = PlatformFile();
    ASSERT_TRUE(Platform.CopyFile(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "new contents");
    // The source has mode 0500, so a copied mode would show up twice: as a missing write bit here
    // and as an execute bit in the next check.
    EXPECT_FALSE(Platform.IsReadOnly(*Dest)) << "the source's permissions do not come along";
    EXPECT_EQ(fs::status(Dir.Native("dest.txt")).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(ReadBytes(Dir.Native("source.txt")), "new contents");
    EXPECT_EQ(EntriesIn(Dir.Native("")), 2u);
}

TEST(PlatformFileCopyTest, AReadOnlyOrFolderDestinationIsNeverReplaced)
{
    FTempFolder Dir;
    const FString Source = Dir.Write("source.txt", "new");
    const FString Dest = Dir.Write("dest.txt", "kept");
    fs::create_directory(Dir.Native("folder"));
    IPlatformFile& Platform = PlatformFile();
    ASSERT_TRUE(Platform.SetReadOnly(*Dest, true));
    EXPECT_FALSE(Platform.CopyFile(*Dest, *Source));
    // rename() asks for write permission on the folder, not on the file it replaces, so the layer
    // has to look at the destination's own mode to refuse.
    EXPECT_FALSE(Platform.ReplaceFile(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "kept");
    EXPECT_FALSE(Platform.CopyFile(*Dir.Path("folder"), *Source));
    EXPECT_FALSE(Platform.ReplaceFile(*Dir.Path("folder"), *Source));
    EXPECT_TRUE(fs::is_directory(Dir.Native("folder")));
    EXPECT_EQ(ReadBytes(Dir.Native("source.txt")), "new");
    // source.txt, dest.txt and the folder: none of the four refused calls left a partial file.
    EXPECT_EQ(EntriesIn(Dir.Native("")), 3u);
}

TEST(PlatformFileCopyTest, ACopyOfASparseFileKeepsItsHoles)
{
    FTempFolder Dir;
    // 5 GiB and 3 bytes, or 5368709123: too large for 32 bits, and not a multiple of any block
    // size, so the last block is a partial one.
    const int64 Size = (int64(5) << 30) + 3;
    {
        // The inner scope closes the stream, so all of its data is in the file before the copy
        // starts.
        std::ofstream Out(Dir.Native("sparse.bin"), std::ios::binary);
        Out << "head";
        // Seeking beyond the end and writing there leaves a hole between the two words. The four
        // bytes of "tail" end exactly at Size.
        Out.seekp(Size - 4);
        Out << "tail";
    }
    ASSERT_TRUE(PlatformFile().CopyFile(*Dir.Path("copy.bin"), *Dir.Path("sparse.bin")));
    EXPECT_EQ(PlatformFile().FileSize(*Dir.Path("copy.bin")), Size);
    struct stat Info;
    ASSERT_EQ(::stat(Dir.Native("copy.bin").c_str(), &Info), 0);
    // st_blocks counts units of 512 bytes whatever the file system's block size is. Eight real
    // bytes need a few blocks; the 64 MiB limit leaves room for coarse allocation yet is far below
    // 5 GiB.
    EXPECT_LT(Info.st_blocks * 512, int64(64) << 20) << "the holes were written out";
    std::ifstream In(Dir.Native("copy.bin"), std::ios::binary);
    std::string Head(4, '\0');
    std::string Tail(4, '\0');
    In.read(Head.data(), 4);
    // Reading at the far end shows that the data after the hole landed at its old offset, which
    // the size alone would not prove.
    In.seekg(Size - 4);
    In.read(Tail.data(), 4);
    EXPECT_EQ(Head, "head");
    EXPECT_EQ(Tail, "tail");
}

TEST(PlatformFileCopyTest, AMissingOrUnreadableSourceTouchesNothing)
{
    FTempFolder Dir;
    const FString Dest = Dir.Write("dest.txt", "kept");
    fs::create_directory(Dir.Native("folder"));
    IPlatformFile& Platform = PlatformFile();
    EXPECT_FALSE(Platform.CopyFile(*Dest, *Dir.Path("missing")));
    // A folder can be opened for reading on POSIX, and only read() fails, so the source's kind has
    // to be known before the destination is touched.
    EXPECT_FALSE(Platform.CopyFile(*Dest, *Dir.Path("folder")));
    EXPECT_FALSE(Platform.CopyFile(*Dir.Path("no/folder/x"), *Dest)) << "the platform copy makes no folders";
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "kept");
    // Only dest.txt and the folder. A third entry would be a temporary file or the folder "no"
    // made on the way.
    EXPECT_EQ(EntriesIn(Dir.Native("")), 2u);
}

TEST(PlatformFileMoveTest, MoveNeverOverwritesAndReplaceSwapsInOneStep)
{
    FTempFolder Dir;
    const FString Source = Dir.Write("source.txt", "moving");
    const FString Dest = Dir.Write("dest.txt", "old");
    IPlatformFile& Platform = PlatformFile();
    EXPECT_FALSE(Platform.MoveFile(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "old");
    // The inode number is taken before the replace, because source.txt no longer exists
    // afterwards.
    struct stat Before;
    ASSERT_EQ(::stat(Dir.Native("source.txt").c_str(), &Before), 0);
    ASSERT_TRUE(Platform.ReplaceFile(*Dest, *Source));
    struct stat After;
    ASSERT_EQ(::stat(Dir.Native("dest.txt").c_str(), &After), 0);
    EXPECT_EQ(After.st_ino, Before.st_ino) << "a rename, not a copy";
    EXPECT_FALSE(fs::exists(Dir.Native("source.txt")));
    // The names are swapped from here on: the file goes back to source.txt, which the replace
    // above left free, and the next line moves it to dest.txt again.
    ASSERT_TRUE(Platform.ReplaceFile(*Source, *Dest)) << "also when nothing is in the way";
    ASSERT_TRUE(Platform.MoveFile(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Dir.Native("dest.txt")), "moving");
    EXPECT_FALSE(Platform.MoveFile(*Dir.Path("x"), *Dir.Path("missing")));
}

TEST(PlatformFileMoveTest, AMoveToAnotherFileSystemCopiesThenRemovesTheSource)
{
    FTempFolder Dir;
    struct stat Here;
    struct stat Shm;
    // rename() cannot cross file systems, so the copying path runs only when the two device
    // numbers differ. The same number, or no /dev/shm at all, would test nothing new.
    if (::stat("/dev/shm", &Shm) != 0 || ::stat(Dir.Native("").c_str(), &Here) != 0 ||
        Here.st_dev == Shm.st_dev)
    {
        GTEST_SKIP() << "no second file system to move to";
    }
    // mkdtemp writes the final name over the X characters, so this must be a writable array, and
    // Other can be built only after the call.
    char Template[] = "/dev/shm/vellamor-move-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    const fs::path Other(Template);
    const FString Source = Dir.Write("source.txt", "travels");
    const FString Dest = StringConv::FromUtf8((Other / "dest.txt").string());
    IPlatformFile& Platform = PlatformFile();
    EXPECT_TRUE(Platform.MoveFile(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Other / "dest.txt"), "travels");
    EXPECT_FALSE(fs::exists(Dir.Native("source.txt")));

    // The first move took the source away, so a new one is needed. It must also survive the
    // refused move, because the replace after that uses it.
    Dir.Write("source.txt", "second");
    EXPECT_FALSE(Platform.MoveFile(*Dest, *Source)) << "no overwrite across file systems either";
    EXPECT_TRUE(Platform.ReplaceFile(*Dest, *Source));
    EXPECT_EQ(ReadBytes(Other / "dest.txt"), "second");
    EXPECT_FALSE(fs::exists(Dir.Native("source.txt")));
    // Just dest.txt: a copy made under a temporary name in the target folder must be gone by now.
    EXPECT_EQ(EntriesIn(Other), 1u);
    // Other lies outside Dir, so the test removes it itself.
    fs::remove_all(Other);
}

TEST(PlatformFileMoveTest, AMoveToAnotherFileSystemKeepsTheModeTheOwnerAndTheTimesAsARenameDoes)
{
    FTempFolder Dir;
    struct stat Here;
    struct stat Shm;
    if (::stat("/dev/shm", &Shm) != 0 || ::stat(Dir.Native("").c_str(), &Here) != 0 ||
        Here.st_dev == Shm.st_dev)
    {
        GTEST_SKIP() << "/dev/shm and the temporary folder are one file system: every move is a rename";
    }
    char Template[] = "/dev/shm/vellamor-move-XXXXXX";
    ASSERT_NE(::mkdtemp(Template), nullptr);
    const fs::path Shared(Template);
    const fs::path Temp(Dir.Native(""));
    // Only root may give a file away; others keep it as their own, as a copy would.
    const bool bRoot = ::geteuid() == 0;
    // Access time first, then modification time. Both parts differ between the two, so swapped
    // times or dropped nanoseconds cannot pass unnoticed.
    const timespec Times[2] = {{1'000'000'000, 123'456'789}, {1'100'000'000, 987'654'321}};
    struct FCase
    {
        const char* What;
        mode_t Mode;
    };
    // The 0444 file must still leave its old place, though DeleteFile refuses read-only files. The
    // last two have bits above 0777, which a mode cut to plain permissions would lose.
    const FCase Cases[] = {{"a script", 0750},
                           {"a read-only file", 0444},
                           {"a private file", 0600},
                           {"set-user-ID", 04755},
                           {"set-group-ID and sticky", 03775}};
    IPlatformFile& Platform = PlatformFile();
    int Index = 0;
    // Both directions run, so each file system serves once as the source and once as the
    // destination.
    for (const auto& [From, To] : {std::pair{Shared, Temp}, std::pair{Temp, Shared}})
    {
        for (const FCase& Case : Cases)
        {
            for (const bool bReplace : {false, true})
            {
                SCOPED_TRACE(std::string(Case.What) + " from " + From.string() +
                             (bReplace ? ", replacing" : ""));
                const fs::path Source = From / ("source-" + std::to_string(Index));
                // The index grows only here, so source-N and dest-N share a number and no later
                // round meets an earlier round's file.
                const fs::path Dest = To / ("dest-" + std::to_string(Index++));
                std::ofstream(Source) << "#!/bin/sh\necho moved\n";
                if (bReplace)
                {
                    std::ofstream(Dest) << "old";
                }
                if (bRoot)
                {
                    // The order of these steps matters: chown can clear the set-user-ID and
                    // set-group-ID bits, so the mode comes after it, and the times come last
                    // because writing the text changes them.
                    ASSERT_EQ(::chown(Source.c_str(), 1234, 5678), 0);
                }
                ASSERT_EQ(::chmod(Source.c_str(), Case.Mode), 0);
                ASSERT_EQ(::utimensat(AT_FDCWD, Source.c_str(), Times, 0), 0);
                struct stat Before;
                ASSERT_EQ(::stat(Source.c_str(), &Before), 0);

                const FString SourceText = StringConv::FromUtf8(Source.string());
                const FString DestText = StringConv::FromUtf8(Dest.string());
                ASSERT_TRUE(bReplace ? Platform.ReplaceFile(*DestText, *SourceText)
                                     : Platform.MoveFile(*DestText, *SourceText));
                EXPECT_FALSE(fs::exists(Source));
                // Looked at before it is read, which sets the access time anew.
                struct stat After;
                ASSERT_EQ(::stat(Dest.c_str(), &After), 0);
                EXPECT_EQ(ReadBytes(Dest), "#!/bin/sh\necho moved\n");
                // The mask drops the file type bits and keeps the permissions with set-user-ID,
                // set-group-ID and sticky.
                EXPECT_EQ(After.st_mode & 07777, Case.Mode);
                // Compared with what stat reported for the source rather than with Times, so the
                // values its file system really stored are what count.
                EXPECT_EQ(After.st_mtim.tv_sec, Before.st_mtim.tv_sec);
                EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
                EXPECT_EQ(After.st_atim.tv_sec, Before.st_atim.tv_sec);
                EXPECT_EQ(After.st_atim.tv_nsec, Before.st_atim.tv_nsec);
                if (bRoot)
                {
                    EXPECT_EQ(After.st_uid, 1234u);
                    EXPECT_EQ(After.st_gid, 5678u);
                }
            }
        }
    }
    // Two directions, five modes, with and without replacing: 20 files, ten in each folder. A
    // leftover source or temporary file would raise the sum.
    EXPECT_EQ(EntriesIn(Shared) + EntriesIn(Temp), 2u * 5u * 2u) << "nothing left beside the moved files";
    fs::remove_all(Shared);
}

TEST(PlatformFileDeleteTest, DeleteRemovesFilesAndLinksButNotFoldersOrReadOnlyFiles)
{
    FTempFolder Dir;
    const FString File = Dir.Write("file.txt", "x");
    const FString Target = Dir.Write("target.txt", "kept");
    fs::create_symlink(Dir.Native("target.txt"), Dir.Native("link.txt"));
    fs::create_directory(Dir.Native("folder"));
    IPlatformFile& Platform = PlatformFile();
    EXPECT_TRUE(Platform.DeleteFile(*File));
    EXPECT_FALSE(fs::exists(Dir.Native("file.txt")));
    // The link itself goes, not the file it names; target.txt is read below to prove it.
    EXPECT_TRUE(Platform.DeleteFile(*Dir.Path("link.txt")));
    EXPECT_FALSE(fs::is_symlink(Dir.Native("link.txt")));
    EXPECT_EQ(ReadBytes(Dir.Native("target.txt")), "kept");
    EXPECT_FALSE(Platform.DeleteFile(*Dir.Path("folder")));
    EXPECT_TRUE(fs::is_directory(Dir.Native("folder")));
    ASSERT_TRUE(Platform.SetReadOnly(*Target, true));
    // unlink() looks at the folder's permissions, not the file's, so this refusal has to come from
    // the layer's own check of the mode.
    EXPECT_FALSE(Platform.DeleteFile(*Target));
    EXPECT_TRUE(fs::exists(Dir.Native("target.txt")));
    EXPECT_FALSE(Platform.DeleteFile(*Dir.Path("missing")));
}

TEST(PlatformFileFolderTest, CreateDirectoryTreeMakesEveryMissingFolder)
{
    FTempFolder Dir;
    IPlatformFile& Platform = PlatformFile();
    // A doubled slash and a trailing one are accepted and make no extra level.
    EXPECT_TRUE(Platform.CreateDirectoryTree(*Dir.Path("a/b//c/")));
    EXPECT_TRUE(fs::is_directory(Dir.Native("a/b/c")));
    // A tree that is already there counts as success, so callers need not check first. The empty
    // path succeeds as well.
    EXPECT_TRUE(Platform.CreateDirectoryTree(*Dir.Path("a/b")));
    EXPECT_TRUE(Platform.CreateDirectoryTree(TEXT("")));
    Dir.Write("file", "x");
    EXPECT_FALSE(Platform.CreateDirectoryTree(*Dir.Path("file/sub")));
    // Unlike CreateDirectoryTree, this makes one level only and fails while the parent is missing.
    EXPECT_FALSE(Platform.CreateDirectory(*Dir.Path("x/y")));
    EXPECT_TRUE(Platform.CreateDirectory(*Dir.Path("x")));
    EXPECT_TRUE(Platform.DeleteDirectory(*Dir.Path("x")));
    // Folder "a" still holds "b": only an empty folder can be deleted, never a whole tree.
    EXPECT_FALSE(Platform.DeleteDirectory(*Dir.Path("a")));
    EXPECT_TRUE(fs::is_directory(Dir.Native("a")));
}
