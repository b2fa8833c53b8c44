/*
 * Stores pairs densely in Entries and finds them through Slots, a separate table of positions.
 * Hashes runs parallel to Entries, so a lookup compares stored hashes before keys and a rehash
 * never hashes a key again. Emplace keeps all three in step. Single entries are never removed, so
 * a probe can stop at the first free slot.
 */
#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "CoreTypes.h"

#include <functional>
#include <utility>

template <typename K, typename V>
struct TPair
{
    K Key;
    V Value;
    bool operator==(const TPair&) const = default;
};

// How a map hashes and compares its keys. String keys compare ignoring ASCII case with a case-folded
// hash; other keys use std::hash and ==.
template <typename K>
struct TDefaultMapKeyFuncs
{
    // Keys that match must have equal hashes; otherwise FindIndex could miss an entry and Emplace
    // would add a second one for the same key.
    static uint32 Hash(const K& Key) { return static_cast<uint32>(std::hash<K>{}(Key)); }
    static bool Matches(const K& A, const K& B) { return A == B; }
};

template <>
struct TDefaultMapKeyFuncs<FString>
{
    static uint32 Hash(const FString& Key) { return GetTypeHash(Key); }
    static bool Matches(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
};

// Map that iterates in insertion order. Adding a key equal to one it holds replaces that entry's key
// and value in place. Lookups go through an open-addressing hash index of entry positions.
template <typename K, typename V, typename KeyFuncs = TDefaultMapKeyFuncs<K>>
class TMap
{
public:
    using ElementType = TPair<K, V>;

    TMap() = default;

    int32 Num() const { return Entries.Num(); }
    bool IsEmpty() const { return Entries.IsEmpty(); }

    V& Add(const K& Key, const V& Value) { return Emplace(K(Key), V(Value)); }
    V& Add(K&& Key, V&& Value) { return Emplace(std::move(Key), std::move(Value)); }

    // The returned reference points into Entries, so a later add that grows the array invalidates
    // it; the same holds for pointers from Find.
    V& Emplace(K&& Key, V&& Value)
    {
        const uint32 Hash = KeyFuncs::Hash(Key);
        if (const int32 Found = FindIndex(Key, Hash); Found != INDEX_NONE)
        {
            // The stored hash stays right because matching keys hash alike. With string keys,
            // adding "abc" and then "ABC" leaves one entry, spelled "ABC", in the first one's
            // place.
            Entries[Found].Key = std::move(Key);
            Entries[Found].Value = std::move(Value);
            return Entries[Found].Value;
        }
        Entries.Add(ElementType{std::move(Key), std::move(Value)});
        Hashes.Add(Hash);
        // Keeps the table at most three quarters full, so a free slot always remains to end the
        // probe loops. With 16 slots, 12 entries give 48 > 48, which is false; the 13th gives 52 >
        // 48 and doubles the table to 32.
        if (static_cast<size_t>(Entries.Num()) * 4 > Slots.size() * 3)
        {
            // Rehash places every entry, the new one included, so InsertSlot is needed only in the
            // other branch.
            Rehash(Slots.empty() ? 16 : Slots.size() * 2);
        }
        else
        {
            InsertSlot(Entries.Num() - 1);
        }
        return Entries.Last().Value;
    }

    V* Find(const K& Key)
    {
        const int32 Index = FindIndex(Key, KeyFuncs::Hash(Key));
        return Index == INDEX_NONE ? nullptr : &Entries[Index].Value;
    }
    const V* Find(const K& Key) const { return const_cast<TMap*>(this)->Find(Key); }
    bool Contains(const K& Key) const { return Find(Key) != nullptr; }
    // Returns a copy, or a default V when the key is absent; use Find or Contains where a stored
    // default must be told from a missing key.
    V FindRef(const K& Key) const
    {
        const V* Found = Find(Key);
        return Found ? *Found : V();
    }

    void Empty()
    {
        Entries.Empty();
        Hashes.Empty();
        Slots.clear();
    }

    // Order counts: the same pairs added in another sequence compare unequal. Keys are compared
    // with their own ==, so string keys differing only in case are unequal here.
    bool operator==(const TMap& Other) const { return Entries == Other.Entries; }

    // Keys reached through this iterator must not be changed in a way that alters their hash,
    // since Hashes and Slots would still describe the old key.
    auto begin() { return Entries.begin(); }
    auto end() { return Entries.end(); }
    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }

private:
    int32 FindIndex(const K& Key, uint32 Hash) const
    {
        if (Slots.empty())
        {
            return INDEX_NONE;
        }
        const size_t Mask = Slots.size() - 1;
        // The mask replaces a modulo, which works only for a power-of-two size, and wraps the
        // probe: with 16 slots, hash 0x2F starts at 15 and goes on at 0.
        for (size_t Slot = Hash & Mask;; Slot = (Slot + 1) & Mask)
        {
            const int32 Index = Slots[Slot];
            if (Index == INDEX_NONE)
            {
                return INDEX_NONE;
            }
            if (Hashes[Index] == Hash && KeyFuncs::Matches(Entries[Index].Key, Key))
            {
                return Index;
            }
        }
    }

    // Expects Hashes[Index] to be set, a free slot to exist and the entry not to be in the table
    // yet; it does not look for duplicates.
    void InsertSlot(int32 Index)
    {
        const size_t Mask = Slots.size() - 1;
        size_t Slot = Hashes[Index] & Mask;
        while (Slots[Slot] != INDEX_NONE)
        {
            Slot = (Slot + 1) & Mask;
        }
        Slots[Slot] = Index;
    }

    void Rehash(size_t NewSize)
    {
        Slots.assign(NewSize, INDEX_NONE);
        for (int32 Index = 0; Index < Entries.Num(); ++Index)
        {
            InsertSlot(Index);
        }
    }

    TArray<ElementType> Entries;
    TArray<uint32> Hashes;
    std::vector<int32> Slots; // power-of-two table of entry positions, INDEX_NONE where free
};
