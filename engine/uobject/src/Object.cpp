/*
 * Creates objects, keeps the registry of live ones and finds them by name or path.
 * StaticConstructObject leaves class, outer, name and flags in GPendingInit, and the UObject
 * constructor takes them and registers the object; the destructor unregisters it. The registry
 * links its slots in creation order and indexes objects by outer and name, which the find
 * functions search. Rooting and garbage marks are flags on the slot, read by the collector.
 */
#include "UObject/Object.h"

#include "Containers/Map.h"
#include "ObjectArray.h"
#include "UObject/Class.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>
#include <vector>

namespace
{
// What NewObject hands to the UObject constructor of the object it is creating.
struct FPendingInit
{
    UClass* Class;
    UObject* Outer;
    FString Name;
    EObjectFlags Flags;
};
// Set only from StaticConstructObject until the UObject constructor picks it up.
thread_local FPendingInit* GPendingInit = nullptr;

// Among objects of one path the first created is found, as a walk in creation order would; serial
// numbers only grow.
bool CreatedEarlier(const UObject* Object, const UObject* Than)
{
    FUObjectArray& Array = FUObjectArray::Get();
    return Array.GetItem(Object->GetUniqueID())->SerialNumber <
           Array.GetItem(Than->GetUniqueID())->SerialNumber;
}
} // namespace

FUObjectArray& FUObjectArray::Get()
{
    // Never destroyed: objects may still be alive while other static objects are torn down at exit.
    static FUObjectArray* Array = new FUObjectArray();
    return *Array;
}

int32 FUObjectArray::Add(UObject* Object)
{
    int32 Index;
    if (!FreeIndices.empty())
    {
        // The most recently freed slot is reused first, so index order says nothing about age; the
        // links and serial numbers do.
        Index = FreeIndices.back();
        FreeIndices.pop_back();
    }
    else
    {
        Index = static_cast<int32>(Items.size());
        Items.emplace_back();
    }
    // Growing Items may move it, so a pointer obtained from GetItem must not be kept across an
    // Add.
    FItem& Item = Items[static_cast<size_t>(Index)];
    // Takes the old LastInOrder as its predecessor, so it has to run before LastInOrder is
    // updated. Serials start at 1, which leaves 0 for emptied slots.
    Item = FItem{Object, NextSerial++, false, false, LastInOrder, INDEX_NONE};
    (LastInOrder == INDEX_NONE ? FirstInOrder : Items[static_cast<size_t>(LastInOrder)].NextInOrder) = Index;
    LastInOrder = Index;
    ++NumInOrder;
    AddToIndex(Object);
    return Index;
}

void FUObjectArray::Remove(int32 Index)
{
    FItem& Item = Items[static_cast<size_t>(Index)];
    // Comes first because the index entry is found through the object, which the next step clears.
    RemoveFromIndex(Item.Object);
    Item.Object = nullptr;
    Item.SerialNumber = 0;
    // The slot is then unlinked by joining its neighbours. Removing 7 from the order 4, 7, 2 makes
    // 2 the successor of 4 and 4 the predecessor of 2; at either end, FirstInOrder or LastInOrder
    // moves instead.
    FreeIndices.push_back(Index);
    (Item.PrevInOrder == INDEX_NONE ? FirstInOrder
                                    : Items[static_cast<size_t>(Item.PrevInOrder)].NextInOrder) =
        Item.NextInOrder;
    (Item.NextInOrder == INDEX_NONE ? LastInOrder
                                    : Items[static_cast<size_t>(Item.NextInOrder)].PrevInOrder) =
        Item.PrevInOrder;
    Item.PrevInOrder = Item.NextInOrder = INDEX_NONE;
    --NumInOrder;
}

void FUObjectArray::AddToIndex(UObject* Object)
{
    // The key comes from outer and name, so neither may change while the object is registered, or
    // RemoveFromIndex would look under another key.
    ByOuterAndName.emplace(NameKey(Object->GetOuter(), Object->GetName().View()), Object);
    if (Object->GetOuter() == nullptr)
    {
        const auto Length = static_cast<size_t>(Object->GetName().Len());
        if (Length >= TopLevelNamesByLength.size())
        {
            // A first top-level name of length 17 grows the table to 18 entries, so that the
            // length itself can be the subscript.
            TopLevelNamesByLength.resize(Length + 1, 0);
        }
        ++TopLevelNamesByLength[Length];
    }
}

