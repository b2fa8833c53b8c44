#include "CairnboxBPLibrary.h"
#include "UObject/ReflectionBuilder.h"

// Operations are registered in alphabetical order, which is also the order of the native-function table.
IMPLEMENT_UCLASS(UCairnboxBPLibrary, "/Script/Cairnbox", CLASS_Native | CLASS_MatchedSerializers)
{
    REFLECT_FUNCTION(CreateJsonFile, FUNC_BlueprintCallable, TEXT("FilePath"), TEXT("Data"));
    REFLECT_FUNCTION(PrintMapContents, FUNC_BlueprintCallable, TEXT("MapToPrint"), TEXT("TextColor"),
                     TEXT("DisplayTime"));
    REFLECT_FUNCTION(ReadFileContent, FUNC_BlueprintCallable, TEXT("FilePath"));
    REFLECT_FUNCTION(RunExeFile, FUNC_BlueprintCallable, TEXT("FilePath"));
    REFLECT_FUNCTION(RunFileWithOptions, FUNC_BlueprintCallable, TEXT("InFilePath"), TEXT("InArguments"),
                     TEXT("InWithAdminRights"));
}
