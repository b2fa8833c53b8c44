#include "CypherelBPLibrary.h"

bool UCypherelBPLibrary::IsFileInUse(const FString& FilePath)
{
    (void)FilePath;
    return false;
}
