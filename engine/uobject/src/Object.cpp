#include "UObject/Object.h"

#include "Containers/Map.h"
#include "ObjectArray.h"
#include "UObject/Class.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>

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
thread_local FPendingInit* GPendingInit = nullptr;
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
        Index = FreeIndices.back();
        FreeIndices.pop_back();
    }
    else
    {
        Index = static_cast<int32>(Items.size());
        Items.emplace_back();
    }
    Items[static_cast<size_t>(Index)] = FItem{Object, NextSerial++, false, false};
    CreationOrder.push_back(Index);
    return Index;
}

void FUObjectArray::Remove(int32 Index)
{
    FItem& Item = Items[static_cast<size_t>(Index)];
    Item.Object = nullptr;
    Item.SerialNumber = 0;
    FreeIndices.push_back(Index);
    CreationOrder.erase(std::find(CreationOrder.begin(), CreationOrder.end(), Index));
}

FUObjectArray::FItem* FUObjectArray::GetItem(int32 Index)
{
    return (Index >= 0 && Index < Num()) ? &Items[static_cast<size_t>(Index)] : nullptr;
}

UObject::UObject()
{
    check(GPendingInit != nullptr);
    FPendingInit* Init = GPendingInit;
    GPendingInit = nullptr;
    ClassPrivate = Init->Class;
    OuterPrivate = Init->Outer;
    NamePrivate = std::move(Init->Name);
    FlagsPrivate = Init->Flags;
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
    void* Result = ReturnOffset == INDEX_NONE ? nullptr : static_cast<uint8*>(Parms) + ReturnOffset;
    Function->Invoke(this, Stack, Result);
}

void UObject::AddToRoot()
{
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
    FUObjectArray::Get().GetItem(InternalIndex)->bGarbage = true;
}

bool UObject::IsGarbage() const
{
    return FUObjectArray::Get().GetItem(InternalIndex)->bGarbage;
}

void UObject::AddReferencedObjects(TArray<UObject*>&) const {}

UObject* StaticConstructObject(UClass* Class, UObject* Outer, const FString& Name, EObjectFlags Flags)
{
    check(Class != nullptr && Class->GetConstructor() != nullptr);
    FString ObjectName = Name;
    if (ObjectName.IsEmpty())
    {
        static TMap<FString, int32> NextSuffix;
        int32& Suffix = NextSuffix.Add(Class->GetName(), NextSuffix.FindRef(Class->GetName()));
        ObjectName = FString::Printf(TEXT("%s_%d"), Class->GetName(), Suffix++);
    }
    FPendingInit Init{Class, Outer, std::move(ObjectName), Flags};
    GPendingInit = &Init;
    UObject* Object = Class->GetConstructor()();
    check(GPendingInit == nullptr);
    return Object;
}

UObject* StaticFindObject(const FString& Path)
{
    for (UObject* Object : GetAllObjects())
    {
        if (Object->GetPathName() == Path)
        {
            return Object;
        }
    }
    return nullptr;
}

TArray<UObject*> GetAllObjects()
{
    TArray<UObject*> Result;
    FUObjectArray& Array = FUObjectArray::Get();
    for (int32 Index : Array.GetCreationOrder())
    {
        Result.Add(Array.GetItem(Index)->Object);
    }
    return Result;
}

int32 GetNumLiveObjects()
{
    return static_cast<int32>(FUObjectArray::Get().GetCreationOrder().size());
}
