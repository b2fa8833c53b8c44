/*
 * Converts test text between UTF-8 and FString, and builds an FString straight from UTF-16 code
 * units.
 */
#include "TestSupport/TestText.h"

#include "Containers/StringConv.h"

FString Text(const std::string& Utf8)
{
    return StringConv::FromUtf8(Utf8);
}

std::string Utf8(const FString& Value)
{
    return StringConv::ToUtf8(Value);
}

FString Units(std::initializer_list<char16_t> CodeUnits)
{
    return FString(std::u16string(CodeUnits));
}
