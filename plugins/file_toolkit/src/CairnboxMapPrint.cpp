#include "CairnboxBPLibrary.h"

#include "Engine/Engine.h"

void UCairnboxBPLibrary::PrintMapContents(TMap<FString, FString> MapToPrint, FLinearColor TextColor,
                                          float DisplayTime)
{
    const FColor Color = TextColor.ToFColor(/*bSRGB=*/true);
    for (const TPair<FString, FString>& Entry : MapToPrint)
    {
        if (GEngine != nullptr)
        {
            // Key -1 adds a line of its own every time, so equal messages never replace one another.
            GEngine->AddOnScreenDebugMessage(-1, DisplayTime, Color, Entry.Key + TEXT(" : ") + Entry.Value,
                                             /*bNewerOnTop=*/true, FVector2D(1.0, 1.0));
        }
    }
}
