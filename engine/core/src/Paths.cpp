#include "Misc/Paths.h"

#include "AsciiRuns.h"
#include "Containers/StringConv.h"
#include "HAL/FileManager.h"
#include "Unix/UnixSystem.h"
#include "Utf8Sequences.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool IsSeparator(TCHAR Char)
{
    return Char == u'/';
}

bool HasNul(const FString& Path)
{
    return Path.View().find(u'\0') != std::u16string_view::npos;
}

FString ComputeBaseDir()
{
    TSysResult<std::string> Executable = UnixSystem::ReadLink("/proc/self/exe");
    if (!Executable)
    {
        // Without /proc the current directory is the best guess for where the program lives.
        return FString(TEXT("./"));
    }
    // The folder is everything before the last "/": a "\" in a folder name is part of that name.
    Executable->resize(Executable->rfind('/') + 1);
    return FPaths::FromNativePath(*Executable);
}
} // namespace

FString FPaths::BaseDir()
{
    static const FString Dir = ComputeBaseDir();
    return Dir;
}

FString FPaths::RootDir()
{
    static const FString Dir = ConvertRelativePathToFull(BaseDir() + TEXT("../../../"));
    return Dir;
}

FString FPaths::Combine(const FString& A, const FString& B)
{
    if (A.IsEmpty())
    {
        return B;
    }
    if (B.IsEmpty())
    {
        return A;
    }
    const std::u16string_view Left = A.View();
    const std::u16string_view Right = B.View();
    size_t LeftEnd = Left.size();
    while (LeftEnd > 0 && IsSeparator(Left[LeftEnd - 1]))
    {
        --LeftEnd;
    }
    size_t RightStart = 0;
    while (RightStart < Right.size() && IsSeparator(Right[RightStart]))
    {
        ++RightStart;
    }
    FString Result(Left.substr(0, LeftEnd));
    Result.AppendChar(u'/');
    Result.AppendChars(Right.data() + RightStart, static_cast<int32>(Right.size() - RightStart));
    return Result;
}

FString FPaths::ConvertRelativePathToFull(const FString& Path)
{
    return ConvertRelativePathToFull(BaseDir(), Path);
}

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& Path)
{
    const bool bAbsolute = !Path.IsEmpty() && IsSeparator(Path[0]);
    const FString Joined = bAbsolute ? Path : Combine(BasePath, Path);
    const std::u16string_view Text = Joined.View();

    const bool bRooted = !Text.empty() && IsSeparator(Text[0]);
    const bool bTrailing = !Text.empty() && IsSeparator(Text.back());
    std::vector<std::u16string_view> Parts;
    size_t Start = 0;
    while (Start <= Text.size())
    {
        size_t End = Start;
        while (End < Text.size() && !IsSeparator(Text[End]))
        {
            ++End;
        }
        const std::u16string_view Part = Text.substr(Start, End - Start);
        if (Part == u"..")
        {
            // Above the top of a full path there is nothing to go to; a relative path keeps its "..".
            if (!Parts.empty() && Parts.back() != u"..")
            {
                Parts.pop_back();
            }
            else if (!bRooted)
            {
                Parts.push_back(Part);
            }
        }
        else if (!Part.empty() && Part != u".")
        {
            Parts.push_back(Part);
        }
        Start = End + 1;
    }

    FString Result;
    Result.Reserve(Joined.Len());
    if (bRooted)
    {
        Result.AppendChar(u'/');
    }
    for (size_t Index = 0; Index < Parts.size(); ++Index)
    {
        if (Index > 0)
        {
            Result.AppendChar(u'/');
        }
        Result.AppendChars(Parts[Index].data(), static_cast<int32>(Parts[Index].size()));
    }
    if (bTrailing && !Parts.empty())
    {
        Result.AppendChar(u'/');
    }
    return Result;
}

bool FPaths::FileExists(const FString& Path)
{
    // The file layer takes C strings, which a NUL would cut short into the name of another file.
    return !HasNul(Path) && IFileManager::Get().FileExists(*Path);
}

bool FPaths::DirectoryExists(const FString& Path)
{
    return !HasNul(Path) && IFileManager::Get().DirectoryExists(*Path);
}

FString FPaths::GetPath(const FString& Path)
{
    const std::u16string_view Text = Path.View();
    for (size_t Index = Text.size(); Index > 0; --Index)
    {
        if (Text[Index - 1] == u'/' || Text[Index - 1] == u'\\')
        {
            return FString(Text.substr(0, Index - 1));
        }
    }
    return FString();
}

