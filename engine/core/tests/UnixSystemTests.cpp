/*
 * Exercises the UnixSystem wrappers for files, descriptors and the clock against the real kernel,
 * using a temporary folder per test that needs files. A call gives a TSysResult that holds either
 * a value or an error made of the errno and the name of the system call. The tests therefore
 * assert success before they dereference a result. FFileDescriptor owns an open descriptor, and
 * IsOpen asks the kernel whether that ownership ended when it should.
 */
#include "Unix/UnixSystem.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace
{
// Passed as the directory to the calls that take a path relative to an open directory.
const int Here = UnixSystem::CurrentDirectory();

// F_GETFD fails for a closed descriptor. Numbers are reused, so a check for closing must come
// before anything else is opened.
bool IsOpen(int Fd)
{
    return ::fcntl(Fd, F_GETFD) >= 0;
}
} // namespace

TEST(UnixSystemTest, AFailureKeepsTheErrnoAndTheCallsName)
{
    FTempFolder Dir;
    const TSysResult<FFileDescriptor> Missing =
        UnixSystem::OpenAt(Here, Dir.Native("missing").c_str(), O_RDONLY);
    ASSERT_FALSE(Missing);
    EXPECT_EQ(Missing.Errno(), ENOENT);
    EXPECT_STREQ(Missing.Error().Call, "openat");
    EXPECT_FALSE(Missing.Error().IsTransient());

    Dir.Write("a", "1");
    Dir.Write("b", "2");
    // Both files exist, so NoReplace has to fail instead of overwriting b. The name is renameat2
    // because plain renameat takes no such flag.
    const TSysResult<void> Renamed = UnixSystem::RenameAt(Here, Dir.Native("a").c_str(), Here,
                                                          Dir.Native("b").c_str(), ERename::NoReplace);
    EXPECT_EQ(Renamed.Errno(), EEXIST);
    EXPECT_STREQ(Renamed.Error().Call, "renameat2");
    // A busy file may come free, so these two errors count as transient, unlike ENOENT above. The
    // extra parentheses keep the macro from splitting at the comma inside the braces.
    EXPECT_TRUE((FSysError{EBUSY, "renameat"}.IsTransient()));
    EXPECT_TRUE((FSysError{ETXTBSY, "openat"}.IsTransient()));
}

TEST(UnixSystemTest, StatAtFollowsALinkOnlyWhenAsked)
{
    FTempFolder Dir;
    Dir.Write("file", "12345");
    ASSERT_EQ(::symlink(Dir.Native("file").c_str(), Dir.Native("link").c_str()), 0);
    const TSysResult<FFileStatus> Followed =
        UnixSystem::StatAt(Here, Dir.Native("link").c_str(), ESymlinks::Follow);
    const TSysResult<FFileStatus> Link =
        UnixSystem::StatAt(Here, Dir.Native("link").c_str(), ESymlinks::DoNotFollow);
    ASSERT_TRUE(Followed);
    ASSERT_TRUE(Link);
    EXPECT_TRUE(Followed->IsRegular());
    // Five bytes is the size of the target "12345", which shows that the link was followed.
    EXPECT_EQ(Followed->Size, 5);
    EXPECT_TRUE(Link->IsSymlink());
    // A symbolic link has an inode of its own, so it is not the same file as its target.
    EXPECT_FALSE(Link->IsSameFile(*Followed));
}

TEST(UnixSystemTest, TheDescriptorOwnerClosesOnceAndHandsOnWhenMoved)
{
    FTempFolder Dir;
    Dir.Write("file", "x");
    TSysResult<FFileDescriptor> Opened = UnixSystem::OpenAt(Here, Dir.Native("file").c_str(), O_RDONLY);
    ASSERT_TRUE(Opened);
    // The number is kept apart because Opened gives it up when moved from, and the checks after
    // the block still need it.
    const int Fd = Opened->Get();
    EXPECT_TRUE(::fcntl(Fd, F_GETFD) & FD_CLOEXEC) << "no started program inherits it";
    {
        // The block ends the life of Moved, whose destructor must close the descriptor; the
        // emptied Opened must not close it again.
        FFileDescriptor Moved(std::move(*Opened));
        EXPECT_FALSE(Opened->IsValid());
        EXPECT_EQ(Moved.Get(), Fd);
        EXPECT_TRUE(IsOpen(Fd));
    }
    // This stands before the next open, which may well be given the same number.
    EXPECT_FALSE(IsOpen(Fd));

    TSysResult<FFileDescriptor> Again = UnixSystem::OpenAt(Here, Dir.Native("file").c_str(), O_RDONLY);
    ASSERT_TRUE(Again);
    const int Second = Again->Get();
    EXPECT_TRUE(UnixSystem::Close(*Again));
    EXPECT_FALSE(Again->IsValid());
    EXPECT_FALSE(IsOpen(Second));
    EXPECT_TRUE(UnixSystem::Close(*Again)) << "closing nothing is no error";
}

