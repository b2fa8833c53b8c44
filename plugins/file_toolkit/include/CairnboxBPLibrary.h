#pragma once

#include "Containers/String.h"
#include "Kismet/BlueprintFunctionLibrary.h"

// The file and process operations offered to the launcher's content. All are static; only the engine's
// default object of this class ever exists. Failures are reported through the results only.
class UCairnboxBPLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_UCLASS(UCairnboxBPLibrary, UBlueprintFunctionLibrary)
public:
    // Starts the program at FilePath as a detached process with no arguments and lets it go. True when
    // a process was created; there is no existence test of its own, so a missing file, a folder, a file
    // that is no program and the empty path all come back as false from process creation.
    static bool RunExeFile(const FString& FilePath);

    // Starts or opens the file at InFilePath through the shell, handing it InArguments unchanged and
    // asking for elevation when InWithAdminRights is set. False without asking the shell when no file
    // exists there (a folder counts as none); otherwise true when the shell reported success.
    static bool RunFileWithOptions(const FString& InFilePath, const FString& InArguments,
                                   bool InWithAdminRights);
};