void FUObjectArray::RemoveFromIndex(UObject* Object)
{
    const auto [First, Last] =
        ByOuterAndName.equal_range(NameKey(Object->GetOuter(), Object->GetName().View()));
    for (auto It = First; It != Last; ++It)
    {
        // Compared by address, since objects with the same outer and name, or with colliding
        // hashes, share a key. The outer is only hashed, not dereferenced: a collection may
        // already have deleted it.
        if (It->second == Object)
        {
            ByOuterAndName.erase(It);
            if (Object->GetOuter() == nullptr)
            {
                --TopLevelNamesByLength[static_cast<size_t>(Object->GetName().Len())];
            }
            return;
        }
    }
}

FUObjectArray::FItem* FUObjectArray::GetItem(int32 Index)
{
    // INDEX_NONE and other out-of-range indices give null. An emptied slot still gives an item,
    // whose Object is null.
    return (Index >= 0 && Index < Num()) ? &Items[static_cast<size_t>(Index)] : nullptr;
}

UObject::UObject()
{
    check(GPendingInit != nullptr);
    FPendingInit* Init = GPendingInit;
    // Cleared at once, so that constructors of derived classes can create further objects
    // themselves.
    GPendingInit = nullptr;
    ClassPrivate = Init->Class;
    OuterPrivate = Init->Outer;
    NamePrivate = std::move(Init->Name);
    FlagsPrivate = Init->Flags;
    // Registered last, because Add reads the outer and name to index the object.
    InternalIndex = FUObjectArray::Get().Add(this);
}

UObject::UObject(const FInternalInit& Init)
    : NamePrivate(Init.Name), OuterPrivate(Init.Outer), FlagsPrivate(Init.Flags)
{
    InternalIndex = FUObjectArray::Get().Add(this);
    // Reflection records live as long as the program.
    FUObjectArray::Get().GetItem(InternalIndex)->bRooted = true;
}

UObject::~UObject()
{
    FUObjectArray::Get().Remove(InternalIndex);
}

FString UObject::GetPathName() const
{
    if (OuterPrivate == nullptr)
    {
        return NamePrivate;
    }
    // The separator depends on the direct outer alone. StaticFindObject applies the same rule in
    // reverse, so the two must change together.
    const bool bOuterIsPackage = dynamic_cast<const UPackage*>(OuterPrivate) != nullptr;
    return OuterPrivate->GetPathName() + (bOuterIsPackage ? TEXT(".") : TEXT(":")) + NamePrivate;
}

bool UObject::IsA(const UClass* SomeBase) const
{
    return ClassPrivate != nullptr && SomeBase != nullptr && ClassPrivate->IsChildOf(SomeBase);
}

UFunction* UObject::FindFunction(const FString& Name) const
{
    return ClassPrivate ? ClassPrivate->FindFunctionByName(Name) : nullptr;
}

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
    check(Function != nullptr);
    FFrame Stack(this, Function, Parms);
    const int32 ReturnOffset = Function->GetReturnValueOffset();
    // The result is written into the parameter block itself, so Parms must follow the layout set
    // by FinishLayout.
    void* Result = ReturnOffset == INDEX_NONE ? nullptr : static_cast<uint8*>(Parms) + ReturnOffset;
    Function->Invoke(this, Stack, Result);
}

void UObject::AddToRoot()
{
    // A flag and not a count: one RemoveFromRoot undoes any number of AddToRoot calls.
    FUObjectArray::Get().GetItem(InternalIndex)->bRooted = true;
}

void UObject::RemoveFromRoot()
{
    FUObjectArray::Get().GetItem(InternalIndex)->bRooted = false;
}

bool UObject::IsRooted() const
{
    return FUObjectArray::Get().GetItem(InternalIndex)->bRooted;
}

void UObject::MarkAsGarbage()
{
    // Only sets the flag. The object stays in memory, and can still be found by path, until the
    // next CollectGarbage.
    FUObjectArray::Get().GetItem(InternalIndex)->bGarbage = true;
}

bool UObject::IsGarbage() const
{
    return FUObjectArray::Get().GetItem(InternalIndex)->bGarbage;
}

// Overrides append to the array; the outer and reflected object properties are gathered without
// them.
void UObject::AddReferencedObjects(TArray<UObject*>&) const {}

