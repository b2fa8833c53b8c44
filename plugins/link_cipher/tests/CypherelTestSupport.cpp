/*
 * Lets tests call the library as blueprint content does. Each Call function builds an
 * FLibraryCall, which finds the reflected function by name and holds its parameter block, then
 * writes the inputs by position, runs ProcessEvent and reads the output from its own slot. The
 * receiver and the text conversions serve the same tests.
 */
#include "CypherelTestSupport.h"

#include "Containers/StringConv.h"
#include "CypherelBPLibrary.h"
#include "UObject/ReflectionBuilder.h"
#include "UObject/Stack.h"

#include <gtest/gtest.h>

IMPLEMENT_UCLASS(UKeysReceiver, "/Script/CypherelTest", CLASS_Native)
{
    REFLECT_FUNCTION(OnKeysExpired, FUNC_None, TEXT("ExpiredKeys"));
}

void UKeysReceiver::OnKeysExpired(const TArray<FString>& ExpiredKeys)
{
    // A receiver that was given no log drops the report.
    if (Log != nullptr)
    {
        Log->Reports.push_back(ExpiredKeys);
    }
}

FOnKeysExpired UKeysReceiver::MakeCallback()
{
    FOnKeysExpired Callback;
    // Bound by name, so the text must match the function reflected above.
    Callback.BindUFunction(this, FString(TEXT("OnKeysExpired")));
    return Callback;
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
// A parameter block of the library's function Name, run through ProcessEvent once filled.
class FLibraryCall
{
public:
    explicit FLibraryCall(const TCHAR* Name)
        : Class(UCypherelBPLibrary::StaticClass()), Function(Class->FindFunctionByName(FString(Name))),
          Parms(Function)
    {
    }
    // T must be the parameter's exact type; Index counts in declared order, with a return value
    // last.
    template <typename T>
    T& Param(int32 Index)
    {
        return Parms.Value<T>(Index);
    }
    // The library's functions are static, so the default object serves as the target.
    void Run() { Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData()); }

private:
    // The order of these members matters: Function is looked up in Class and Parms is built from
    // Function, and members are initialised as declared.
    UClass* Class;
    UFunction* Function;
    FParmBlock Parms;
};
} // namespace

FString CallDecryptLink(const FString& EncryptedLink, const FString& Key)
{
    FLibraryCall Call(TEXT("DecryptLink"));
    Call.Param<FString>(0) = EncryptedLink;
    Call.Param<FString>(1) = Key;
    Call.Run();
    return Call.Param<FString>(2);
}

FString CallEncryptLink(const FString& Link, const FString& Key)
{
    FLibraryCall Call(TEXT("EncryptLink"));
    Call.Param<FString>(0) = Link;
    Call.Param<FString>(1) = Key;
    Call.Run();
    return Call.Param<FString>(2);
}

TArray<FString> CallGenerateAccessKeys(int32 NumberOfKeys)
{
    FLibraryCall Call(TEXT("GenerateAccessKeys"));
    Call.Param<int32>(0) = NumberOfKeys;
    Call.Run();
    return Call.Param<TArray<FString>>(1);
}

void CallGenerateTimedKeys(int32 NumberOfKeys, float ExpirationTime, TArray<FString>& GeneratedKeys,
                           const FOnKeysExpired& OnKeysExpiredCallback)
{
    FLibraryCall Call(TEXT("GenerateTimedKeys"));
    Call.Param<int32>(0) = NumberOfKeys;
    Call.Param<float>(1) = ExpirationTime;
    // The block holds the blueprint's variable; what the operation leaves there is copied back.
    Call.Param<TArray<FString>>(2) = GeneratedKeys;
    Call.Param<FOnKeysExpired>(3) = OnKeysExpiredCallback;
    Call.Run();
    GeneratedKeys = Call.Param<TArray<FString>>(2);
}

bool CallIsFileInUse(const FString& FilePath)
{
    FLibraryCall Call(TEXT("IsFileInUse"));
    Call.Param<FString>(0) = FilePath;
    Call.Run();
    return Call.Param<bool>(1);
}
