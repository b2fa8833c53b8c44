#pragma once

#include <memory>
#include <utility>

// The engine's shared pointers over the standard ones: reference counts are atomic, so every shared
// pointer here is thread-safe in the engine's sense.
template <typename T>
class TSharedPtr : public std::shared_ptr<T>
{
public:
    using std::shared_ptr<T>::shared_ptr;
    TSharedPtr() = default;
    TSharedPtr(std::shared_ptr<T> Ptr) : std::shared_ptr<T>(std::move(Ptr)) {}
    bool IsValid() const { return static_cast<bool>(*this); }
    T* Get() const { return std::shared_ptr<T>::get(); }
    void Reset() { std::shared_ptr<T>::reset(); }
};

// A shared pointer that the code that makes it never leaves null.
template <typename T>
using TSharedRef = TSharedPtr<T>;

template <typename T>
class TWeakPtr : public std::weak_ptr<T>
{
public:
    using std::weak_ptr<T>::weak_ptr;
    TWeakPtr() = default;
    TWeakPtr(const std::shared_ptr<T>& Ptr) : std::weak_ptr<T>(Ptr) {}
    TSharedPtr<T> Pin() const { return TSharedPtr<T>(std::weak_ptr<T>::lock()); }
    bool IsValid() const { return !std::weak_ptr<T>::expired(); }
    void Reset() { std::weak_ptr<T>::reset(); }
};

template <typename T, typename... ArgTypes>
TSharedRef<T> MakeShared(ArgTypes&&... Args)
{
    return TSharedRef<T>(std::make_shared<T>(std::forward<ArgTypes>(Args)...));
}
