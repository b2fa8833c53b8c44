#pragma once

// An owned operating-system file descriptor, closed when its owner goes. Moving hands the descriptor
// on; a moved-from or empty owner holds -1 and closes nothing.
class FFileDescriptor
{
public:
    FFileDescriptor() = default;
    explicit FFileDescriptor(int InFd) : Fd(InFd) {}
    ~FFileDescriptor() { Reset(); }

    FFileDescriptor(FFileDescriptor&& Other) noexcept : Fd(Other.Release()) {}
    FFileDescriptor& operator=(FFileDescriptor&& Other) noexcept
    {
        if (this != &Other)
        {
            Reset(Other.Release());
        }
        return *this;
    }
    FFileDescriptor(const FFileDescriptor&) = delete;
    FFileDescriptor& operator=(const FFileDescriptor&) = delete;

    bool IsValid() const { return Fd >= 0; }
    int Get() const { return Fd; }

    // Gives up ownership without closing.
    int Release()
    {
        const int Old = Fd;
        Fd = -1;
        return Old;
    }
    // Closes the held descriptor (if any) and takes NewFd. A close error is lost here; callers that
    // must see it (a file just written) close through the layer's Close wrapper instead.
    void Reset(int NewFd = -1);

private:
    int Fd = -1;
};
