/*
 * Starts programs through UCairnboxBPLibrary::RunExeFile and judges the outcome by its return
 * value and by the record that the started probe leaves behind. The base fixture supplies the
 * probe program and the paths that are no program.
 */
#include "CairnboxBPLibrary.h"
#include "CairnboxTestSupport.h"

#include <filesystem>
#include <functional>

namespace
{
using FRunExe = std::function<bool(const FString&)>;

struct FRoute
{
    const char* Name;
    FRunExe Run;
};

// Content reaches the operation through reflection; the direct call is the same operation.
const FRoute Routes[] = {
    {"direct", &UCairnboxBPLibrary::RunExeFile},
    {"reflected", CallReflected<&UCairnboxBPLibrary::RunExeFile>},
};

class RunExeFileTest : public CairnboxProcessTest
{
};
} // namespace

TEST_F(RunExeFileTest, StartsAProgramWhosePathHasBlanksWithNoArguments)
{
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        ASSERT_TRUE(Route.Run(Text(Program)));
        const std::optional<FProbeRecord> Record = StartedRecord(Program);
        ASSERT_TRUE(Record.has_value());
        // The path arrives whole as the single argument; splitting it at its blanks would give
        // more entries.
        EXPECT_EQ(Record->Argv, std::vector<std::string>{Program});
    }
}

TEST_F(RunExeFileTest, StartsARelativePathFromTheCurrentDirectory)
{
    const FScopedCurrentDirectory InTemp(Temp.Root());
    ASSERT_TRUE(UCairnboxBPLibrary::RunExeFile(Text("app dir/my program")));
    const std::optional<FProbeRecord> Record = StartedRecord(Program);
    ASSERT_TRUE(Record.has_value());
    // The program sees the relative text as it was given, although the record is looked up by full
    // path.
    EXPECT_EQ(Record->Argv, std::vector<std::string>{"app dir/my program"});
}

TEST_F(RunExeFileTest, GivesFalseForWhatIsNoProgram)
{
    // Executable text without an interpreter line: a shell would run it, process creation must not.
    const std::string Marker = Temp.Root() + "/ran";
    // Mode 0755 rules out a missing execute permission as the reason for the failure.
    const std::string Script = Utf8(Temp.Write("script", "touch '" + Marker + "'\n", 0755));
    const std::string Cases[] = {Temp.Root() + "/missing", Folder, Document, Script, ""};
    for (const FRoute& Route : Routes)
    {
        for (const std::string& Path : Cases)
        {
            SCOPED_TRACE(std::string(Route.Name) + " '" + Path + "'");
            EXPECT_FALSE(Route.Run(Text(Path)));
        }
    }
    // Catches a script that was run even though the call returned false.
    EXPECT_FALSE(std::filesystem::exists(Marker));
}

TEST_F(RunExeFileTest, APathWithANulNamesNoProgram)
{
    // Cut at the NUL, the path would name the program before it.
    std::u16string WithNul = Text(Program).Str();
    WithNul += u'\0';
    WithNul += u"junk";
    for (const FRoute& Route : Routes)
    {
        SCOPED_TRACE(Route.Name);
        EXPECT_FALSE(Route.Run(FString(WithNul)));
    }
    // A false result alone would not show that the real program stayed unstarted.
    EXPECT_FALSE(ProbeRecordExists(Program));
}
