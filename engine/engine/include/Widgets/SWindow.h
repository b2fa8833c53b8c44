#pragma once

#include "GenericPlatform/GenericWindow.h"
#include "Internationalization/Text.h"
#include "Templates/SharedPointer.h"

#include <functional>

// A top-level window. Its title is either a fixed text or bound to a getter.
class SWindow
{
public:
    explicit SWindow(FText InitialTitle, TSharedPtr<FGenericWindow> InNativeWindow = nullptr);

    // The title becomes this fixed text (replacing any bound getter); a native window's caption
    // follows.
    void SetTitle(const FText& InTitle);
    void BindTitle(std::function<FText()> Getter) { TitleGetter = std::move(Getter); }
    FText GetTitle() const { return TitleGetter ? TitleGetter() : Title; }

    const TSharedPtr<FGenericWindow>& GetNativeWindow() const { return NativeWindow; }

private:
    FText Title;
    std::function<FText()> TitleGetter;
    TSharedPtr<FGenericWindow> NativeWindow;
};
