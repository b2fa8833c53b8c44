#include "CairnboxTestSupport.h"

#include "CairnboxBPLibrary.h"
#include "Containers/StringConv.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"
#include "Windows/WindowsShell.h"

IMPLEMENT_UCLASS(UCairnboxTestListener, "/Script/CairnboxTest", CLASS_Native)
{
    REFLECT_FUNCTION(OnCompleted, FUNC_None, TEXT("Success"), TEXT("Message"));
}

FString Text(const std::string& Utf8)
{
    return StringConv::FromUtf8(Utf8);
}

std::string Utf8(const FString& Value)
{
    return StringConv::ToUtf8(Value);
}

namespace
{
UFunction* Reflected(UClass* Class, const TCHAR* Name)
{
    UFunction* Function = Class->FindFunctionByName(FString(Name));
    EXPECT_NE(Function, nullptr) << Utf8(FString(Name));
    return Function;
}
} // namespace

bool CallRunExeFile(const FString& FilePath)
{
    UClass* Class = UCairnboxBPLibrary::StaticClass();
    UFunction* Function = Reflected(Class, TEXT("RunExeFile"));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = FilePath;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
    return Parms.Value<bool>(1);
}

bool CallRunFileWithOptions(const FString& InFilePath, const FString& InArguments, bool InWithAdminRights)
{
    UClass* Class = UCairnboxBPLibrary::StaticClass();
    UFunction* Function = Reflected(Class, TEXT("RunFileWithOptions"));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = InFilePath;
    Parms.Value<FString>(1) = InArguments;
    Parms.Value<bool>(2) = InWithAdminRights;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
    return Parms.Value<bool>(3);
}

URunFileWithOptionsAsyncAction*
CallRunFileWithOptionsAsync(const FString& InFilePath, const FString& InArguments, bool InWithAdminRights)
{
    UClass* Class = URunFileWithOptionsAsyncAction::StaticClass();
    UFunction* Function = Reflected(Class, TEXT("RunFileWithOptionsAsync"));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = InFilePath;
    Parms.Value<FString>(1) = InArguments;
    Parms.Value<bool>(2) = InWithAdminRights;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
    return dynamic_cast<URunFileWithOptionsAsyncAction*>(Parms.Value<UObject*>(3));
}

void CallActivate(URunFileWithOptionsAsyncAction* Action)
{
    UFunction* Function = Action->FindFunction(FString(TEXT("Activate")));
    ASSERT_NE(Function, nullptr);
    FParmBlock Parms(Function);
    Action->ProcessEvent(Function, Parms.GetData());
}

FString CallReadFileContent(const FString& FilePath)
{
    UClass* Class = UCairnboxBPLibrary::StaticClass();
    UFunction* Function = Reflected(Class, TEXT("ReadFileContent"));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = FilePath;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
    return Parms.Value<FString>(1);
}

bool CallCreateJsonFile(const FString& FilePath, const TMap<FString, FString>& Data)
{
    UClass* Class = UCairnboxBPLibrary::StaticClass();
    UFunction* Function = Reflected(Class, TEXT("CreateJsonFile"));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = FilePath;
    Parms.Value<TMap<FString, FString>>(1) = Data;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
    return Parms.Value<bool>(2);
}

void CallPrintMapContents(const TMap<FString, FString>& MapToPrint, FLinearColor TextColor, float DisplayTime)
{
    UClass* Class = UCairnboxBPLibrary::StaticClass();
    UFunction* Function = Reflected(Class, TEXT("PrintMapContents"));
    FParmBlock Parms(Function);
    Parms.Value<TMap<FString, FString>>(0) = MapToPrint;
    Parms.Value<FLinearColor>(1) = TextColor;
    Parms.Value<float>(2) = DisplayTime;
    Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
}

void CairnboxProcessTest::SetUp()
{
    AppDir = Temp.MakeDir("app dir");
    Program = CopyProbe(AppDir, "my program");
    Document = Temp.WriteFile("read me.txt", "a document\n", 0644);
    Folder = Temp.MakeDir("a folder");
}

void CairnboxProcessTest::TearDown()
{
    for (UCairnboxTestListener* Listener : Listeners)
    {
        Listener->RemoveFromRoot();
    }
    EXPECT_EQ(GetOpenShellProcessHandleCount(), 0);
    EXPECT_TRUE(ZombieChildren().empty());
}

UCairnboxTestListener* CairnboxProcessTest::Listen(URunFileWithOptionsAsyncAction* Action)
{
    UCairnboxTestListener* Listener = NewObject<UCairnboxTestListener>();
    Listener->AddToRoot();
    Listeners.push_back(Listener);
    FScriptDelegate Handler;
    Handler.BindUFunction(Listener, FString(TEXT("OnCompleted")));
    Action->Completed.Add(Handler);
    return Listener;
}

std::optional<FProbeRecord> CairnboxProcessTest::StartedRecord(const std::string& ProbePath)
{
    std::optional<FProbeRecord> Record = WaitForProbeRecord(ProbePath);
    if (Record)
    {
        WaitUntilEnded(Record->Pid);
        RemoveProbeRecord(ProbePath);
    }
    else
    {
        ADD_FAILURE() << "nothing started at " << ProbePath;
    }
    return Record;
}
