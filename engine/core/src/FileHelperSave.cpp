#include "Misc/FileHelper.h"

#include "HAL/PlatformFile.h"

#include <memory>

namespace
{
// One pass over the whole text; OR-ing the units keeps the loop free of branches.
bool IsAllBelow128(std::u16string_view Text)
{
    TCHAR Seen = 0;
    for (const TCHAR Unit : Text)
    {
        Seen |= Unit;
    }
    return Seen < 128;
}
} // namespace

std::vector<uint8> FFileHelper::EncodeText(const FString& String, EEncodingOptions /*EncodingOptions*/)
{
    const std::u16string_view Text = String.View();
    std::vector<uint8> Bytes;
    if (IsAllBelow128(Text))
    {
        Bytes.resize(Text.size());
        for (size_t Index = 0; Index < Text.size(); ++Index)
        {
            Bytes[Index] = static_cast<uint8>(Text[Index]);
        }
        return Bytes;
    }
    Bytes.resize(2 + 2 * Text.size());
    Bytes[0] = 0xFF;
    Bytes[1] = 0xFE;
    for (size_t Index = 0; Index < Text.size(); ++Index)
    {
        Bytes[2 + 2 * Index] = static_cast<uint8>(Text[Index] & 0xFF);
        Bytes[3 + 2 * Index] = static_cast<uint8>(Text[Index] >> 8);
    }
    return Bytes;
}

bool FFileHelper::SaveStringToFile(const FString& String, const FString& Filename,
                                   EEncodingOptions EncodingOptions, IFileManager* FileManager,
                                   uint32 WriteFlags)
{
    // The text is encoded whole before the file is touched.
    const std::vector<uint8> Bytes = EncodeText(String, EncodingOptions);
    std::unique_ptr<IFileHandle> Writer(FileManager->CreateFileWriter(Filename, WriteFlags));
    if (!Writer)
    {
        return false;
    }
    // A writer dropped before its Close is discarded: the file keeps its old content.
    return Writer->Write(Bytes.data(), static_cast<int64>(Bytes.size())) && Writer->Close();
}
