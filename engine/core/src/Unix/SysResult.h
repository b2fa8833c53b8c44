#pragma once

#include <cerrno>
#include <utility>
#include <variant>

// What a failed system call left behind: its errno and the call's name, so that a caller can tell a
// transient failure (worth another try) from a permanent one, and a report can name what failed.
struct FSysError
{
    int Code = 0;
    const char* Call = "";

    // The current errno, taken right after Call failed.
    static FSysError FromErrno(const char* Call) { return FSysError{errno, Call}; }

    // Failures that may clear up by themselves: the file is busy, being executed, or the system is
    // short of something for a moment.
    bool IsTransient() const
    {
        return Code == EBUSY || Code == ETXTBSY || Code == EAGAIN || Code == EINTR || Code == ENOMEM ||
               Code == EMFILE || Code == ENFILE;
    }
};

// A value or the system error that kept the call from producing one.
template <typename T>
class [[nodiscard]] TSysResult
{
public:
    TSysResult(T Value) : State(std::move(Value)) {}
    TSysResult(FSysError Error) : State(Error) {}

    bool IsOk() const { return State.index() == 0; }
    explicit operator bool() const { return IsOk(); }

    T& Value() { return std::get<0>(State); }
    const T& Value() const { return std::get<0>(State); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    const FSysError& Error() const { return std::get<1>(State); }
    int Errno() const { return IsOk() ? 0 : Error().Code; }

private:
    std::variant<T, FSysError> State;
};

template <>
class [[nodiscard]] TSysResult<void>
{
public:
    TSysResult() = default;
    TSysResult(FSysError InError) : Error_(InError), bOk(false) {}

    bool IsOk() const { return bOk; }
    explicit operator bool() const { return bOk; }
    const FSysError& Error() const { return Error_; }
    int Errno() const { return bOk ? 0 : Error_.Code; }

private:
    FSysError Error_;
    bool bOk = true;
};