bool FPaths::ToNativePath(const FString& Path, std::string& OutNative)
{
    if (Path.IsEmpty())
    {
        OutNative.assign(1, '.');
        return true;
    }
    // A NUL would cut the name short and an unpaired surrogate has no exact form; either would make
    // the call name some other file.
    if (Path.View().find(u'\0') != std::u16string_view::npos)
    {
        OutNative.clear();
        return false;
    }
    // Raw bytes of a name that is not UTF-8 travel as lone U+DC80-U+DCFF; the runs between them are
    // ordinary text. Most names hold none and convert in one piece.
    const std::u16string_view Text = Path.View();
    if (std::none_of(Text.begin(), Text.end(), [](TCHAR Unit) { return Unit >= 0xDC80 && Unit <= 0xDCFF; }))
    {
        return StringConv::ToUtf8Exact(Text, OutNative);
    }
    OutNative.clear();
    size_t RunStart = 0;
    for (size_t Index = 0; Index <= Text.size(); ++Index)
    {
        const bool bEnd = Index == Text.size();
        const bool bRawByte = !bEnd && Text[Index] >= 0xDC80 && Text[Index] <= 0xDCFF &&
                              (Index == 0 || Text[Index - 1] < 0xD800 || Text[Index - 1] > 0xDBFF);
        if (!bEnd && !bRawByte)
        {
            continue;
        }
        std::string Run;
        if (!StringConv::ToUtf8Exact(Text.substr(RunStart, Index - RunStart), Run))
        {
            OutNative.clear();
            return false;
        }
        OutNative += Run;
        if (bRawByte)
        {
            OutNative += static_cast<char>(Text[Index] - 0xDC00);
        }
        RunStart = Index + 1;
    }
    return true;
}

FString FPaths::FromNativePath(const std::string& Native)
{
    // Each valid UTF-8 sequence is decoded as it stands; a byte that starts no valid sequence is kept
    // as U+DC00 + byte. No byte yields more than one code unit (four yield two), so the result is
    // allocated once.
    std::u16string Result;
    Result.resize(Native.size());
    TCHAR* Dest = Result.data();
    const auto* Bytes = reinterpret_cast<const unsigned char*>(Native.data());
    const size_t Size = Native.size();
    size_t Index = 0;
    while (Index < Size)
    {
        const unsigned char Lead = Bytes[Index];
        if (Lead < 0x80)
        {
            const size_t Run = AsciiRuns::Widen(Bytes + Index, Size - Index, Dest);
            Dest += Run;
            Index += Run;
            continue;
        }
        if (Utf8Sequences::DecodeRun(Bytes, Index, Size, Dest))
        {
            continue;
        }
        size_t Length = (Lead >= 0xC2 && Lead <= 0xDF)   ? 2
                        : (Lead >= 0xE0 && Lead <= 0xEF) ? 3
                        : (Lead >= 0xF0 && Lead <= 0xF4) ? 4
                                                         : 0;
        bool bValid = Length != 0 && Index + Length <= Size;
        for (size_t Next = 1; bValid && Next < Length; ++Next)
        {
            bValid = (Bytes[Index + Next] & 0xC0) == 0x80;
        }
        if (bValid && Length >= 3)
        {
            // No overlong forms, no encoded surrogates, nothing above U+10FFFF.
            const unsigned char Second = Bytes[Index + 1];
            bValid = !(Lead == 0xE0 && Second < 0xA0) && !(Lead == 0xED && Second >= 0xA0) &&
                     !(Lead == 0xF0 && Second < 0x90) && !(Lead == 0xF4 && Second >= 0x90);
        }
        if (!bValid)
        {
            *Dest++ = static_cast<TCHAR>(0xDC00 + Lead);
            ++Index;
            continue;
        }
        uint32 CodePoint = Lead & (0x7F >> Length);
        for (size_t Next = 1; Next < Length; ++Next)
        {
            CodePoint = (CodePoint << 6) | (Bytes[Index + Next] & 0x3F);
        }
        if (CodePoint >= 0x10000)
        {
            *Dest++ = static_cast<TCHAR>(0xD800 + ((CodePoint - 0x10000) >> 10));
            *Dest++ = static_cast<TCHAR>(0xDC00 + ((CodePoint - 0x10000) & 0x3FF));
        }
        else
        {
            *Dest++ = static_cast<TCHAR>(CodePoint);
        }
        Index += Length;
    }
    Result.resize(static_cast<size_t>(Dest - Result.data()));
    return FString(std::move(Result));
}
