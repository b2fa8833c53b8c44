/*
 * Registers the library class with the reflection system under "/Script/Cairnbox", so that content
 * finds its operations by name. Each row pairs a function with its flags and its parameter names,
 * in the order of the C++ declaration; the rows carry no types. The table in
 * CairnboxRegistryTests.cpp states the same names and flags, so a change to a row here needs the
 * matching change there.
 */
#include "CairnboxBPLibrary.h"
#include "UObject/ReflectionBuilder.h"

// Operations are registered in alphabetical order, which is also the order of the native-function table.
IMPLEMENT_UCLASS(UCairnboxBPLibrary, "/Script/Cairnbox", CLASS_Native | CLASS_MatchedSerializers)
{
    // A pure node has no execution pin and may be evaluated again for each use of its result, so
    // the flag belongs only on operations that change nothing.
    const EFunctionFlags Pure = FUNC_BlueprintCallable | FUNC_BlueprintPure;
    REFLECT_FUNCTION(CheckFileModificationDate, FUNC_BlueprintCallable, TEXT("FilePath"),
                     TEXT("ReferenceDate"));
    // Difference is an output but is named like any input; its direction is not stated here.
    REFLECT_FUNCTION(CompareFileSizes, FUNC_BlueprintCallable, TEXT("FilePath1"), TEXT("FilePath2"),
                     TEXT("Difference"));
    REFLECT_FUNCTION(CopyFile, FUNC_BlueprintCallable, TEXT("SourceFilePath"), TEXT("DestFilePath"));
    REFLECT_FUNCTION(CreateJsonFile, FUNC_BlueprintCallable, TEXT("FilePath"), TEXT("Data"));
    REFLECT_FUNCTION(DeleteDirectory, FUNC_BlueprintCallable, TEXT("DirectoryPath"));
    REFLECT_FUNCTION(DeleteFileX, FUNC_BlueprintCallable, TEXT("FilePath"));
    REFLECT_FUNCTION(DoesFileExist, Pure, TEXT("FilePath"));
    REFLECT_FUNCTION(GetAllFileSizes, FUNC_BlueprintCallable, TEXT("FolderPath"));
    REFLECT_FUNCTION(GetFileCount, FUNC_BlueprintCallable, TEXT("FolderPath"));
    REFLECT_FUNCTION(GetFileModificationDate, FUNC_BlueprintCallable, TEXT("FilePath"),
                     TEXT("OutModificationDate"));
    REFLECT_FUNCTION(GetFileSize, Pure, TEXT("FilePath"));
    REFLECT_FUNCTION(IsFileReadOnly, Pure, TEXT("FilePath"));
    REFLECT_FUNCTION(IsFolderEmpty, Pure, TEXT("FolderPath"));
    REFLECT_FUNCTION(MoveFile, FUNC_BlueprintCallable, TEXT("SourceFilePath"), TEXT("DestFilePath"));
    REFLECT_FUNCTION(PrintMapContents, FUNC_BlueprintCallable, TEXT("MapToPrint"), TEXT("TextColor"),
                     TEXT("DisplayTime"));
    REFLECT_FUNCTION(ReadFileContent, FUNC_BlueprintCallable, TEXT("FilePath"));
    REFLECT_FUNCTION(RunExeFile, FUNC_BlueprintCallable, TEXT("FilePath"));
    REFLECT_FUNCTION(RunFileWithOptions, FUNC_BlueprintCallable, TEXT("InFilePath"), TEXT("InArguments"),
                     TEXT("InWithAdminRights"));
}
