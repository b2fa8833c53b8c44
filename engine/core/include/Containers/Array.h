/*
 * Wraps std::vector behind int32 positions: sizes are cast on the way in and out, and a search
 * that finds nothing gives INDEX_NONE. The elements sit in one contiguous block, so a call that
 * grows the list may move them and invalidate pointers, references and iterators taken earlier.
 * Positions are the caller's to keep in range, with IsValidIndex as the test.
 */
#pragma once

#include "CoreTypes.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

// Ordered list with the engine's names over std::vector.
template <typename T>
class TArray
{
public:
    using ElementType = T;

    TArray() = default;
    TArray(std::initializer_list<T> Init) : Items(Init) {}
    TArray(const T* Ptr, int32 Count) : Items(Ptr, Ptr + Count) {}

    int32 Num() const { return static_cast<int32>(Items.size()); }
    bool IsEmpty() const { return Items.empty(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }

    // Index must lie in 0 to Num() - 1. The cast turns INDEX_NONE into the largest size_t, so a
    // result of Find has to be tested before it is used here.
    T& operator[](int32 Index) { return Items[static_cast<size_t>(Index)]; }
    const T& operator[](int32 Index) const { return Items[static_cast<size_t>(Index)]; }
    T& Last() { return Items.back(); }
    const T& Last() const { return Items.back(); }
    T* GetData() { return Items.data(); }
    const T* GetData() const { return Items.data(); }

    // Returns the position of the new element: the first Add to an empty list gives 0.
    int32 Add(const T& Item)
    {
        Items.push_back(Item);
        return Num() - 1;
    }
    int32 Add(T&& Item)
    {
        Items.push_back(std::move(Item));
        return Num() - 1;
    }
    template <typename... ArgTypes>
    T& Emplace_GetRef(ArgTypes&&... Args)
    {
        return Items.emplace_back(std::forward<ArgTypes>(Args)...);
    }
    template <typename... ArgTypes>
    int32 Emplace(ArgTypes&&... Args)
    {
        Items.emplace_back(std::forward<ArgTypes>(Args)...);
        return Num() - 1;
    }
    void Append(const TArray& Other) { Items.insert(Items.end(), Other.Items.begin(), Other.Items.end()); }
    void Append(const T* Ptr, int32 Count) { Items.insert(Items.end(), Ptr, Ptr + Count); }
    // Index may equal Num(), which appends; otherwise the elements from Index on move up by one.
    void Insert(const T& Item, int32 Index) { Items.insert(Items.begin() + Index, Item); }
    // Closes the gap and keeps the order, so every later element's position drops by one.
    void RemoveAt(int32 Index) { Items.erase(Items.begin() + Index); }
    void SetNum(int32 NewNum) { Items.resize(static_cast<size_t>(NewNum)); }
    void Reserve(int32 Count) { Items.reserve(static_cast<size_t>(Count)); }

    // Empties the list; a slack of 0 also releases its storage.
    void Empty(int32 Slack = 0)
    {
        Items.clear();
        if (Slack == 0)
        {
            Items.shrink_to_fit();
        }
        else
        {
            Items.reserve(static_cast<size_t>(Slack));
        }
    }
    // Keeps the storage for refilling, where Empty() with its default slack gives it up.
    void Reset() { Items.clear(); }

    bool Contains(const T& Item) const { return std::find(Items.begin(), Items.end(), Item) != Items.end(); }
    // Linear search that stops at the first match: in {4, 7, 7}, Find(7) gives 1.
    int32 Find(const T& Item) const
    {
        auto It = std::find(Items.begin(), Items.end(), Item);
        return It == Items.end() ? INDEX_NONE : static_cast<int32>(It - Items.begin());
    }

    // Written out rather than defaulted: a body is only instantiated when used, so the element type may
    // still be incomplete where the array is a member (a JSON value holds an array of its own members).
    bool operator==(const TArray& Other) const { return Items == Other.Items; }

    auto begin() { return Items.begin(); }
    auto end() { return Items.end(); }
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

private:
    std::vector<T> Items;
};
