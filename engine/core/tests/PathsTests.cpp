/*
 * Checks how paths are found, joined, normalised and converted to the bytes Linux uses, and then
 * how existence tests treat links, special files and odd names. The conversion carries the most
 * rules: any native name must survive the trip into UTF-16 and back, while text that cannot name a
 * file is refused rather than altered. The existence tests depend on that refusal, since a changed
 * name could match some other file.
 */
#include "Misc/Paths.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

TEST(FPathsTest, BaseDirIsTheExecutablesFolder)
{
    // The kernel's link to the running program gives an expected value that does not depend on
    // FPaths.
    const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(FPaths::BaseDir(), StringConv::FromUtf8(Exe.parent_path().string() + "/"));
}

TEST(FPathsTest, RootDirIsThreeLevelsAboveBaseDir)
{
    const FString Root = FPaths::RootDir();
    const FString Base = FPaths::BaseDir();
    ASSERT_TRUE(Root.EndsWith(FString(TEXT("/"))));
    ASSERT_TRUE(Root.StartsWith(FString(TEXT("/"))));
    // Asserted, not just expected, because the cut by Root's length below makes sense only if Root
    // really is a prefix.
    ASSERT_TRUE(Base.StartsWith(Root, ESearchCase::CaseSensitive));
    // What is left of BaseDir below RootDir is three folder names, each closed by "/".
    const FString Below = Base.Mid(Root.Len());
    int32 Separators = 0;
    for (TCHAR Char : Below.View())
    {
        Separators += Char == u'/' ? 1 : 0;
    }
    EXPECT_EQ(Separators, 3) << testing::PrintToString(Below);
    EXPECT_FALSE(Below.StartsWith(FString(TEXT("/"))));
    // The root has to come out resolved, not as the base folder with "../../../" appended.
    EXPECT_FALSE(Root.Contains(FString(TEXT(".."))));
}

TEST(FPathsTest, CombineJoinsWithOneSeparator)
{
    // Slashes on both sides of the joint shrink to one, so "a//" and "//b" give "a/b". An empty
    // side adds no slash, or "" and "b" would turn into the absolute path "/b".
    const std::tuple<const TCHAR*, const TCHAR*, const TCHAR*> Cases[] = {
        {TEXT("a"), TEXT("b"), TEXT("a/b")},
        {TEXT("a/"), TEXT("b"), TEXT("a/b")},
        {TEXT("a"), TEXT("/b"), TEXT("a/b")},
        {TEXT("a//"), TEXT("//b"), TEXT("a/b")},
        {TEXT(""), TEXT("b"), TEXT("b")},
        {TEXT("a"), TEXT(""), TEXT("a")},
        {TEXT("/"), TEXT("Channel.ini"), TEXT("/Channel.ini")},
        {TEXT("/root/"), TEXT("Channel.ini"), TEXT("/root/Channel.ini")},
    };
    for (const auto& [A, B, Expected] : Cases)
    {
        EXPECT_EQ(FPaths::Combine(FString(A), FString(B)), FString(Expected))
            << testing::PrintToString(FString(A)) << " + " << testing::PrintToString(FString(B));
    }
    EXPECT_EQ(FPaths::Combine(FString(TEXT("a")), FString(TEXT("b/")), FString(TEXT("c"))),
              FString(TEXT("a/b/c")));
}

