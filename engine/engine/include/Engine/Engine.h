#pragma once

#include "Containers/Array.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "UObject/Object.h"

// One on-screen debug message.
struct FScreenMessageString
{
    int32 Key = -1;
    float TimeToDisplay = 0.f;
    FColor DisplayColor;
    FString Message;
    FVector2D TextScale;
};

class UEngine : public UObject
{
    DECLARE_UCLASS(UEngine, UObject)
public:
    virtual void Init() {}
    virtual void Start() {}
    virtual void PreExit() {}
    virtual void Tick(float /*DeltaSeconds*/) {}

    // In the Shipping configuration this does nothing at all. Elsewhere a key of -1 adds a new
    // message (newest first when bNewerOnTop), another key replaces that key's message; each message
    // is also printed to standard error, as there is no screen to draw it on.
    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor,
                                 const FString& DebugMessage, bool bNewerOnTop = true,
                                 const FVector2D& TextScale = FVector2D(1.0, 1.0));
    const TArray<FScreenMessageString>& GetOnScreenMessages() const { return ScreenMessages; }

private:
    TArray<FScreenMessageString> ScreenMessages;
};

// The engine object, or null.
extern UEngine* GEngine;

// Whether this executable was built in the Shipping configuration (chosen at link time by the
// engine_config_shipping or engine_config_development library).
extern const bool GIsShippingBuild;
