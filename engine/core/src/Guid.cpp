#include "Misc/Guid.h"

#include "Unix/UnixSystem.h"

#include <fcntl.h>

#include <cstring>

namespace
{
// For kernels without getrandom(2): the same generator through its device.
bool FillFromUrandom(uint8* Buffer, size_t Size)
{
    // A device, which the platform file does not open: the wrappers are used directly.
    TSysResult<FFileDescriptor> Device =
        UnixSystem::OpenAt(UnixSystem::CurrentDirectory(), "/dev/urandom", O_RDONLY);
    size_t Filled = 0;
    while (Device && Filled < Size)
    {
        const TSysResult<int64> Got =
            UnixSystem::Read(Device->Get(), Buffer + Filled, static_cast<int64>(Size - Filled));
        if (!Got || *Got == 0)
        {
            return false;
        }
        Filled += static_cast<size_t>(*Got);
    }
    return Device && Filled == Size;
}
} // namespace

FGuid FGuid::NewGuid()
{
    // All 128 bits come from the kernel's cryptographic generator. A GUID that could be guessed
    // would make guessable keys, so there is no fallback to a seeded generator: without the kernel's
    // generator the process stops.
    uint8 Bytes[16];
    const bool bFilled =
        UnixSystem::GetRandom(Bytes, sizeof(Bytes)).IsOk() || FillFromUrandom(Bytes, sizeof(Bytes));
    check(bFilled);
    uint32 Parts[4];
    std::memcpy(Parts, Bytes, sizeof(Parts));
    return FGuid(Parts[0], Parts[1], Parts[2], Parts[3]);
}

FString FGuid::ToString(EGuidFormats Format) const
{
    if (Format == EGuidFormats::DigitsWithHyphens)
    {
        return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), A, B >> 16, B & 0xFFFF, C >> 16,
                               C & 0xFFFF, D);
    }
    return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D);
}