TEST(UnixSystemTest, WriteWritesEverythingAndReadStopsAtTheEnd)
{
    FTempFolder Dir;
    // O_RDWR lets the same descriptor read the text back, and O_EXCL makes the call fail if the
    // file already exists.
    TSysResult<FFileDescriptor> File =
        UnixSystem::OpenAt(Here, Dir.Native("file").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_TRUE(File);
    const std::string Text(200000, 'z');
    const TSysResult<int64> Written =
        UnixSystem::Write(File->Get(), Text.data(), static_cast<int64>(Text.size()));
    ASSERT_TRUE(Written);
    EXPECT_EQ(*Written, static_cast<int64>(Text.size()));
    // Writing left the file offset at the end; without going back, the first read would return 0
    // bytes.
    ASSERT_TRUE(UnixSystem::Seek(File->Get(), 0, SEEK_SET));
    std::string Back(Text.size() + 10, '\0');
    int64 Total = 0;
    for (;;)
    {
        const TSysResult<int64> Got = UnixSystem::Read(File->Get(), Back.data() + Total, 65536);
        ASSERT_TRUE(Got);
        // Only 0 bytes means the end of the file; a read shorter than asked for just continues the
        // loop.
        if (*Got == 0)
        {
            break;
        }
        Total += *Got;
    }
    EXPECT_EQ(Total, static_cast<int64>(Text.size()));
    const TSysResult<int64> Bad = UnixSystem::Write(-1, "x", 1);
    EXPECT_EQ(Bad.Errno(), EBADF);
    EXPECT_STREQ(Bad.Error().Call, "write");
}

TEST(UnixSystemTest, TheClockReadsTheWallTimeAndAnUnknownClockFailsWithItsName)
{
    // time() reads the coarse clock, which may lag the precise one by a tick; bound by the precise one.
    const auto Seconds = []
    {
        return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // The two readings bracket the call, so the test holds even when a second boundary passes in
    // between: with 10 before and 11 after, both 10 and 11 are accepted.
    const auto Before = Seconds();
    const TSysResult<FClockTime> Now = UnixSystem::ClockGetTime(CLOCK_REALTIME);
    const auto After = Seconds();
    ASSERT_TRUE(Now);
    EXPECT_GE(Now->Seconds, Before);
    EXPECT_LE(Now->Seconds, After);
    EXPECT_GE(Now->Nanoseconds, 0);
    EXPECT_LT(Now->Nanoseconds, 1'000'000'000);

    const TSysResult<FClockTime> Unknown = UnixSystem::ClockGetTime(-12345);
    ASSERT_FALSE(Unknown);
    EXPECT_EQ(Unknown.Errno(), EINVAL);
    EXPECT_STREQ(Unknown.Error().Call, "clock_gettime");
}

TEST(UnixSystemTest, AnOpenFileTakesAModeTimesAndAnOwnerAndReachesTheDisk)
{
    FTempFolder Dir;
    Dir.Write("file", "data");
    TSysResult<FFileDescriptor> File = UnixSystem::OpenAt(Here, Dir.Native("file").c_str(), O_WRONLY);
    ASSERT_TRUE(File);
    const TSysResult<FFileStatus> Own = UnixSystem::StatFd(File->Get());
    ASSERT_TRUE(Own);
    // Setting the owner and group the file already has needs no special rights. It comes before
    // ChmodFd because on Linux a change of owner can clear the set-user-ID bit.
    EXPECT_TRUE(UnixSystem::ChownFd(File->Get(), Own->Owner, Own->Group));
    EXPECT_TRUE(UnixSystem::ChmodFd(File->Get(), 04751));
    // Four different values, so that swapped access and modification times or lost nanoseconds
    // would show. Nothing is written afterwards, which would move the modification time.
    EXPECT_TRUE(
        UnixSystem::SetTimesFd(File->Get(), FClockTime{1'000'000'000, 5}, FClockTime{1'100'000'000, 7}));
    EXPECT_TRUE(UnixSystem::SyncFile(File->Get()));
    const TSysResult<FFileStatus> Status =
        UnixSystem::StatAt(Here, Dir.Native("file").c_str(), ESymlinks::Follow);
    ASSERT_TRUE(Status);
    // The mask keeps the permission and set-ID bits and drops the file type: 04751 is set-user-ID
    // plus rwxr-x--x.
    EXPECT_EQ(Status->Mode & 07777, 04751u);
    EXPECT_EQ(Status->AccessedSeconds, 1'000'000'000);
    EXPECT_EQ(Status->AccessedNanoseconds, 5);
    EXPECT_EQ(Status->ModifiedSeconds, 1'100'000'000);
    EXPECT_EQ(Status->ModifiedNanoseconds, 7);

    for (const TSysResult<void>& Failed :
         {UnixSystem::ChmodFd(-1, 0644), UnixSystem::ChownFd(-1, 0, 0),
          UnixSystem::SetTimesFd(-1, FClockTime{}, FClockTime{}), UnixSystem::SyncFile(-1)})
    {
        EXPECT_EQ(Failed.Errno(), EBADF);
    }
    EXPECT_STREQ(UnixSystem::SyncFile(-1).Error().Call, "fsync");
    EXPECT_STREQ(UnixSystem::SetTimesFd(-1, FClockTime{}, FClockTime{}).Error().Call, "futimens");
}
