#include "Misc/Guid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
bool FillFromGetrandom(uint8* Buffer, size_t Size)
{
    size_t Filled = 0;
    while (Filled < Size)
    {
        const ssize_t Got = ::getrandom(Buffer + Filled, Size - Filled, 0);
        if (Got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        Filled += static_cast<size_t>(Got);
    }
    return true;
}

// For kernels without getrandom(2): the same generator through its device.
bool FillFromUrandom(uint8* Buffer, size_t Size)
{
    const int Fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
    {
        return false;
    }
    size_t Filled = 0;
    while (Filled < Size)
    {
        const ssize_t Got = ::read(Fd, Buffer + Filled, Size - Filled);
        if (Got < 0 && errno == EINTR)
        {
            continue;
        }
        if (Got <= 0)
        {
            break;
        }
        Filled += static_cast<size_t>(Got);
    }
    ::close(Fd);
    return Filled == Size;
}
} // namespace

FGuid FGuid::NewGuid()
{
    // All 128 bits come from the kernel's cryptographic generator. A GUID that could be guessed
    // would make guessable keys, so there is no fallback to a seeded generator: without the kernel's
    // generator the process stops.
    uint8 Bytes[16];
    const bool bFilled = FillFromGetrandom(Bytes, sizeof(Bytes)) || FillFromUrandom(Bytes, sizeof(Bytes));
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
