#include "Misc/Paths.h"

#include "Containers/StringConv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
bool IsSeparator(TCHAR Char)
{
    return Char == u'/' || Char == u'\\';
}

bool StatPath(const FString& Path, struct stat& Info)
{
    std::string Native;
    return FPaths::ToNativePath(Path, Native) && ::stat(Native.c_str(), &Info) == 0;
}

FString ComputeBaseDir()
{
    std::string Buffer(PATH_MAX, '\0');
    for (;;)
    {
        const ssize_t Length = ::readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (Length < 0)
        {
            // Without /proc the current directory is the best guess for where the program lives.
            return FString(TEXT("./"));
        }
        if (static_cast<size_t>(Length) < Buffer.size())
        {
            Buffer.resize(static_cast<size_t>(Length));
            break;
        }
        Buffer.resize(Buffer.size() * 2);
    }
    const FString Executable = StringConv::FromUtf8(Buffer);
    return FPaths::GetPath(Executable) + TEXT("/");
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
    struct stat Info;
    return !Path.IsEmpty() && StatPath(Path, Info) && S_ISREG(Info.st_mode);
}

bool FPaths::DirectoryExists(const FString& Path)
{
    struct stat Info;
    return StatPath(Path, Info) && S_ISDIR(Info.st_mode);
}

FString FPaths::GetPath(const FString& Path)
{
    const std::u16string_view Text = Path.View();
    for (size_t Index = Text.size(); Index > 0; --Index)
    {
        if (IsSeparator(Text[Index - 1]))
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
    return StringConv::ToUtf8Exact(Path.View(), OutNative);
}
