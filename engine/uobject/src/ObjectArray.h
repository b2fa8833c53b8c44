#pragma once

#include "UObject/Object.h"

#include <string_view>
#include <unordered_map>
#include <vector>

// Every live object by index, with a serial number per slot so that weak references notice when a
// slot is reused. Game-thread only, like the rest of the object system.
class FUObjectArray
{
public:
    struct FItem
    {
        UObject* Object = nullptr;
        int32 SerialNumber = 0;
        bool bRooted = false;
        bool bGarbage = false;
        // Neighbours in creation order, so that an object leaves the order in constant time.
        int32 PrevInOrder = INDEX_NONE;
        int32 NextInOrder = INDEX_NONE;
    };

    // The indices of the live objects in creation order, walked through the items' links.
    class FCreationOrder
    {
    public:
        struct FIterator
        {
            const std::vector<FItem>* Items;
            int32 Index;
            int32 operator*() const { return Index; }
            FIterator& operator++()
            {
                Index = (*Items)[static_cast<size_t>(Index)].NextInOrder;
                return *this;
            }
            bool operator!=(const FIterator& Other) const { return Index != Other.Index; }
        };
        FIterator begin() const { return {&Array->Items, Array->FirstInOrder}; }
        FIterator end() const { return {&Array->Items, INDEX_NONE}; }
        size_t size() const { return static_cast<size_t>(Array->NumInOrder); }

    private:
        friend class FUObjectArray;
        explicit FCreationOrder(const FUObjectArray* InArray) : Array(InArray) {}
        const FUObjectArray* Array;
    };

    static FUObjectArray& Get();

    int32 Add(UObject* Object);
    void Remove(int32 Index);
    FItem* GetItem(int32 Index);
    int32 Num() const { return static_cast<int32>(Items.size()); }
    // Objects in creation order.
    FCreationOrder GetCreationOrder() const { return FCreationOrder(this); }

    // Every live object with that outer (null for none) and exactly that name, in no particular order.
    template <typename Visitor>
    void ForEachWithOuterAndName(const UObject* Outer, std::u16string_view Name, Visitor&& Visit) const
    {
        const auto [First, Last] = ByOuterAndName.equal_range(NameKey(Outer, Name));
        for (auto It = First; It != Last; ++It)
        {
            if (It->second->GetOuter() == Outer && It->second->GetName().View() == Name)
            {
                Visit(It->second);
            }
        }
    }

    // False when no live object without an outer has a name of that length, so that a path's prefixes
    // are not looked up as names of their own in vain.
    bool MayBeTopLevelName(size_t Length) const
    {
        return Length < TopLevelNamesByLength.size() && TopLevelNamesByLength[Length] > 0;
    }

private:
    static size_t NameKey(const UObject* Outer, std::u16string_view Name)
    {
        const size_t OuterHash = std::hash<const void*>{}(Outer);
        return std::hash<std::u16string_view>{}(Name) ^ (OuterHash * 0x9E3779B97F4A7C15ull);
    }
    void AddToIndex(UObject* Object);
    void RemoveFromIndex(UObject* Object);

    std::vector<FItem> Items;
    std::vector<int32> FreeIndices;
    int32 FirstInOrder = INDEX_NONE;
    int32 LastInOrder = INDEX_NONE;
    int32 NumInOrder = 0;
    // Lookup by name in constant time: keyed by the hash of outer and name, so that a name is never
    // copied; the few objects under one key are told apart by comparing.
    std::unordered_multimap<size_t, UObject*> ByOuterAndName;
    std::vector<int32> TopLevelNamesByLength;
    int32 NextSerial = 1;
};
