#pragma once

#include "UObject/Object.h"

// Refers to an object without keeping it alive; Get() is null once the object has been destroyed.
class FWeakObjectPtr
{
public:
    FWeakObjectPtr() = default;
    FWeakObjectPtr(const UObject* Object) { *this = Object; }
    FWeakObjectPtr& operator=(const UObject* Object);

    UObject* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    void Reset() { ObjectIndex = INDEX_NONE; }
    bool operator==(const FWeakObjectPtr&) const = default;

private:
    int32 ObjectIndex = INDEX_NONE;
    int32 SerialNumber = 0;
};

template <typename T>
class TWeakObjectPtr
{
public:
    TWeakObjectPtr() = default;
    TWeakObjectPtr(const T* Object) : Weak(Object) {}
    T* Get() const { return static_cast<T*>(Weak.Get()); }
    bool IsValid() const { return Weak.IsValid(); }
    T* operator->() const { return Get(); }

private:
    FWeakObjectPtr Weak;
};
