/*
 * Keeps the native caption in step with each fixed title.
 */
#include "Widgets/SWindow.h"

SWindow::SWindow(FText InitialTitle, TSharedPtr<FGenericWindow> InNativeWindow)
    : Title(std::move(InitialTitle)), NativeWindow(std::move(InNativeWindow))
{
    if (NativeWindow.IsValid())
    {
        NativeWindow->SetText(*Title.ToString());
    }
}

void SWindow::SetTitle(const FText& InTitle)
{
    // GetTitle prefers a bound getter, which would otherwise keep hiding the new text.
    TitleGetter = nullptr;
    Title = InTitle;
    if (NativeWindow.IsValid())
    {
        NativeWindow->SetText(*Title.ToString());
    }
}
