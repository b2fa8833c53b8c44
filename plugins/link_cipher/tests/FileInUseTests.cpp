/*
 * Checks when a file counts as in use: while another process or this one holds it open, or when
 * its mode makes it read-only. Free files, missing files, folders and the empty path do not count.
 * Each test puts its questions both directly and through reflection. The fixture gives each test a
 * fresh folder with one file whose time stamps lie in the past, and FFileState snapshots taken
 * before and after show that asking changes neither content, mode nor stamps.
 */
#include "CypherelBPLibrary.h"
#include "TestSupport/ChildHoldingFile.h"
#include "TestSupport/FileLayerDoubles.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestText.h"
#include "UObject/ReflectedCall.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace
{
struct FRoute
{
    const char* Name;
    std::function<bool(const FString&)> IsFileInUse;
};

// Content reaches the operation through reflection; the direct call is the same operation.
const FRoute Routes[] = {
    {"direct", &UCypherelBPLibrary::IsFileInUse},
    {"reflected", CallReflected<&UCypherelBPLibrary::IsFileInUse>},
};

// Everything about a file that the test must leave as it was.
struct FFileState
{
    std::string Content;
    // Zeroed, so that a failed stat leaves defined values to compare.
    struct stat Info = {};

    static FFileState Of(const fs::path& Path)
    {
        FFileState State;
        EXPECT_EQ(::stat(Path.c_str(), &State.Info), 0);
        // Read without touching the access time, which is one of the stamps under test.
        const int Fd = ::open(Path.c_str(), O_RDONLY | O_NOATIME | O_CLOEXEC);
        // O_NOATIME is refused unless the caller owns the file or is privileged, so the open can
        // fail on a file that is otherwise readable.
        EXPECT_GE(Fd, 0);
        char Buffer[256];
        // A failed open skips the loop; otherwise it ends when read gives 0 at the end of the file
        // or -1 on an error.
        for (ssize_t Got; Fd >= 0 && (Got = ::read(Fd, Buffer, sizeof(Buffer))) > 0;)
        {
            State.Content.append(Buffer, static_cast<size_t>(Got));
        }
        ::close(Fd);
        return State;
    }
};

void ExpectUnchanged(const FFileState& Before, const FFileState& After)
{
    EXPECT_EQ(After.Content, Before.Content);
    EXPECT_EQ(After.Info.st_size, Before.Info.st_size);
    EXPECT_EQ(After.Info.st_mode, Before.Info.st_mode);
    // The change time is the strictest of the three: a program can set the other two back after a
    // write, but not this one.
    for (const auto& [Old, New] : {std::pair{Before.Info.st_mtim, After.Info.st_mtim},
                                   std::pair{Before.Info.st_ctim, After.Info.st_ctim},
                                   std::pair{Before.Info.st_atim, After.Info.st_atim}})
    {
        EXPECT_EQ(New.tv_sec, Old.tv_sec);
        EXPECT_EQ(New.tv_nsec, Old.tv_nsec);
    }
}

// The walk's own descriptor for the folder is counted too. It adds one to each count, so two
// counts can still be compared.
int OpenDescriptors()
{
    int Count = 0;
    for ([[maybe_unused]] const auto& Entry : fs::directory_iterator("/proc/self/fd"))
    {
        ++Count;
    }
    return Count;
}

// A folder of its own with one file of content in it, "data file.bin".
class FileInUseTest : public testing::Test
{
protected:
    void SetUp() override
    {
        File = Temp.Native("data file.bin");
        // The explicit length, 8 + 1 + 5 = 14, keeps the zero byte and what follows it; a plain
        // literal would end at "launcher".
        Temp.Write("data file.bin", std::string_view("launcher\0data\n", 14));
        // Time stamps in the past, so that a change made now would show.
        const struct timespec Past[2] = {{1'000'000'000, 123}, {1'000'000'000, 456}};
        // Entry 0 is the access time and entry 1 the modification time. The change time cannot be
        // set and becomes the present moment.
        ASSERT_EQ(::utimensat(AT_FDCWD, File.c_str(), Past, 0), 0);
    }

    FString Path(const fs::path& Native) const { return Text(Native.string()); }

    // Must stay above Folder, whose initialiser reads it.
    FTempFolder Temp{"cypherel in use"};
    const fs::path Folder = Temp.Root();
    fs::path File;
};

TEST_F(FileInUseTest, AFreeFileIsNotInUseTwiceInARowAndStaysAsItWas)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        const FFileState Before = FFileState::Of(File);
        const int Descriptors = OpenDescriptors();
        // Asked twice because a descriptor left open by the first call would make the second
        // answer true, and would raise the count checked next.
        EXPECT_FALSE(Route.IsFileInUse(Path(File)));
        EXPECT_FALSE(Route.IsFileInUse(Path(File)));
        EXPECT_EQ(OpenDescriptors(), Descriptors);
        ExpectUnchanged(Before, FFileState::Of(File));
    }
}

TEST_F(FileInUseTest, AFileAnotherProgramHoldsOpenIsInUseUntilItLetsGo)
{
    for (const FChildHoldingFile::EMode Mode :
         {FChildHoldingFile::EMode::Read, FChildHoldingFile::EMode::Write})
    {
        const FFileState Before = FFileState::Of(File);
        {
            // The block bounds the child's life; after it the same file is expected to be free
            // again.
            const FChildHoldingFile Child(File.string(), Mode);
            ASSERT_TRUE(Child.IsRunning());
            for (const FRoute& Route : Routes)
            {
                SCOPED_TRACE(std::string(Route.Name) +
                             (Mode == FChildHoldingFile::EMode::Read ? " read" : " write"));
                EXPECT_TRUE(Route.IsFileInUse(Path(File)));
            }
        }
        EXPECT_FALSE(UCypherelBPLibrary::IsFileInUse(Path(File)));
        ExpectUnchanged(Before, FFileState::Of(File));
    }
}

