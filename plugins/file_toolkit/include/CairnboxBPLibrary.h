#pragma once

#include "Containers/Map.h"
#include "Containers/String.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Color.h"

// The file and process operations offered to the launcher's content. All are static; only the engine's
// default object of this class ever exists. Failures are reported through the results only.
class UCairnboxBPLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_UCLASS(UCairnboxBPLibrary, UBlueprintFunctionLibrary)
public:
    // Writes Data as one JSON object of string members, in the map's order, to FilePath: "{", each
    // member on a line of its own after CR LF and a tab, CR LF and "}" at the end. One byte per code
    // unit when every one is below 128, else UTF-16LE after FF FE. Missing folders on the way are
    // created (and stay, whatever happens next). The file holds either its old content or the whole
    // new text, never a part: the text goes to a file beside it that then replaces it. False, with the
    // file unchanged, for a folder, the empty path, a read-only file, a folder that cannot be made,
    // and when writing fails.
    static bool CreateJsonFile(const FString& FilePath, const TMap<FString, FString>& Data);

    // Hands each entry to the engine's on-screen debug messages as "key : value", in the map's order,
    // in TextColor (as sRGB) for DisplayTime seconds, newest on top. Nothing in the Shipping
    // configuration, without an engine object, or for an empty map.
    static void PrintMapContents(TMap<FString, FString> MapToPrint, FLinearColor TextColor,
                                 float DisplayTime);

    // The whole text of the file at FilePath, decoded by its byte-order mark (UTF-16 either way round,
    // else UTF-8, each malformed sequence as "?"), line ends as they stand. Empty for a missing file, a
    // folder, the empty path, a file that cannot be read and a file of 2^31 bytes or more.
    static FString ReadFileContent(const FString& FilePath);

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
