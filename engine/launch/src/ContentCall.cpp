/*
 * Turns the text of one call into a class, a function and a filled parameter block.
 * ParseContentCall cuts the text into words, resolves the first one to a function, builds that
 * function's block and then imports the remaining NAME=VALUE words straight into it. The splitter
 * only finds where a JSON value ends; whether it fits the parameter is decided by
 * PropertyValues::ImportText. Work stops at the first error, which may leave the call partly
 * filled, so it is to be used only after true is returned.
 */
#include "Launch/ContentCall.h"

#include "Launch/PropertyValues.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

namespace
{
bool IsBlank(TCHAR Char)
{
    return Char == u' ' || Char == u'\t';
}

// The end of the JSON value that starts at Start: the matching quote of a string, or the matching
// bracket of an array or object (strings inside skipped). INDEX_NONE when it never closes.
int32 FindJsonEnd(const FString& Text, int32 Start)
{
    // Both kinds of bracket share one count, so "[1}" counts as closed; only the extent of the
    // value matters here.
    int32 Depth = 0;
    bool bInString = false;
    for (int32 Index = Start; Index < Text.Len(); ++Index)
    {
        const TCHAR Char = Text[Index];
        if (bInString)
        {
            if (Char == u'\\')
            {
                // Steps over the escaped character, so that \" does not end the string. A
                // backslash at the very end of the text ends the loop and gives INDEX_NONE.
                ++Index;
            }
            else if (Char == u'"')
            {
                bInString = false;
                // At depth 0 the string is the whole value. For X="a b" with Start 2, the closing
                // quote is at 6 and the result is 7, one past it.
                if (Depth == 0)
                {
                    return Index + 1;
                }
            }
            continue;
        }
        if (Char == u'"')
        {
            bInString = true;
        }
        else if (Char == u'[' || Char == u'{')
        {
            ++Depth;
        }
        else if (Char == u']' || Char == u'}')
        {
            // The count cannot drop below zero: the caller starts on a quote or an opening
            // bracket, and the function returns as soon as that one is closed.
            if (--Depth == 0)
            {
                return Index + 1;
            }
        }
    }
    return INDEX_NONE;
}

// Cuts at blanks, except inside a JSON value that directly follows a word's first '='. "A.B X=[1,
// 2] Y=3" gives "A.B", "X=[1, 2]" and "Y=3". Text that is empty or all blanks succeeds with no
// words, which the caller has to check.
bool SplitWords(const FString& Text, TArray<FString>& OutWords, FString& OutError)
{
    int32 Pos = 0;
    while (true)
    {
        while (Pos < Text.Len() && IsBlank(Text[Pos]))
        {
            ++Pos;
        }
        if (Pos >= Text.Len())
        {
            return true;
        }
        const int32 Start = Pos;
        while (Pos < Text.Len() && !IsBlank(Text[Pos]) && Text[Pos] != u'=')
        {
            ++Pos;
        }
        if (Pos < Text.Len() && Text[Pos] == u'=' && Pos + 1 < Text.Len() &&
            (Text[Pos + 1] == u'"' || Text[Pos + 1] == u'[' || Text[Pos + 1] == u'{'))
        {
            const int32 End = FindJsonEnd(Text, Pos + 1);
            // The value must be followed by a blank or the end of the text. Otherwise X="a"b would
            // fall apart into two words, and the error would name the wrong one.
            if (End == INDEX_NONE || (End < Text.Len() && !IsBlank(Text[End])))
            {
                OutError = TEXT("the JSON value of '") + Text.Mid(Start, Pos - Start) +
                           TEXT("' does not end where its word does");
                return false;
            }
            Pos = End;
        }
        else
        {
            // A plain value runs to the next blank, and further '=' signs stay in it: X=a=b is one
            // word. A word without '=' has already ended, so nothing is added to it.
            while (Pos < Text.Len() && !IsBlank(Text[Pos]))
            {
                ++Pos;
            }
        }
        OutWords.Add(Text.Mid(Start, Pos - Start));
    }
}

bool ResolveTarget(const FString& Target, UClass*& OutClass, UFunction*& OutFunction, FString& OutError)
{
    // The colon is tried first because a full path has dots of its own. Both searches run from the
    // end, so "/Script/P.C:F" and "/Script/P.C.F" both split into "/Script/P.C" and "F".
    int32 Split = Target.Find(FString(TEXT(":")), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    if (Split == INDEX_NONE)
    {
        Split = Target.Find(FString(TEXT(".")), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
    }
    // Refuses a missing separator, an empty class name (".F") and an empty function name ("C.").
    if (Split <= 0 || Split == Target.Len() - 1)
    {
        OutError = TEXT("'") + Target + TEXT("' is not CLASS.FUNCTION");
        return false;
    }
    const FString ClassName = Target.Left(Split);
    const FString FunctionName = Target.Mid(Split + 1);
    OutClass = FindReflectedClass(ClassName);
    if (OutClass == nullptr)
    {
        OutError = TEXT("unknown class '") + ClassName + TEXT("'");
        return false;
    }
    OutFunction = OutClass->FindFunctionByName(FunctionName);
    if (OutFunction == nullptr)
    {
        OutError =
            TEXT("class '") + OutClass->GetName() + TEXT("' has no function '") + FunctionName + TEXT("'");
        return false;
    }
    return true;
}
} // namespace

// A name that starts with "/" is looked up as a full path and nowhere else. A short name is tried
// in each compiled-in package in turn, and the first match wins when two packages have a class of
// that name.
UClass* FindReflectedClass(const FString& NameOrPath)
{
    if (NameOrPath.StartsWith(FString(TEXT("/")), ESearchCase::CaseSensitive))
    {
        return FindObject<UClass>(NameOrPath);
    }
    // One buffer for every package's candidate path: a look-up by path costs no allocation of its own.
    FString Path;
    for (UPackage* Package : GetCompiledInPackages())
    {
        Path = Package->GetName();
        Path += TEXT(".");
        Path += NameOrPath;
        if (UClass* Class = FindObject<UClass>(Path))
        {
            return Class;
        }
    }
    return nullptr;
}

bool ParseContentCall(const FString& Text, FContentCall& OutCall, FString& OutError)
{
    TArray<FString> Words;
    if (!SplitWords(Text, Words, OutError))
    {
        return false;
    }
    if (Words.IsEmpty())
    {
        OutError = FString(TEXT("empty call"));
        return false;
    }
    if (!ResolveTarget(Words[0], OutCall.Class, OutCall.Function, OutError))
    {
        return false;
    }
    OutCall.Label = OutCall.Class->GetName() + TEXT(".") + OutCall.Function->GetName();
    // The block is laid out for this function, so it can only be made once the target is resolved.
    // Parameters that are not given keep the values the block was constructed with.
    OutCall.Parms = std::make_unique<FParmBlock>(OutCall.Function);
    TArray<FString> Given;
    for (int32 Index = 1; Index < Words.Num(); ++Index)
    {
        const FString& Word = Words[Index];
        // The first '=' separates name and value, since a value may hold more of them. The check
        // below refuses both a word without '=' and one with an empty name.
        const int32 Equals = Word.Find(FString(TEXT("=")), ESearchCase::CaseSensitive);
        if (Equals <= 0)
        {
            OutError = TEXT("'") + Word + TEXT("' in ") + OutCall.Label + TEXT(" is not NAME=VALUE");
            return false;
        }
        const FString Name = Word.Left(Equals);
        const FString Value = Word.Mid(Equals + 1);
        const FProperty* Property = OutCall.Function->FindPropertyByName(Name);
        // The result is among the function's properties too, but it is not an input, so naming it
        // is reported like an unknown parameter.
        if (Property == nullptr || Property->HasAnyPropertyFlags(CPF_ReturnParm))
        {
            OutError = TEXT("unknown parameter '") + Name + TEXT("' of ") + OutCall.Label;
            return false;
        }
        // A second value would be imported over the one already in the block, so a repeated name
        // is refused.
        if (Given.Contains(Name))
        {
            OutError = TEXT("parameter '") + Name + TEXT("' of ") + OutCall.Label + TEXT(" is given twice");
            return false;
        }
        Given.Add(Name);
        if (CastField<FDelegateProperty>(Property) != nullptr)
        {
            if (Value != TEXT("unbound"))
            {
                OutError = TEXT("delegate parameter '") + Name + TEXT("' of ") + OutCall.Label +
                           TEXT(" takes no value but unbound");
                return false;
            }
            // Only the exception is recorded, and the delegate in the block is left untouched.
            // FContentRunner::Run binds the delegate parameters that are not in this list.
            OutCall.UnboundDelegates.Add(Property);
            continue;
        }
        FString ValueError;
        if (!PropertyValues::ImportText(*Property, Value, OutCall.Parms->GetValuePtr(Property), ValueError))
        {
            OutError = TEXT("parameter '") + Name + TEXT("' of ") + OutCall.Label + TEXT(": ") + ValueError;
            return false;
        }
    }
    return true;
}