TEST(FPathsTest, ConvertRelativePathToFullNormalises)
{
    // An absolute path ignores the base. In "/base" with "x/./y/../z", the dot is dropped and ".."
    // takes back "y", giving "/base/x/z". Five ".." under "/a/b/c/" remove three names, and the
    // other two have no effect at the root. A closing slash is kept, but "." yields "/base"
    // without one, whereas an empty path leaves the base as it is.
    const std::tuple<const TCHAR*, const TCHAR*, const TCHAR*> Cases[] = {
        {TEXT("/base/"), TEXT("x"), TEXT("/base/x")},
        {TEXT("/base"), TEXT("x/./y/../z"), TEXT("/base/x/z")},
        {TEXT("/base/"), TEXT("/abs//p/"), TEXT("/abs/p/")},
        {TEXT("/base/"), TEXT("../up/file.txt"), TEXT("/up/file.txt")},
        // "\" is part of a name on Linux.
        {TEXT("/we\\ird/Game/Binaries/Linux/"), TEXT("../../../"), TEXT("/we\\ird/")},
        {TEXT("/base/"), TEXT("..\\up"), TEXT("/base/..\\up")},
        {TEXT("/a/b/c/"), TEXT("../../../../.."), TEXT("/")},
        {TEXT("/inst/Game/Binaries/Linux/"), TEXT("../../../"), TEXT("/inst/")},
        {TEXT("/base/"), TEXT(""), TEXT("/base/")},
        {TEXT("/base/"), TEXT("."), TEXT("/base")},
        {TEXT("/"), TEXT("/"), TEXT("/")},
    };
    for (const auto& [Base, Path, Expected] : Cases)
    {
        EXPECT_EQ(FPaths::ConvertRelativePathToFull(FString(Base), FString(Path)), FString(Expected))
            << testing::PrintToString(FString(Base)) << " + " << testing::PrintToString(FString(Path));
    }
    // Without a base argument, relative paths are taken from BaseDir, not from the current
    // directory.
    EXPECT_EQ(FPaths::ConvertRelativePathToFull(FString(TEXT("sub/../Channel.ini"))),
              FPaths::BaseDir() + TEXT("Channel.ini"));
    EXPECT_EQ(FPaths::ConvertRelativePathToFull(FString(TEXT("/etc/./hosts"))), FString(TEXT("/etc/hosts")));
}

TEST(FPathsTest, NativeNamesThatAreNotUtf8RoundTripExactly)
{
    // Mixes valid sequences with a byte that UTF-8 never uses, a lead byte without its followers,
    // and an encoded surrogate, which UTF-8 forbids.
    const std::string Cases[] = {"/inst/bad\xff/x", "\xc3\xa9t\xe9", "\xed\xa0\x80", "\xf0\x9f\x98\x80ok",
                                 "/plain/"};
    for (const std::string& Native : Cases)
    {
        std::string Back;
        ASSERT_TRUE(FPaths::ToNativePath(FPaths::FromNativePath(Native), Back)) << Native;
        EXPECT_EQ(Back, Native);
    }
    // An invalid byte becomes 0xDC00 plus its value, so 0xFF turns into 0xDCFF and can be turned
    // back. The literal is split because "\xffb" would be read as one longer hex escape.
    EXPECT_EQ(FPaths::FromNativePath("a\xff"
                                     "b"),
              Units({u'a', 0xDCFF, u'b'}));
    EXPECT_EQ(FPaths::FromNativePath("\xc3\xa9"), Units({0xE9}));
    // Other unpaired surrogates still name nothing.
    std::string Ignored;
    EXPECT_FALSE(FPaths::ToNativePath(Units({u'a', 0xD800}), Ignored));
    // 0xDC10 would stand for byte 0x10, but ASCII bytes are never escaped this way. Accepting it
    // would give one native name two spellings.
    EXPECT_FALSE(FPaths::ToNativePath(Units({u'a', 0xDC10}), Ignored));
}

TEST(FPathsTest, GetPath)
{
    EXPECT_EQ(FPaths::GetPath(FString(TEXT("/a/b/c.txt"))), FString(TEXT("/a/b")));
    // A backslash separates here, unlike in ConvertRelativePathToFull, where it is part of a name.
    EXPECT_EQ(FPaths::GetPath(FString(TEXT("a\\b"))), FString(TEXT("a")));
    // A file directly under the root gives an empty path, just like a name without any folder, so
    // callers cannot tell the two apart.
    EXPECT_EQ(FPaths::GetPath(FString(TEXT("/x"))), FString());
    EXPECT_EQ(FPaths::GetPath(FString(TEXT("c.txt"))), FString());
}

