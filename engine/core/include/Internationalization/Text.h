#pragma once

#include "Containers/String.h"

// Display text. Here it only carries its string: there is no localisation.
class FText
{
public:
    FText() = default;
    static FText FromString(FString String)
    {
        FText Text;
        Text.Value = std::move(String);
        return Text;
    }
    const FString& ToString() const { return Value; }
    bool IsEmpty() const { return Value.IsEmpty(); }

private:
    FString Value;
};
