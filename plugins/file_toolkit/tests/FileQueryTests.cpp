/*
 * Asks UCairnboxBPLibrary about existence, size, write protection, modification date and size
 * difference of files made in a temporary folder, and checks the answers. The route tables pair a
 * label with a callable for the direct and the reflected way in, and the tests loop over them so
 * that both must agree. Some loops use one index across several tables, so the tables must keep
 * the same length and order. Two tests put a forwarding platform file in place to change what the
 * library sees: one fakes the time stamp, the other deletes the file just before its size is read.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxFileTestSupport.h"
#include "UObject/ReflectedCall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace
{
// FunctionType is a plain function type, taken with decltype from a static library function, so
// Call is an ordinary function pointer. Both entries of a table must therefore match the library's
// signature exactly, output references included.
template <typename FunctionType>
struct TRoute
{
    const char* Name;
    FunctionType* Call;
};

// Content reaches each operation through reflection; the direct call is the same operation.
const TRoute<decltype(UCairnboxBPLibrary::DoesFileExist)> ExistsRoutes[] = {
    {"direct", &UCairnboxBPLibrary::DoesFileExist},
    {"reflected", CallReflected<&UCairnboxBPLibrary::DoesFileExist>}};
const TRoute<decltype(UCairnboxBPLibrary::GetFileSize)> SizeRoutes[] = {
    {"direct", &UCairnboxBPLibrary::GetFileSize},
    {"reflected", CallReflected<&UCairnboxBPLibrary::GetFileSize>}};
const TRoute<decltype(UCairnboxBPLibrary::IsFileReadOnly)> ReadOnlyRoutes[] = {
    {"direct", &UCairnboxBPLibrary::IsFileReadOnly},
    {"reflected", CallReflected<&UCairnboxBPLibrary::IsFileReadOnly>}};
const TRoute<decltype(UCairnboxBPLibrary::GetFileModificationDate)> DateRoutes[] = {
    {"direct", &UCairnboxBPLibrary::GetFileModificationDate},
    {"reflected", CallReflected<&UCairnboxBPLibrary::GetFileModificationDate>}};
const TRoute<decltype(UCairnboxBPLibrary::CheckFileModificationDate)> CheckRoutes[] = {
    {"direct", &UCairnboxBPLibrary::CheckFileModificationDate},
    {"reflected", CallReflected<&UCairnboxBPLibrary::CheckFileModificationDate>}};
const TRoute<decltype(UCairnboxBPLibrary::CompareFileSizes)> CompareRoutes[] = {
    {"direct", &UCairnboxBPLibrary::CompareFileSizes},
    {"reflected", CallReflected<&UCairnboxBPLibrary::CompareFileSizes>}};

// Sets a file's last write to Seconds (UTC, since 1970) plus Nanoseconds.
void SetModified(const std::string& Path, time_t Seconds, long Nanoseconds)
{
    // utimensat takes the access time first and the write time second; both get the same value. A
    // failed ASSERT leaves only this helper, so the calling test would run on with the wrong time
    // stamp.
    const timespec Times[2] = {{Seconds, Nanoseconds}, {Seconds, Nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
}

// 2026-03-14 12:00:00 UTC.
constexpr time_t Noon = 1773489600;

class FileQueryTest : public CairnboxFileTest
{
protected:
    // Paths that name no file, each for its own reason.
    std::vector<std::pair<std::string, FString>> NoFiles()
    {
        // The text before the NUL is the path of a real 10-byte file, so code that stopped at the
        // NUL would find that file and fail the test. The call also creates real.txt, which the
        // first test needs as the valid side of its comparisons.
        std::u16string WithNul = Text(File("real.txt", "0123456789")).Str();
        WithNul += u'\0';
        WithNul += u"junk";
        return {{"missing", Text(Path("missing.txt"))},
                {"empty", FString()},
                {"folder", Text(Folder("folder"))},
                {"dangling link", Text(Link("dangling", Path("nowhere")))},
                {"NUL inside", FString(std::move(WithNul))}};
    }
};
} // namespace

TEST_F(FileQueryTest, WhatNamesNoFileGivesFalseOrMinusOneAndLeavesOutputsAlone)
{
    const FDateTime Kept(2001, 2, 3, 4, 5, 6);
    // Only the path text; the file appears when NoFiles() runs in the loop header below.
    const std::string Real = Path("real.txt");
    for (const auto& [Why, NoFile] : NoFiles())
    {
        SCOPED_TRACE(Why);
        for (int Route = 0; Route < 2; ++Route)
        {
            SCOPED_TRACE(ExistsRoutes[Route].Name);
            EXPECT_FALSE(ExistsRoutes[Route].Call(NoFile));
            EXPECT_EQ(SizeRoutes[Route].Call(NoFile), -1);
            EXPECT_FALSE(ReadOnlyRoutes[Route].Call(NoFile));
            // Preset with a recognisable date, so that any write to the output on failure shows
            // up.
            FDateTime Date = Kept;
            EXPECT_FALSE(DateRoutes[Route].Call(NoFile, Date));
            EXPECT_EQ(Date, Kept);
            // Tick 0 is earlier than any real write time, so false here must come from the missing
            // file and not from the date comparison.
            EXPECT_FALSE(CheckRoutes[Route].Call(NoFile, FDateTime(0)));
            int64 Difference = 77;
            // One variable serves both calls, with the bad path first on the left and then on the
            // right. Subtracting a size of -1 unchecked would leave -11 or 11 here instead of 77.
            EXPECT_FALSE(CompareRoutes[Route].Call(NoFile, Text(Real), Difference));
            EXPECT_FALSE(CompareRoutes[Route].Call(Text(Real), NoFile, Difference));
            EXPECT_EQ(Difference, 77);
        }
    }
}

TEST_F(FileQueryTest, FilesAreFoundHiddenOrThroughALinkAndRelativeToTheCurrentFolder)
{
    const std::string Hidden = File(".hidden", "h");
    const std::string Target = File("target.bin", "12345");
    const std::string Linked = Link("linked", Target);
    // The files were made by full path before this; from here on, bare names such as "target.bin"
    // resolve inside the temporary folder.
    const FScopedCurrentDirectory InTemp(Temp.Root());
    for (const auto& Route : ExistsRoutes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_TRUE(Route.Call(Text(Hidden)));
        EXPECT_TRUE(Route.Call(Text(Linked)));
        EXPECT_TRUE(Route.Call(Text("target.bin")));
        EXPECT_TRUE(Route.Call(Text("./target.bin")));
    }
    for (const auto& Route : SizeRoutes)
    {
        SCOPED_TRACE(Route.Name);
        // 5 is the size of target.bin, so the link is followed; the link's own size would be the
        // length of the path stored in it.
        EXPECT_EQ(Route.Call(Text("linked")), 5);
    }
}

TEST_F(FileQueryTest, SizesAreFull64BitCountsWithZeroForAnEmptyFile)
{
    const std::string Empty = File("empty.dat", "");
    const std::string Ten = File("ten.dat", "0123456789");
    // Sparse: over 4 GiB of size without the disk space.
    const std::string Big = File("big.dat", "");
    // 5 * 2^30 + 3 = 5368709123. Cut to 32 bits it would be 1073741827, so a narrowed size cannot
    // pass. The int64 cast comes before the shift because 5 << 30 does not fit an int.
    const int64 BigSize = (int64(5) << 30) + 3;
    ASSERT_EQ(::truncate(Big.c_str(), BigSize), 0);
    for (const auto& Route : SizeRoutes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_EQ(Route.Call(Text(Empty)), 0);
        EXPECT_EQ(Route.Call(Text(Ten)), 10);
        EXPECT_EQ(Route.Call(Text(Big)), BigSize);
    }
    for (const auto& Route : CompareRoutes)
    {
        SCOPED_TRACE(Route.Name);
        int64 Difference = 0;
        EXPECT_TRUE(Route.Call(Text(Ten), Text(Big), Difference));
        // 10 - 5368709123 = -5368709113, which also needs 64 bits, this time with a sign.
        EXPECT_EQ(Difference, 10 - BigSize);
    }
}

TEST_F(FileQueryTest, ReadOnlyMeansNoWriteBitForAnyoneEvenForRoot)
{
    struct FCase
    {
        const char* Name;
        unsigned Mode;
        bool bReadOnly;
    };
    // The answer follows the mode bits and not what the current user may do: root can write to a
    // 0444 file, yet it counts as read-only. In 0442 the one write bit belongs to others, which is
    // enough for false. That case needs File to set the mode exactly, since a umask of 022 would
    // clear the bit.
    const FCase Cases[] = {
        {"r--r--r--", 0444, true},  {"---------", 0000, true},  {"r-xr-xr-x", 0555, true},
        {"rw-r--r--", 0644, false}, {"r--r---w-", 0442, false}, {"-w-------", 0200, false},
    };
    for (const FCase& Case : Cases)
    {
        // to_string writes the mode in decimal, so 0444 becomes "mode-292"; the names stay
        // distinct because the modes are.
        const std::string Name = std::string("mode-") + std::to_string(Case.Mode);
        const std::string Full = File(Name, "x", Case.Mode);
        for (const auto& Route : ReadOnlyRoutes)
        {
            SCOPED_TRACE(std::string(Case.Name) + " " + Route.Name);
            EXPECT_EQ(Route.Call(Text(Full)), Case.bReadOnly);
        }
    }
    // The folder has no write bit either, but the query is about files, so the answer is false.
    const std::string LockedFolder = Folder("locked");
    ::chmod(LockedFolder.c_str(), 0555);
    for (const auto& Route : ReadOnlyRoutes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_FALSE(Route.Call(Text(LockedFolder)));
    }
}

TEST_F(FileQueryTest, TimeStampsAreUtcWholeSecondsWhateverTheTimeZone)
{
    // Chatham is 13 h 45 min ahead of UTC on this date, so a conversion to local time would turn
    // 12:00 into 01:45 on the next day. tzset makes the C library take up the changed variable.
    const FScopedEnv Zone("TZ", "Pacific/Chatham");
    ::tzset();
    const std::string Full = File("dated.txt", "x");
    // The 700 ms must vanish: the date expected below is 12:00:00 exactly.
    SetModified(Full, Noon, 700'000'000);
    const FDateTime Expected(2026, 3, 14, 12, 0, 0);
    for (const auto& Route : DateRoutes)
    {
        SCOPED_TRACE(Route.Name);
        FDateTime Date;
        EXPECT_TRUE(Route.Call(Text(Full), Date));
        EXPECT_EQ(Date, Expected);
    }
    struct FCase
    {
        const char* Name;
        FDateTime Reference;
        bool bLater;
    };
    // True needs a file time strictly later than the reference, with the file time cut to
    // 12:00:00.0. The 300 ms case shows the cut: the stored 12:00:00.7 is later than 12:00:00.3,
    // but the whole second is not, so the answer is false.
    const FCase Cases[] = {
        {"equal ticks", Expected, false},
        {"one second earlier", FDateTime(2026, 3, 14, 11, 59, 59), true},
        {"one tick earlier", FDateTime(Expected.GetTicks() - 1), true},
        {"300 ms later than the whole second", FDateTime(2026, 3, 14, 12, 0, 0, 300), false},
        // Local noon in Chatham is hours before UTC noon; no conversion makes it equal.
        {"the same wall clock in local time", FDateTime(2026, 3, 14, 12, 0, 0), false},
        {"a local time ahead of UTC", FDateTime(2026, 3, 15, 1, 45, 0), false},
        {"ticks 0", FDateTime(0), true},
    };
    for (const FCase& Case : Cases)
    {
        for (const auto& Route : CheckRoutes)
        {
            SCOPED_TRACE(std::string(Case.Name) + " " + Route.Name);
            EXPECT_EQ(Route.Call(Text(Full), Case.Reference), Case.bLater);
        }
    }
    ::unsetenv("TZ");
    ::tzset();
}

TEST_F(FileQueryTest, AnUnreadableTimeStampDatesFromTickZero)
{
    // Forwards everything except the time stamp, which reads as tick 0 for any path.
    class FNoTimes : public FForwardingPlatformFile
    {
    public:
        FDateTime GetTimeStamp(const TCHAR*) override { return FDateTime(0); }
    } NoTimes;
    // Declared after NoTimes and so destroyed before it, which keeps the replacement object alive
    // while it is in place.
    const FScopedPlatformFile InPlace(NoTimes);
    const std::string Full = File("dated.txt", "x");
    for (int Route = 0; Route < 2; ++Route)
    {
        SCOPED_TRACE(DateRoutes[Route].Name);
        // Starts away from tick 0, so the check below proves that the output was written. The call
        // still returns true, because the file exists.
        FDateTime Date(2001, 1, 1);
        EXPECT_TRUE(DateRoutes[Route].Call(Text(Full), Date));
        EXPECT_EQ(Date.GetTicks(), 0);
        // 0 is not later than 0, and a reference in 2026 is later still, so both calls give false.
        EXPECT_FALSE(CheckRoutes[Route].Call(Text(Full), FDateTime(0)));
        EXPECT_FALSE(CheckRoutes[Route].Call(Text(Full), FDateTime(2026, 1, 1)));
    }
}

TEST_F(FileQueryTest, CompareFileSizesSubtractsTheSecondFromTheFirst)
{
    const std::string Ten = File("ten.txt", std::string(10, 'a'));
    const std::string TwentyFive = File("twenty-five.txt", std::string(25, 'b'));
    for (const auto& Route : CompareRoutes)
    {
        SCOPED_TRACE(Route.Name);
        int64 Difference = 0;
        EXPECT_TRUE(Route.Call(Text(Ten), Text(TwentyFive), Difference));
        EXPECT_EQ(Difference, -15);
        EXPECT_TRUE(Route.Call(Text(TwentyFive), Text(Ten), Difference));
        EXPECT_EQ(Difference, 15);
        // Reset to a non-zero value, so that the 0 for equal sizes must have been written by the
        // call.
        Difference = 99;
        EXPECT_TRUE(Route.Call(Text(Ten), Text(Ten), Difference));
        EXPECT_EQ(Difference, 0);
    }
}

TEST_F(FileQueryTest, AFileRemovedBetweenTheTestAndTheSizeQueryHasNoSize)
{
    // The file is there for the existence test and gone when its size is asked for.
    class FRemovesBeforeSize : public FForwardingPlatformFile
    {
    public:
        // Deletes the file first and then asks the real platform file, so the size is that of a
        // path that no longer exists.
        int64 FileSize(const TCHAR* Filename) override
        {
            ::unlink(Utf8(FString(Filename)).c_str());
            return Inner.FileSize(Filename);
        }
    } Removing;
    const FScopedPlatformFile InPlace(Removing);
    const std::string Other = File("other.txt", "abc");
    for (int Route = 0; Route < 2; ++Route)
    {
        SCOPED_TRACE(SizeRoutes[Route].Name);
        const std::string Doomed = File("doomed.txt", "0123456789");
        EXPECT_EQ(SizeRoutes[Route].Call(Text(Doomed)), -1);
        // The size query above deleted the file. It is made again under the same path, so Doomed
        // is valid for the comparison.
        File("doomed.txt", "0123456789");
        int64 Difference = 5;
        EXPECT_FALSE(CompareRoutes[Route].Call(Text(Doomed), Text(Other), Difference));
        // Using -1 as a size would have given -1 - 3 = -4; the output must keep its 5.
        EXPECT_EQ(Difference, 5);
    }
}
