#pragma once

#include "Containers/String.h"

// The operating system's window behind an engine window.
class FGenericWindow
{
public:
    virtual ~FGenericWindow() = default;
    // Sets the caption the operating system shows.
    virtual void SetText(const TCHAR* Text) = 0;
};

// A native window without a display: it keeps the caption it was given, so that the launcher and its
// tests can see what a desktop would show.
class FHeadlessWindow : public FGenericWindow
{
public:
    void SetText(const TCHAR* Text) override { Caption = FString(Text); }
    const FString& GetText() const { return Caption; }

private:
    FString Caption;
};
