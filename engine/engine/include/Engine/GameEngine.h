#pragma once

#include "Engine/Engine.h"
#include "Templates/SharedPointer.h"
#include "Widgets/SWindow.h"

class UGameInstance;
class UWorld;

class UGameEngine : public UEngine
{
    DECLARE_UCLASS(UGameEngine, UEngine)
public:
    // Creates the game instance, its world (the current world) and the game window.
    void Init() override;
    void Start() override;
    void PreExit() override;
    void Tick(float DeltaSeconds) override;
    void AddReferencedObjects(TArray<UObject*>& OutReferences) const override;

    // The window the game is shown in; the engine holds the only strong reference.
    TWeakPtr<SWindow> GameViewportWindow;
    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;

    // The title the window starts with.
    static const TCHAR* const DefaultWindowTitle;

private:
    TSharedPtr<SWindow> OwnedWindow;
};
