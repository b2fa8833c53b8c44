/*
 * Checks how a process finds out whether a file it holds open is also open anywhere else, be it
 * through a second descriptor of its own or in another process. The fixture keeps one descriptor
 * open, and the tests run each detection method with that descriptor and the file's status while
 * other holders come and go. The answer must turn true with the holder, turn false once it is
 * gone, and leave no lease behind.
 */
#include "CoreTestUtil.h"
#include "TestSupport/ChildHoldingFile.h"
#include "Unix/OtherDescriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

namespace
{
// The lease and the /proc search must agree wherever both can tell.
struct FMethod
{
    const char* Name;
    // Takes the caller's own descriptor, which must not count as another holder, and the status
    // that identifies the file.
    std::function<bool(int Fd, const FFileStatus& File)> IsOpenElsewhere;
};

// The second entry calls the /proc search directly, so it is tested even where the first one gets
// its answer from a lease.
const FMethod Methods[] = {
    {"lease or search", &OtherDescriptors::IsOpenElsewhere},
    {"search of /proc", [](int Fd, const FFileStatus& File)
     { return OtherDescriptors::IsOpenInListedProcesses(File, UnixSystem::GetProcessId(), Fd); }},
};

// A descriptor of its own on a file with content, as the file layer's exclusive open holds one.
class OtherDescriptorsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Path = Dir.Native("held file").string();
        Dir.Write("held file", "contents");
        TSysResult<FFileDescriptor> Opened =
            UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), Path.c_str(), O_WRONLY | O_NONBLOCK);
        // A fatal failure in SetUp keeps the test body from running, and it leaves this function
        // before the failed result is dereferenced.
        ASSERT_TRUE(Opened.IsOk());
        Own = std::move(*Opened);
        Status = *UnixSystem::StatFd(Own.Get());
    }

    FTempFolder Dir;
    std::string Path;
    // Stays open for the whole test. It is declared after Dir, so it is closed before the folder
    // object is destroyed.
    FFileDescriptor Own;
    FFileStatus Status;
};

TEST_F(OtherDescriptorsTest, OnlyTheOwnDescriptorLeavesTheFileFree)
{
    for (const FMethod& Method : Methods)
    {
        SCOPED_TRACE(Method.Name);
        EXPECT_FALSE(Method.IsOpenElsewhere(Own.Get(), Status));
        // Asked twice on purpose: a first call that left a lease or descriptor behind could change
        // the second answer.
        EXPECT_FALSE(Method.IsOpenElsewhere(Own.Get(), Status));
    }
}

TEST_F(OtherDescriptorsTest, AnotherDescriptorOfThisProcessIsSeen)
{
    // A descriptor that can only read counts as much as one that writes. Each one is closed at the
    // end of its round, before the next is opened.
    for (const int Flags : {O_RDONLY, O_WRONLY, O_RDWR})
    {
        const TSysResult<FFileDescriptor> Other =
            UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), Path.c_str(), Flags);
        ASSERT_TRUE(Other.IsOk());
        for (const FMethod& Method : Methods)
        {
            SCOPED_TRACE(std::string(Method.Name) + " flags " + std::to_string(Flags));
            EXPECT_TRUE(Method.IsOpenElsewhere(Own.Get(), Status));
        }
    }
}

TEST_F(OtherDescriptorsTest, AnotherProcessHoldingTheFileIsSeenForReadingAndWriting)
{
    for (const FChildHoldingFile::EMode Mode :
         {FChildHoldingFile::EMode::Read, FChildHoldingFile::EMode::Write})
    {
        {
            // Lives only in this inner block. Its destructor has run before the checks that
            // follow, which expect the file to be free again.
            const FChildHoldingFile Child(Path, Mode);
            ASSERT_TRUE(Child.IsRunning());
            for (const FMethod& Method : Methods)
            {
                SCOPED_TRACE(Method.Name);
                EXPECT_TRUE(Method.IsOpenElsewhere(Own.Get(), Status));
            }
        }
        for (const FMethod& Method : Methods)
        {
            SCOPED_TRACE(std::string(Method.Name) + " after the child");
            EXPECT_FALSE(Method.IsOpenElsewhere(Own.Get(), Status));
        }
    }
}

TEST_F(OtherDescriptorsTest, ALeaseLeavesNothingHeldBehind)
{
    // This call does the work under test: it may take a lease, which has to be given back before
    // it returns.
    ASSERT_FALSE(OtherDescriptors::IsOpenElsewhere(Own.Get(), Status));
    // A lease still held would make this open wait for its break, or fail at once without blocking.
    const TSysResult<FFileDescriptor> Reader =
        UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), Path.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_TRUE(Reader.IsOk()) << Reader.Errno();
}
} // namespace