TEST(FPathsTest, FileAndDirectoryExistence)
{
    FTempFolder Dir{"vellamor-core"};
    const FString File = Dir.Write("file.txt", "x");
    const FString Empty = Dir.Write("empty.txt", "");
    std::filesystem::create_directory(Dir.Native("folder"));
    std::filesystem::create_symlink(Dir.Native("file.txt"), Dir.Native("link-to-file"));
    std::filesystem::create_symlink(Dir.Native("folder"), Dir.Native("link-to-folder"));
    std::filesystem::create_symlink(Dir.Native("gone"), Dir.Native("dangling"));
    // A named pipe exists but is neither a regular file nor a folder, so both existence tests must
    // say no.
    ASSERT_EQ(::mkfifo(Dir.Native("fifo").c_str(), 0600), 0);

    struct FCase
    {
        FString Path;
        bool bFile;
        bool bDirectory;
    };
    // Links are followed and judged by their target, so a dangling one is nothing at all. A
    // closing slash is accepted after a folder but not after a file.
    const FCase Cases[] = {
        {File, true, false},
        {Empty, true, false},
        {Dir.Path("link-to-file"), true, false},
        {Dir.Path("folder"), false, true},
        {Dir.Path("folder/"), false, true},
        {Dir.Path("link-to-folder"), false, true},
        {Dir.Path("dangling"), false, false},
        {Dir.Path("fifo"), false, false},
        {Dir.Path("missing"), false, false},
        {File + TEXT("/"), false, false},
        {FString(), false, true}, // the empty path names the current directory
        // A NUL or an unpaired surrogate must not shorten or alter the name into that of another file.
        {File + Units({0, u'x'}), false, false},
        {Dir.Path("folder") + Units({0}), false, false},
        {Dir.Path("file") + Units({0xD800}) + TEXT(".txt"), false, false},
    };
    // If the unpaired surrogate were replaced by "?" on conversion, the last case would find this
    // file and wrongly report that it exists.
    Dir.Write("file?.txt", "decoy");
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::PrintToString(Case.Path));
        EXPECT_EQ(FPaths::FileExists(Case.Path), Case.bFile);
        EXPECT_EQ(FPaths::DirectoryExists(Case.Path), Case.bDirectory);
    }
}

// Long ASCII runs are converted a block at a time; what ends a run keeps its own rule.
TEST(FPathsTest, NativeNamesWithLongAsciiRunsRoundTripExactly)
{
    // 37 is prime, so blocks of any length from 2 to 36 leave a remainder, and the end of a run is
    // not always the end of a block.
    const std::string Run(37, 'r');
    const std::string Cases[] = {Run + "\xff" + Run, Run + "\xc3\xa9" + Run, "/" + Run + "\xed\xa0\x80",
                                 Run + "\xf0\x9f\x98\x80" + Run + "\x80"};
    for (const std::string& Native : Cases)
    {
        std::string Back;
        ASSERT_TRUE(FPaths::ToNativePath(FPaths::FromNativePath(Native), Back)) << Native;
        EXPECT_EQ(Back, Native);
    }
    // The invalid byte right after the run must still get its own escape, and the 37 characters
    // before it must arrive unchanged.
    EXPECT_EQ(FPaths::FromNativePath(Run + "\xff"), FString::FromAscii(Run) + Units({0xDCFF}));
    // Runs of two- and three-byte sequences, each ended by one that is not valid.
    EXPECT_EQ(FPaths::FromNativePath("\xd0\x9a\xd0\xbb\xd0\xe8\xa8\xad\xe5\xae\x9a\xed\xa0\x80"),
              Units({0x041A, 0x043B, 0xDCD0, 0x8A2D, 0x5B9A, 0xDCED, 0xDCA0, 0xDC80}));
}

TEST(FPathsTest, ToNativePath)
{
    std::string Native;
    ASSERT_TRUE(FPaths::ToNativePath(FString(), Native));
    // The empty path becomes ".", which is why DirectoryExists reports it as a folder.
    EXPECT_EQ(Native, ".");
    // The second character is a surrogate pair in UTF-16 and has to come out as one four-byte
    // sequence, not as two encoded halves.
    ASSERT_TRUE(FPaths::ToNativePath(FString(TEXT("/tmp/\u00E9\U0001F600")), Native));
    EXPECT_EQ(Native, "/tmp/\xC3\xA9\xF0\x9F\x98\x80");
    // A C string ends at the NUL, so the system would see only "a" and act on a different file.
    EXPECT_FALSE(FPaths::ToNativePath(Units({u'a', 0, u'b'}), Native));
    // 0xDC00 lies below 0xDC80, where the escapes for raw bytes begin, so it stands for no byte.
    EXPECT_FALSE(FPaths::ToNativePath(Units({u'a', 0xDC00}), Native));
}
