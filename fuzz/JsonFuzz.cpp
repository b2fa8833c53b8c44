// The JSON reader: whatever it accepts, the compact writer writes so that it reads back as the same
// value, and writing that again gives the same text.

#include "FuzzCheck.h"

#include "Containers/StringConv.h"
#include "Json/JsonReader.h"
#include "Json/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const FString Text = StringConv::FromUtf8(std::string_view(reinterpret_cast<const char*>(Data), Size));
    FJsonValue Value;
    FString Error;
    if (!ParseJson(Text, Value, Error))
    {
        FUZZ_CHECK(!Error.IsEmpty());
        FUZZ_CHECK(Value.GetKind() == EJson::Null);
        return 0;
    }
    FUZZ_CHECK(Error.IsEmpty());
    const FString Written = WriteJsonCompact(Value);
    FJsonValue Again;
    FUZZ_CHECK(ParseJson(Written, Again, Error));
    FUZZ_CHECK(Again == Value);
    FUZZ_CHECK(WriteJsonCompact(Again) == Written);
    return 0;
}
