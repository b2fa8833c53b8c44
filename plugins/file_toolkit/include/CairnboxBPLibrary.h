#pragma once

#include "Containers/Map.h"
#include "Containers/String.h"
#include "CoreTypes.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Color.h"
#include "Misc/DateTime.h"

// The file and process operations offered to the launcher's content. All are static; only the engine's
// default object of this class ever exists. Failures are reported through the results only. Paths are
// used exactly as given; a relative path resolves against the executable's folder.
class UCairnboxBPLibrary : public UBlueprintFunctionLibrary
{
    DECLARE_UCLASS(UCairnboxBPLibrary, UBlueprintFunctionLibrary)
public:
    // --- File queries. A missing path, the empty path and a folder all count as no file. ---

    // Whether FilePath names an existing file (a link counts as what it points to).
    static bool DoesFileExist(const FString& FilePath);

    // The file's size in bytes, or -1 when there is no file or its size cannot be read.
    static int64 GetFileSize(const FString& FilePath);

    // Whether the file has no write bit for anyone; false when there is no file.
    static bool IsFileReadOnly(const FString& FilePath);

    // The file's last-write time in UTC, cut to whole seconds (ticks 0 when it cannot be read). False,
    // and OutModificationDate left as the caller had it, when there is no file.
    static bool GetFileModificationDate(const FString& FilePath, FDateTime& OutModificationDate);

    // Whether the file was last written after ReferenceDate: its UTC time stamp, whole seconds, compared
    // by ticks with ReferenceDate as given (no zone conversion). Equal ticks and no file give false.
    static bool CheckFileModificationDate(const FString& FilePath, const FDateTime& ReferenceDate);

    // Difference = size of the first file minus size of the second. False, and Difference left as
    // the caller had it, when either size cannot be had.
    static bool CompareFileSizes(const FString& FilePath1, const FString& FilePath2, int64& Difference);

    // --- Copy, move and delete. ---

    // Copies the file's contents to DestFilePath, creating the destination's missing folders (which
    // stay even if the copy then fails) and replacing a writable destination. The new file is written
    // beside the destination and renamed into place, so a failed copy never leaves a partial
    // destination. False for a missing source, a read-only destination, and any spelling of the
    // source itself.
    static bool CopyFile(const FString& SourceFilePath, const FString& DestFilePath);

    // Moves the file to DestFilePath, creating the destination's missing folders. A writable
    // destination is replaced in one atomic rename; a read-only one is kept, and the move fails after
    // one wait of 0.5 s. A rename that fails is tried ten more times, 0.5 s apart; across file systems
    // the file is copied and the source then deleted. False for the source itself by any spelling.
    static bool MoveFile(const FString& SourceFilePath, const FString& DestFilePath);

    // Deletes the file; a read-only file is kept and gives false.
    static bool DeleteFileX(const FString& FilePath);

    // Deletes the folder with everything below it, read-only files included. A symbolic link inside is
    // removed as a link; what it points to is never touched. True exactly when the folder is gone;
    // false for the empty path, a missing folder and a file.
    static bool DeleteDirectory(const FString& DirectoryPath);

    // --- Folder inspection. ---

    // The size of every file at any depth below FolderPath, keyed by "<FolderPath>/<names joined by
    // '/'>" (no "/" is added after a folder path that is empty or already ends in "/" or "\"). Keys
    // differing only in ASCII case share one entry, which holds the later file's path and size. A size
    // that cannot be read is -1. The order of entries is not fixed. Empty for a missing folder or a file.
    static TMap<FString, int64> GetAllFileSizes(const FString& FolderPath);

    // The number of files at any depth below FolderPath, each once; 0 for a missing folder or a file.
    static int32 GetFileCount(const FString& FolderPath);

    // Whether the folder holds no entry at all (an empty subfolder is an entry). False for a missing
    // folder or a file; true for a folder whose entries cannot be listed.
    static bool IsFolderEmpty(const FString& FolderPath);

    // --- Text and JSON files, and the on-screen print. ---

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

    // --- Program start. ---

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
