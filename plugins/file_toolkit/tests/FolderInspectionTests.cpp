/*
 * Builds folder trees in a temporary folder and checks the size map, the file count and the
 * emptiness answer that UCairnboxBPLibrary gives for them, both directly and through reflection.
 * Most tests describe a tree by one expected map and hand it to ExpectAnswers, which derives the
 * count from the map and compares all three answers. The tests on names differing in case and on a
 * file that vanishes call the routes themselves, because there the map alone does not tell the
 * whole story.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxFileTestSupport.h"
#include "UObject/ReflectedCall.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
// The tables built from this are read in parallel by index, so "direct" and "reflected" must stand
// at the same place in each.
template <typename FunctionType>
struct TRoute
{
    const char* Name;
    FunctionType* Call;
};

// Content reaches each operation through reflection; the direct call is the same operation.
const TRoute<decltype(UCairnboxBPLibrary::GetAllFileSizes)> SizesRoutes[] = {
    {"direct", &UCairnboxBPLibrary::GetAllFileSizes},
    {"reflected", CallReflected<&UCairnboxBPLibrary::GetAllFileSizes>}};
const TRoute<decltype(UCairnboxBPLibrary::GetFileCount)> CountRoutes[] = {
    {"direct", &UCairnboxBPLibrary::GetFileCount},
    {"reflected", CallReflected<&UCairnboxBPLibrary::GetFileCount>}};
const TRoute<decltype(UCairnboxBPLibrary::IsFolderEmpty)> EmptyRoutes[] = {
    {"direct", &UCairnboxBPLibrary::IsFolderEmpty},
    {"reflected", CallReflected<&UCairnboxBPLibrary::IsFolderEmpty>}};

// The map as (key, size) pairs keyed by UTF-8 text; the map's own order is not fixed.
std::map<std::string, int64> Sorted(const TMap<FString, int64>& Sizes)
{
    std::map<std::string, int64> Result;
    for (const auto& Pair : Sizes)
    {
        // std::map compares keys byte by byte, so a key with the wrong case fails the comparison,
        // which a lookup ignoring case would let pass.
        Result.emplace(Utf8(Pair.Key), Pair.Value);
    }
    return Result;
}

class FolderInspectionTest : public CairnboxFileTest
{
protected:
    // Every route's three answers for one folder path.
    void ExpectAnswers(const std::string& FolderPath, const std::map<std::string, int64>& Sizes, bool bEmpty)
    {
        // The count is checked against the size of the expected map, so that map must not hold
        // names differing only in case; the library counts those separately but gives them one
        // entry. bEmpty is passed on its own because a folder without files can still hold
        // folders.
        for (int Route = 0; Route < 2; ++Route)
        {
            SCOPED_TRACE(std::string(SizesRoutes[Route].Name) + " '" + FolderPath + "'");
            EXPECT_EQ(Sorted(SizesRoutes[Route].Call(Text(FolderPath))), Sizes);
            EXPECT_EQ(CountRoutes[Route].Call(Text(FolderPath)), static_cast<int32>(Sizes.size()));
            EXPECT_EQ(EmptyRoutes[Route].Call(Text(FolderPath)), bEmpty);
        }
    }
};
} // namespace

TEST_F(FolderInspectionTest, WhatIsNoFolderHasNoFilesAndIsNotEmpty)
{
    // False from IsFolderEmpty thus covers two situations: the folder holds something, or the path
    // is no folder at all.
    ExpectAnswers(Path("missing"), {}, false);
    ExpectAnswers(File("file.txt", "x"), {}, false);
    ExpectAnswers(Link("dangling", Path("nowhere")), {}, false);
}

TEST_F(FolderInspectionTest, EmptyFoldersAndFoldersOfEmptyFolders)
{
    ExpectAnswers(Folder("empty"), {}, true);
    // Only folders lie below "hollow": no files, a count of 0, and still not empty.
    Folder("hollow/a/b");
    Folder("hollow/c");
    ExpectAnswers(Path("hollow"), {}, false);
}

TEST_F(FolderInspectionTest, AHiddenFileAndAnEmptyFileAreFilesLikeAnyOther)
{
    File("hidden/.secret", "");
    // The size 0 must appear as an entry, so the count is 1; neither the leading dot nor the lack
    // of content hides the file.
    ExpectAnswers(Path("hidden"), {{Path("hidden/.secret"), 0}}, false);
}

TEST_F(FolderInspectionTest, KeysAreTheFolderTextAsGivenThenNamesJoinedBySlashes)
{
    File("Pack/a.txt", "aa");
    File("Pack/Data/b.bin", "bbb");
    File("Pack/Data/Deeper/c.dat", "c");
    // On Linux a "\" is part of a name: this folder is called "Slash\".
    File("Slash\\/a.txt", "aa");
    File("Slash\\/Data/b.bin", "bbb");
    const std::string P = Path("Pack");
    ExpectAnswers(P, {{P + "/a.txt", 2}, {P + "/Data/b.bin", 3}, {P + "/Data/Deeper/c.dat", 1}}, false);
    // One slash at the end gives the same keys as none, since a separator is added only where it
    // is lacking. With two, as in the next call, both stay in the keys.
    ExpectAnswers(P + "/", {{P + "/a.txt", 2}, {P + "/Data/b.bin", 3}, {P + "/Data/Deeper/c.dat", 1}}, false);
    ExpectAnswers(P + "//", {{P + "//a.txt", 2}, {P + "//Data/b.bin", 3}, {P + "//Data/Deeper/c.dat", 1}},
                  false);
    const std::string S = Path("Slash\\");
    // The "\" at the end already counts as a separator when keys are joined, so no "/" follows it:
    // S + "a.txt".
    ExpectAnswers(S, {{S + "a.txt", 2}, {S + "Data/b.bin", 3}}, false);

    const FScopedCurrentDirectory InPack(P);
    // Empty text stands for the current folder, and the keys then have no prefix, not even "./". A
    // "./" given by the caller is kept, as the last call shows.
    ExpectAnswers("", {{"a.txt", 2}, {"Data/b.bin", 3}, {"Data/Deeper/c.dat", 1}}, false);
    ExpectAnswers("Data", {{"Data/b.bin", 3}, {"Data/Deeper/c.dat", 1}}, false);
    ExpectAnswers("./Data/", {{"./Data/b.bin", 3}, {"./Data/Deeper/c.dat", 1}}, false);
}

TEST_F(FolderInspectionTest, AWalkNeverLeavesTheTreeThroughALinkButALinkedFileCounts)
{
    File("outside/folder/far.txt", "far away");
    const std::string OutsideFile = File("outside/file.txt", "12345");
    Folder("tree");
    // far.txt lies behind this link and is absent from the expected map: links to folders are not
    // entered.
    Link("tree/to folder", Path("outside/folder"));
    Link("tree/to file", OutsideFile);
    // From inside "sub", ".." is the tree itself, so a walk that followed it would come round
    // again without end.
    Link("tree/sub/to parent", "..");
    // The two links point at each other and lead to no file, so like the dangling one they add
    // nothing to the map or the count.
    Link("tree/loop a", Path("tree/loop b"));
    Link("tree/loop b", Path("tree/loop a"));
    Link("tree/dangling", Path("nowhere"));
    File("tree/sub/own.txt", "own");
    const std::string T = Path("tree");
    // The linked file is listed under the link's path with its target's size, 5.
    ExpectAnswers(T, {{T + "/to file", 5}, {T + "/sub/own.txt", 3}}, false);
}

TEST_F(FolderInspectionTest, EveryFileOfAWideTreeIsFoundExactlyOnce)
{
    // 12 * 9 * 3 = 324 files, with sizes from 0 to 11 + 8 + 2 = 21 bytes.
    std::map<std::string, int64> Expected;
    for (int Top = 0; Top < 12; ++Top)
    {
        for (int Sub = 0; Sub < 9; ++Sub)
        {
            for (int Index = 0; Index < 3; ++Index)
            {
                const std::string Relative = "wide/t" + std::to_string(Top) + "/s" + std::to_string(Sub) +
                                             "/f" + std::to_string(Index);
                const std::string Body(static_cast<size_t>(Top + Sub + Index), 'x');
                Expected.emplace(File(Relative, Body), static_cast<int64>(Body.size()));
            }
        }
    }
    TArray<FString> Found;
    // Asks the platform file directly, because a map would silently merge a path found twice. The
    // multiset keeps duplicates and the set drops them, so both reaching 324 means no path was
    // repeated.
    FPlatformFileManager::Get().GetPlatformFile().FindFilesRecursively(Found, *Text(Path("wide")), nullptr);
    std::multiset<std::string> Once;
    for (const FString& Key : Found)
    {
        Once.insert(Utf8(Key));
    }
    EXPECT_EQ(Once.size(), Expected.size());
    EXPECT_EQ(std::set<std::string>(Once.begin(), Once.end()).size(), Expected.size());
    ExpectAnswers(Path("wide"), Expected, false);
}

TEST_F(FolderInspectionTest, NamesThatDifferOnlyInCaseShareOneEntryButCountTwice)
{
    File("cased/Readme.txt", "1");
    File("cased/README.TXT", "22");
    File("cased/other.txt", "333");
    TArray<FString> Found;
    FPlatformFileManager::Get().GetPlatformFile().FindFilesRecursively(Found, *Text(Path("cased")), nullptr);
    // Needs a file system that tells case apart; otherwise the second File call would overwrite
    // the first and only two files would be found.
    ASSERT_EQ(Found.Num(), 3);
    // The entry holds the path and size of whichever of the two the walk found later.
    FString Later;
    // The last match wins, as in the map. This relies on the library's own walk giving the same
    // order as this one, with the folder unchanged in between.
    for (const FString& Key : Found)
    {
        if (!Key.EndsWith(FString(TEXT("other.txt"))))
        {
            Later = Key;
        }
    }
    // The comparison must heed case here, or README.TXT would match as well and the size would
    // come out as 1 for both.
    const int64 LaterSize = Later.EndsWith(FString(TEXT("Readme.txt")), ESearchCase::CaseSensitive) ? 1 : 2;
    for (int Route = 0; Route < 2; ++Route)
    {
        SCOPED_TRACE(SizesRoutes[Route].Name);
        const TMap<FString, int64> Sizes = SizesRoutes[Route].Call(Text(Path("cased")));
        ASSERT_EQ(Sizes.Num(), 2);
        const auto Entry =
            std::find_if(Sizes.begin(), Sizes.end(),
                         [&](const auto& Pair) { return Pair.Key.Equals(Later, ESearchCase::IgnoreCase); });
        ASSERT_NE(Entry, Sizes.end());
        EXPECT_EQ(Entry->Key, Later);
        EXPECT_EQ(Entry->Value, LaterSize);
        // The count covers the three files found, while the map has merged two of them into one
        // entry.
        EXPECT_EQ(CountRoutes[Route].Call(Text(Path("cased"))), 3);
    }
}

TEST_F(FolderInspectionTest, AFileRemovedAfterTheSearchKeepsItsKeyWithMinusOne)
{
    // The search finds both files; one is gone before its size is asked for.
    class FRemovesAfterSearch : public FForwardingPlatformFile
    {
    public:
        // Searches first and deletes afterwards, so the returned list still names the deleted
        // file.
        void FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory,
                                  const TCHAR* FileExtension) override
        {
            Inner.FindFilesRecursively(FoundFiles, Directory, FileExtension);
            ::unlink(Doomed.c_str());
        }
        std::string Doomed;
    } Removing;
    const FScopedPlatformFile InPlace(Removing);
    for (int Route = 0; Route < 2; ++Route)
    {
        SCOPED_TRACE(SizesRoutes[Route].Name);
        const std::string Kept = File("shrinking/kept.txt", "kept");
        // Made anew for each route, since the search of the round before deleted it.
        Removing.Doomed = File("shrinking/doomed.txt", "doomed");
        // The vanished file keeps its key with -1 and is not dropped. The parentheses round the
        // expected map stop the macro from splitting it at its commas.
        EXPECT_EQ(Sorted(SizesRoutes[Route].Call(Text(Path("shrinking")))),
                  (std::map<std::string, int64>{{Kept, 4}, {Removing.Doomed, -1}}));
    }
}
