#include "CairnboxBPLibrary.h"

#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

FString UCairnboxBPLibrary::ReadFileContent(const FString& FilePath)
{
    FString Text;
    if (!FPaths::FileExists(FilePath))
    {
        return Text;
    }
    // A file that cannot be read (or is too long to hold) leaves the text empty, which is the answer.
    FFileHelper::LoadFileToString(Text, *FilePath);
    return Text;
}