UObject* StaticConstructObject(UClass* Class, UObject* Outer, const FString& Name, EObjectFlags Flags)
{
    check(Class != nullptr && Class->GetConstructor() != nullptr);
    FString ObjectName = Name;
    if (ObjectName.IsEmpty())
    {
        static TMap<FString, int32> NextSuffix;
        // Adds the class name with its current count, or 0 at first, to get a reference to count
        // up: Foo_0, then Foo_1. The count goes by class name across all outers and does not check
        // whether the name is taken.
        int32& Suffix = NextSuffix.Add(Class->GetName(), NextSuffix.FindRef(Class->GetName()));
        ObjectName = FString::Printf(TEXT("%s_%d"), Class->GetName(), Suffix++);
    }
    FPendingInit Init{Class, Outer, std::move(ObjectName), Flags};
    GPendingInit = &Init;
    UObject* Object = Class->GetConstructor()();
    // Fails if the class constructor did not run the UObject constructor that takes the pending
    // data.
    check(GPendingInit == nullptr);
    return Object;
}

UObject* StaticFindObjectFast(const UObject* Outer, const FString& Name)
{
    const FUObjectArray& Array = FUObjectArray::Get();
    UObject* First = nullptr;
    // Matches arrive in no set order, so the earliest is picked by serial number.
    Array.ForEachWithOuterAndName(Outer, Name.View(),
                                  [&](UObject* Object)
                                  {
                                      if (First == nullptr || CreatedEarlier(Object, First))
                                      {
                                          First = Object;
                                      }
                                  });
    return First;
}

UObject* StaticFindObject(const FString& Path)
{
    // A path is names joined by "." after a package and ":" after any other outer. A name may hold
    // either character itself, so the path is read as every split into names that it allows, but a
    // split is followed only below a prefix that names a live object: an ordinary path costs one
    // look-up per name.
    struct FPrefixObject
    {
        size_t End; // the object's path is the text before End, where a separator stands
        UObject* Object;
    };
    // Reused, so that a look-up allocates nothing; nothing inside calls back into it.
    thread_local std::vector<FPrefixObject> Prefixes;
    Prefixes.clear();
    const std::u16string_view Text = Path.View();
    const FUObjectArray& Array = FUObjectArray::Get();
    UObject* Found = nullptr;
    // For "P.A:B", End 1 finds package P, End 3 finds A inside P, and End 5, the whole text, finds
    // B inside A. Only matches for the whole text become Found; shorter ones go to Prefixes as
    // possible outers.
    for (size_t End = 0; End <= Text.size(); ++End)
    {
        const bool bWhole = End == Text.size();
        if (!bWhole && Text[End] != u'.' && Text[End] != u':')
        {
            continue;
        }
        const auto Collect = [&](UObject* Object)
        {
            if (!bWhole)
            {
                Prefixes.push_back({End, Object});
            }
            else if (Found == nullptr || CreatedEarlier(Object, Found))
            {
                Found = Object;
            }
        };
        // Limits the loop below to prefixes that ended earlier. One added in this round ends at
        // End itself, leaving no room for a name after it, and the length End - Outer.End - 1
        // would wrap around.
        const size_t Known = Prefixes.size();
        if (Array.MayBeTopLevelName(End))
        {
            Array.ForEachWithOuterAndName(nullptr, Text.substr(0, End), Collect);
        }
        for (size_t Index = 0; Index < Known; ++Index)
        {
            // Copied, because Collect may grow Prefixes and move its elements during the look-up.
            const FPrefixObject Outer = Prefixes[Index];
            const bool bOuterIsPackage = dynamic_cast<const UPackage*>(Outer.Object) != nullptr;
            // A prefix is followed only if its separator suits it: "." after a package, ":" after
            // another object.
            if ((Text[Outer.End] == u'.') == bOuterIsPackage)
            {
                Array.ForEachWithOuterAndName(Outer.Object, Text.substr(Outer.End + 1, End - Outer.End - 1),
                                              Collect);
            }
        }
    }
    return Found;
}

TArray<UObject*> GetAllObjects()
{
    TArray<UObject*> Result;
    FUObjectArray& Array = FUObjectArray::Get();
    for (int32 Index : Array.GetCreationOrder())
    {
        // Objects marked as garbage but not yet collected are included, as are the reflection
        // records.
        Result.Add(Array.GetItem(Index)->Object);
    }
    return Result;
}

int32 GetNumLiveObjects()
{
    // Counts linked objects; the array's Num() would include emptied slots too.
    return static_cast<int32>(FUObjectArray::Get().GetCreationOrder().size());
}