TEST_F(FileInUseTest, AFileThisProcessHoldsOpenIsInUse)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        {
            // Each stream closes at the end of its block, so the last check of the loop sees a
            // file that nobody holds.
            std::ifstream Reader(File, std::ios::binary);
            ASSERT_TRUE(Reader.is_open());
            EXPECT_TRUE(Route.IsFileInUse(Path(File)));
        }
        {
            // Append mode opens for writing without emptying the file.
            std::ofstream Writer(File, std::ios::binary | std::ios::app);
            ASSERT_TRUE(Writer.is_open());
            EXPECT_TRUE(Route.IsFileInUse(Path(File)));
        }
        EXPECT_FALSE(Route.IsFileInUse(Path(File)));
    }
}

TEST_F(FileInUseTest, AReadOnlyFileIsInUseThoughNoOneHasItOpen)
{
    // Root may write any file, so the mode bits decide what read-only means.
    struct FCase
    {
        fs::perms Mode;
        bool bInUse;
    };
    using P = fs::perms;
    // In octal, 0444, 0400 and 0000 count as in use, while 0600 and 0420 do not: a write bit for
    // the group is enough, even when the owner has none.
    const FCase Cases[] = {{P::owner_read | P::group_read | P::others_read, true},
                           {P::owner_read, true},
                           {P::none, true},
                           {P::owner_read | P::owner_write, false},
                           {P::owner_read | P::group_write, false}};
    for (const FCase& Case : Cases)
    {
        // The mode is set before the snapshot, because changing it moves the change time that
        // ExpectUnchanged compares.
        fs::permissions(File, Case.Mode);
        const FFileState Before = FFileState::Of(File);
        for (const FRoute& Route : Routes)
        {
            // The mode is shown in decimal, so 0400 appears as 256.
            SCOPED_TRACE(std::string(Route.Name) + " mode " + std::to_string(static_cast<int>(Case.Mode)));
            EXPECT_EQ(Route.IsFileInUse(Path(File)), Case.bInUse);
        }
        ExpectUnchanged(Before, FFileState::Of(File));
    }
}

TEST_F(FileInUseTest, WhatIsNoFileIsNotInUseAndNothingIsCreated)
{
    fs::create_directory(Folder / "sub folder");
    fs::create_symlink(File, Folder / "link to file");
    fs::create_symlink(Folder / "gone", Folder / "dangling link");
    const fs::path Missing[] = {Folder / "missing.bin", Folder / "no folder" / "missing.bin"};
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        // The loop variable hides the fixture's Path function, hence this->Path in the body.
        for (const fs::path& Path : Missing)
        {
            EXPECT_FALSE(Route.IsFileInUse(this->Path(Path))) << Path;
            EXPECT_FALSE(fs::exists(Path)) << Path;
        }
        EXPECT_FALSE(Route.IsFileInUse(this->Path(Folder / "dangling link")));
        // Opening a dangling link with leave to create would make the file it names, so the target
        // is what is looked for.
        EXPECT_FALSE(fs::exists(Folder / "gone"));
        EXPECT_FALSE(Route.IsFileInUse(this->Path(Folder / "sub folder")));
        EXPECT_FALSE(Route.IsFileInUse(this->Path(Folder)));
        EXPECT_FALSE(Route.IsFileInUse(FString()));
        // A NUL would cut the path short to the read-only file's own name; such a path names no file.
        fs::permissions(File, fs::perms::owner_read);
        // Shows first that the file's own name gives true in this state; without that, the false
        // for the longer path would prove nothing.
        EXPECT_TRUE(Route.IsFileInUse(Path(File)));
        EXPECT_FALSE(Route.IsFileInUse(Path(File) + FString(std::u16string(u"\0.png", 5))));
        // Writable again, or the link to the file would count as in use by the mode alone, as
        // would the file for the next route.
        fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write);
        // A link counts as the file it names.
        EXPECT_FALSE(Route.IsFileInUse(this->Path(Folder / "link to file")));
        const FChildHoldingFile Child(File.string(), FChildHoldingFile::EMode::Read);
        ASSERT_TRUE(Child.IsRunning());
        EXPECT_TRUE(Route.IsFileInUse(this->Path(Folder / "link to file")));
    }
}

TEST_F(FileInUseTest, AFileRemovedBetweenTheCheckAndTheOpenIsNotCreated)
{
    // The platform file answers that the file is there, as it did a moment before it was removed.
    class FRemovedAfterCheck final : public FForwardingPlatformFile
    {
    public:
        bool FileExists(const TCHAR*) override { return true; }
    };
    FRemovedAfterCheck Removed;
    // Declared after Removed and so destroyed first, while the object it refers to still exists.
    const FScopedPlatformFile Scope(Removed);
    const fs::path Gone = Folder / "removed meanwhile.bin";
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        // The answer is left unchecked; what counts is that the open does not bring the file into
        // being.
        Route.IsFileInUse(Path(Gone));
        EXPECT_FALSE(fs::exists(Gone));
    }
}
} // namespace
