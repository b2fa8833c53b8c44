/*
 * Checks the rules derived from a channel record: whether it is production, which save slot name
 * it gives and which URLs it builds. MakeRecord supplies records with chosen fields, so these
 * tests do not depend on the installation. The last test does: it reads the process's record and
 * compares the library's functions with the field or rule behind them.
 */
#include "ChannelTestFiles.h"
#include "LauncherChannelConfig.h"
#include "LauncherChannelLibrary.h"
#include "LauncherChannelRules.h"

#include <gtest/gtest.h>

namespace
{
// A record built from an installation without a channel file, then given the fields under test.
FLauncherChannelConfig MakeRecord(const std::u16string& Name,
                                  const std::u16string& PatchBaseUrl = u"http://patch.example/client/")
{
    FTempFolder Root;
    FLauncherChannelConfig Config(Root.Path());
    // Set after construction because the constructor would not let some of the tested values
    // through: an empty name in Channel.ini, for example, comes out as "Prod".
    Config.Name = FString(Name);
    Config.PatchBaseUrl = FString(PatchBaseUrl);
    return Config;
}

struct FProductionCase
{
    std::u16string Name;
    bool bProduction;
};

void PrintTo(const FProductionCase& Case, std::ostream* Os)
{
    *Os << ::testing::PrintToString(Case.Name);
}

class ProductionTest : public ::testing::TestWithParam<FProductionCase>
{
};

TEST_P(ProductionTest, ComparesNameWithProdIgnoringAsciiCase)
{
    const FLauncherChannelConfig Config = MakeRecord(GetParam().Name);
    EXPECT_EQ(LauncherChannel::IsProduction(Config), GetParam().bProduction);
    // Production keeps the plain slot name; any other channel adds its name.
    const FString Slot = LauncherChannel::GetSaveSlotName(Config, FString(TEXT("Save1")));
    // The same flag decides both answers, so the slot name cannot drift from IsProduction. An
    // empty name is not production and gives "Save1_".
    EXPECT_EQ(Slot, GetParam().bProduction ? FString(TEXT("Save1")) : FString(u"Save1_" + GetParam().Name));
}

// The whole name has to match, so longer, shorter and space-padded forms are not production. The
// last three guard against loose comparison of non-ASCII letters. U+014F has the low byte 0x4F,
// the code of 'O', so a comparison that cut characters down to bytes would take that name for
// "PrOd".
INSTANTIATE_TEST_SUITE_P(Names, ProductionTest,
                         ::testing::Values(FProductionCase{u"Prod", true}, FProductionCase{u"prod", true},
                                           FProductionCase{u"PROD", true}, FProductionCase{u"pRoD", true},
                                           FProductionCase{u"Production", false},
                                           FProductionCase{u"Pro", false}, FProductionCase{u" Prod", false},
                                           FProductionCase{u"Prod ", false}, FProductionCase{u"", false},
                                           FProductionCase{u"Staging", false},
                                           FProductionCase{u"Pr\u00F6d", false}, // o with diaeresis
                                           FProductionCase{u"\uFF30rod", false}, // fullwidth P
                                           FProductionCase{u"Pr\u014Fd", false}));

struct FSlotCase
{
    std::u16string Name;
    std::u16string BaseSlotName;
    std::u16string Expected;
};

void PrintTo(const FSlotCase& Case, std::ostream* Os)
{
    *Os << ::testing::PrintToString(Case.Name) << " " << ::testing::PrintToString(Case.BaseSlotName);
}

class SaveSlotTest : public ::testing::TestWithParam<FSlotCase>
{
};

TEST_P(SaveSlotTest, NamesTheSlotForTheChannel)
{
    EXPECT_EQ(LauncherChannel::GetSaveSlotName(MakeRecord(GetParam().Name), FString(GetParam().BaseSlotName)),
              FString(GetParam().Expected));
}

// The base name comes first, then an underscore and the channel name, with no trimming of either.
// An empty base still gets the suffix, as in "_Dev", while production returns even an empty base
// unchanged.
INSTANTIATE_TEST_SUITE_P(Slots, SaveSlotTest,
                         ::testing::Values(FSlotCase{u"Staging", u"Save1", u"Save1_Staging"},
                                           FSlotCase{u"Prod", u"Save1", u"Save1"},
                                           FSlotCase{u"PROD", u"", u""}, FSlotCase{u"Dev", u"", u"_Dev"},
                                           FSlotCase{u"Dev", u" Save 1 ", u" Save 1 _Dev"},
                                           // Format characters in either text are copied, never interpreted.
                                           FSlotCase{u"Dev", u"100%_done", u"100%_done_Dev"},
                                           FSlotCase{u"Beta_%s%d", u"Slot%s", u"Slot%s_Beta_%s%d"},
                                           FSlotCase{u"B\u00EAta", u"S\u00E4ve", u"S\u00E4ve_B\u00EAta"}));

TEST(ChannelUrlsTest, FileNamesAreAppendedDirectly)
{
    const struct
    {
        std::u16string Base;
        std::u16string Patches;
        std::u16string Ping;
    } Cases[] = {
        {u"http://patch.example/client/", u"http://patch.example/client/Patches.json",
         u"http://patch.example/client/ping.txt"},
        {u"http://h//", u"http://h//Patches.json", u"http://h//ping.txt"},
        {u"http://h/a b%20/", u"http://h/a b%20/Patches.json", u"http://h/a b%20/ping.txt"},
        {u"http://h/?q=1/", u"http://h/?q=1/Patches.json", u"http://h/?q=1/ping.txt"},
    };
    for (const auto& Case : Cases)
    {
        const FLauncherChannelConfig Config = MakeRecord(u"Dev", Case.Base);
        EXPECT_EQ(LauncherChannel::GetPatchesJsonUrl(Config), FString(Case.Patches));
        EXPECT_EQ(LauncherChannel::GetPingUrl(Config), FString(Case.Ping));
    }
}

TEST(LauncherChannelLibraryTest, OperationsReadTheProcessRecord)
{
    // The contents depend on the installation the test runs in, so the expected values are taken
    // from this record and not written out as constants.
    const FLauncherChannelConfig& Config = GetLauncherChannelConfig();
    EXPECT_EQ(ULauncherChannelLibrary::GetChannelName(), Config.Name);
    EXPECT_EQ(ULauncherChannelLibrary::GetGameArguments(), Config.GameArguments);
    EXPECT_EQ(ULauncherChannelLibrary::GetPatchBaseUrl(), Config.PatchBaseUrl);
    EXPECT_EQ(ULauncherChannelLibrary::GetPatchesJsonUrl(), Config.PatchBaseUrl + TEXT("Patches.json"));
    EXPECT_EQ(ULauncherChannelLibrary::GetPingUrl(), Config.PatchBaseUrl + TEXT("ping.txt"));
    EXPECT_EQ(ULauncherChannelLibrary::IsProduction(), LauncherChannel::IsProduction(Config));
    EXPECT_EQ(ULauncherChannelLibrary::GetChannelSaveSlotName(FString(TEXT("Save1"))),
              LauncherChannel::GetSaveSlotName(Config, FString(TEXT("Save1"))));
    // A second round gives the same answers: the record never changes.
    EXPECT_EQ(ULauncherChannelLibrary::GetChannelName(), GetLauncherChannelConfig().Name);
    EXPECT_EQ(&Config, &GetLauncherChannelConfig());
}
} // namespace
