#include "CairnboxBPLibrary.h"

#include "Misc/FileHelper.h"
#include "Serialization/JsonWriter.h"

bool UCairnboxBPLibrary::CreateJsonFile(const FString& FilePath, const TMap<FString, FString>& Data)
{
    FString Json;
    TSharedRef<TJsonWriter<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>> Writer =
        TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Json, 0);
    Writer->WriteObjectStart();
    for (const TPair<FString, FString>& Member : Data)
    {
        Writer->WriteValue(Member.Key, Member.Value);
    }
    Writer->WriteObjectEnd();
    Writer->Close();
    // The text is whole before the file is touched, and the save replaces the file in one step. The path
    // goes as the string it is: a NUL in it makes the save refuse it rather than name another file.
    return FFileHelper::SaveStringToFile(Json, FilePath, FFileHelper::EEncodingOptions::AutoDetect,
                                         &IFileManager::Get(), /*WriteFlags=*/0);
}
