/*
 * Deletes unreachable objects by mark and sweep, and resolves weak references. Marking starts at
 * the rooted objects and follows what GatherReferences reports; live objects left unmarked are
 * then deleted, and their destructors give up their slots. The garbage flag overrides both rooting
 * and references. Weak pointers take no part in marking and are checked by slot and serial number
 * when read.
 */
#include "ObjectArray.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <vector>

namespace
{
// The objects an object holds through reflected object properties of its class chain, plus those it
// reports itself. References to garbage are cleared, as the engine does.
void GatherReferences(UObject* Object, TArray<UObject*>& Out)
{
    if (UObject* Outer = Object->GetOuter())
    {
        // An object keeps its outer alive; being an outer does not by itself keep the inner
        // objects alive.
        Out.Add(Outer);
    }
    for (const UClass* Class = Object->GetClass(); Class != nullptr; Class = Class->GetSuperClass())
    {
        for (const auto& Property : Class->GetProperties())
        {
            // Only properties that are themselves object properties are followed here; objects
            // held in another way have to be reported by AddReferencedObjects.
            if (const FObjectProperty* ObjectProperty = CastField<FObjectProperty>(Property.get()))
            {
                // Bound by reference, so that clearing it changes the object's own field.
                UObject*& Referenced =
                    *static_cast<UObject**>(ObjectProperty->ContainerPtrToValuePtr(Object));
                if (Referenced != nullptr && Referenced->IsGarbage())
                {
                    Referenced = nullptr;
                }
                if (Referenced != nullptr)
                {
                    Out.Add(Referenced);
                }
            }
        }
    }
    Object->AddReferencedObjects(Out);
}
} // namespace

void CollectGarbage()
{
    FUObjectArray& Array = FUObjectArray::Get();
    std::vector<bool> Reached(static_cast<size_t>(Array.Num()), false);
    std::vector<UObject*> Pending;
    for (int32 Index : Array.GetCreationOrder())
    {
        FUObjectArray::FItem* Item = Array.GetItem(Index);
        if (Item->bRooted && !Item->bGarbage)
        {
            Reached[static_cast<size_t>(Index)] = true;
            Pending.push_back(Item->Object);
        }
    }
    TArray<UObject*> References;
    while (!Pending.empty())
    {
        UObject* Object = Pending.back();
        Pending.pop_back();
        References.Reset();
        GatherReferences(Object, References);
        for (UObject* Referenced : References)
        {
            const auto Index = static_cast<size_t>(Referenced->GetUniqueID());
            // Marking before queueing puts an object in Pending at most once, so reference cycles
            // come to an end.
            if (!Reached[Index] && !Referenced->IsGarbage())
            {
                Reached[Index] = true;
                Pending.push_back(Referenced);
            }
        }
    }
    // Gathered first because deleting an object resets its slot's links: a walk that deleted as it
    // went would stop after the first one.
    std::vector<UObject*> Unreached;
    for (int32 Index : Array.GetCreationOrder())
    {
        if (!Reached[static_cast<size_t>(Index)])
        {
            Unreached.push_back(Array.GetItem(Index)->Object);
        }
    }
    for (UObject* Object : Unreached)
    {
        delete Object;
    }
}

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
    if (Object == nullptr)
    {
        // Both fields go back to their defaults, so the result compares equal to a
        // default-constructed pointer.
        ObjectIndex = INDEX_NONE;
        SerialNumber = 0;
        return *this;
    }
    ObjectIndex = Object->GetUniqueID();
    SerialNumber = FUObjectArray::Get().GetItem(ObjectIndex)->SerialNumber;
    return *this;
}

UObject* FWeakObjectPtr::Get() const
{
    // A pointer taken at slot 5 with serial 40 stops matching once the slot is emptied (serial 0)
    // or refilled (say serial 57). An object marked as garbage already reads as null before it is
    // collected.
    FUObjectArray::FItem* Item = FUObjectArray::Get().GetItem(ObjectIndex);
    return (Item != nullptr && Item->Object != nullptr && Item->SerialNumber == SerialNumber &&
            !Item->bGarbage)
               ? Item->Object
               : nullptr;
}
