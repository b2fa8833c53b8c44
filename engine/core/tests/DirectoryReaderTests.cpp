/*
 * Exercises the reader that walks an open folder's entries through a visitor. The fixture fills a
 * folder with thousands of files, so that a full walk has to fetch several batches from the
 * kernel. The result has two layers: an error if the listing failed, otherwise a bool telling
 * whether the walk reached the end or the visitor stopped it.
 */
#include "Unix/DirectoryReader.h"

#include "CoreTestUtil.h"
#include "Unix/UnixSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
const int Here = UnixSystem::CurrentDirectory();

// A folder with more entries than one batch of the reader holds.
class DirectoryReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Dir.MakeDir("many");
        for (int Index = 0; Index < EntryCount; ++Index)
        {
            const std::string Name = "entry-with-a-longish-name-" + std::to_string(Index);
            // The unnamed stream creates an empty file and closes it at the end of the statement,
            // so descriptors do not pile up.
            std::ofstream(Dir.Native("many/" + Name));
            Names.insert(Name);
        }
    }

    // EXPECT is used because ASSERT cannot return from a function with a value. On failure the
    // caller gets an empty descriptor and the test is already marked as failed.
    FFileDescriptor OpenMany() const
    {
        TSysResult<FFileDescriptor> Folder =
            UnixSystem::OpenAt(Here, Dir.Native("many").c_str(), O_RDONLY | O_DIRECTORY);
        EXPECT_TRUE(Folder);
        return Folder ? std::move(*Folder) : FFileDescriptor();
    }

    // A kernel directory record for these names takes about 56 bytes (19 of header, the name, its
    // NUL, padding to 8), so the listing is roughly 280 KB.
    static constexpr int EntryCount = 5000;
    FTempFolder Dir;
    std::set<std::string> Names;
};
} // namespace

TEST_F(DirectoryReaderTest, EveryEntryButTheDotsIsVisitedOnce)
{
    const FFileDescriptor Folder = OpenMany();
    // A multiset keeps repeats. Comparing it as a set finds missing or foreign names, and
    // comparing the sizes then finds a name visited twice.
    std::multiset<std::string> Seen;
    const TSysResult<bool> Walked = VisitDirectoryEntries(Folder.Get(),
                                                          [&](const FDirectoryEntry& Entry)
                                                          {
                                                              Seen.insert(Entry.Name);
                                                              EXPECT_EQ(Entry.Kind, EEntryKind::File)
                                                                  << Entry.Name;
                                                              return true;
                                                          });
    ASSERT_TRUE(Walked);
    EXPECT_TRUE(*Walked);
    EXPECT_EQ(std::set<std::string>(Seen.begin(), Seen.end()), Names);
    EXPECT_EQ(Seen.size(), Names.size());
}

TEST_F(DirectoryReaderTest, AVisitorThatAnswersFalseStopsTheReadingWithTheRestUnread)
{
    const FFileDescriptor Folder = OpenMany();
    int Visits = 0;
    const TSysResult<bool> Walked = VisitDirectoryEntries(Folder.Get(),
                                                          [&](const FDirectoryEntry&)
                                                          {
                                                              ++Visits;
                                                              return false;
                                                          });
    // Stopping early is not an error: the call succeeds and its value is false.
    ASSERT_TRUE(Walked);
    EXPECT_FALSE(*Walked);
    EXPECT_EQ(Visits, 1);
    // The folder's listing was not read to its end: the descriptor still has entries to give.
    std::vector<char> Buffer(64 * 1024);
    // The read position belongs to the open descriptor, so this raw call goes on where the reader
    // left off; 0 would mean the end of the folder.
    const TSysResult<int64> More = UnixSystem::GetDents(Folder.Get(), Buffer.data(), Buffer.size());
    ASSERT_TRUE(More);
    EXPECT_GT(*More, 0);
}

TEST_F(DirectoryReaderTest, WhatCannotBeListedGivesTheErrorWithoutAVisit)
{
    Dir.Write("plain.txt", "not a folder");
    // Opened without O_DIRECTORY, so that the open succeeds and the failure comes from the listing
    // call instead.
    TSysResult<FFileDescriptor> File = UnixSystem::OpenAt(Here, Dir.Native("plain.txt").c_str(), O_RDONLY);
    ASSERT_TRUE(File);
    int Visits = 0;
    const TSysResult<bool> Walked = VisitDirectoryEntries(File->Get(),
                                                          [&](const FDirectoryEntry&)
                                                          {
                                                              ++Visits;
                                                              return true;
                                                          });
    ASSERT_FALSE(Walked);
    EXPECT_EQ(Walked.Errno(), ENOTDIR);
    EXPECT_STREQ(Walked.Error().Call, "getdents64");
    EXPECT_EQ(Visits, 0);
    // The list-building variant passes on the same error, and the descriptor is still open after
    // the first failed walk.
    const TSysResult<std::vector<FDirectoryEntry>> Listed = ReadDirectoryEntries(File->Get());
    EXPECT_EQ(Listed.Errno(), ENOTDIR);
}
