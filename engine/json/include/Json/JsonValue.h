#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/String.h"

enum class EJson
{
    Null,
    Boolean,
    Number,
    String,
    Array,
    Object,
};

class FJsonValue;
using FJsonMember = TPair<FString, FJsonValue>;

// One JSON value with value semantics. Objects are lists of members: they keep the order in which
// members were given and every duplicate name, so a document reads back exactly as it was written.
//
// Accessors never fail: asked for another kind than the value holds, they give false, 0, an empty
// string or an empty list.
class FJsonValue
{
public:
    FJsonValue() = default; // null

    static FJsonValue MakeNull() { return FJsonValue(); }
    static FJsonValue MakeBoolean(bool Value);
    // The number's text is the shortest form that reads back as the same double; a NaN or an infinity
    // has no text and is written as null.
    static FJsonValue MakeNumber(double Value);
    // A number kept as its exact text, for values a double cannot hold (large int64, long decimals).
    // Text that is not a JSON number (RFC 8259: no leading "+", no leading zeros, no NaN) makes null.
    static FJsonValue MakeNumberText(const FString& Text);
    static FJsonValue MakeString(FString Value);
    static FJsonValue MakeArray(TArray<FJsonValue> Elements);
    static FJsonValue MakeObject(TArray<FJsonMember> Members);

    EJson GetKind() const { return Kind; }

    bool AsBool() const { return Kind == EJson::Boolean && Bool; }
    // The nearest double to the number's text; a text beyond the double range gives an infinity or 0.
    double AsNumber() const { return Kind == EJson::Number ? Number : 0.0; }
    // The number's text as parsed or made; empty for a non-finite double and for other kinds.
    const FString& GetNumberText() const;
    const FString& AsString() const;
    const TArray<FJsonValue>& AsArray() const { return Elements; }
    const TArray<FJsonMember>& AsObject() const { return Members; }

    // Append to an array or an object; false, changing nothing, when the value is of another kind.
    bool AddArrayElement(FJsonValue Element);
    bool AddObjectMember(FString Name, FJsonValue Value);

    // Same kind and same content, members in the same order. Numbers compare by their text, so 1 and
    // 1.0 differ; non-finite doubles compare by value, NaN equal to NaN.
    bool operator==(const FJsonValue& Other) const;

private:
    EJson Kind = EJson::Null;
    bool Bool = false;
    double Number = 0.0;
    FString Text; // the string, or the number's text
    TArray<FJsonValue> Elements;
    TArray<FJsonMember> Members;
};
