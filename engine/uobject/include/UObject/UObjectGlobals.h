#pragma once

#include "UObject/Class.h"
#include "UObject/Package.h"

// Creates an object of Class in Outer; an empty name lets the engine choose one ("Class_N").
UObject* StaticConstructObject(UClass* Class, UObject* Outer, const FString& Name, EObjectFlags Flags);

template <typename T>
T* NewObject(UObject* Outer = GetTransientPackage(), UClass* Class = T::StaticClass(),
             const FString& Name = FString(), EObjectFlags Flags = RF_NoFlags)
{
    check(Class != nullptr && Class->IsChildOf(T::StaticClass()));
    return static_cast<T*>(StaticConstructObject(Class, Outer, Name, Flags));
}

// Finds an object by path: "/Script/Package", "/Script/Package.Name" or "/Script/Package.Name:Inner".
UObject* StaticFindObject(const FString& Path);
// Finds the object with exactly that outer (null: none) and name, in constant time; the first created
// when several share them.
UObject* StaticFindObjectFast(const UObject* Outer, const FString& Name);
template <typename T>
T* FindObject(const FString& Path)
{
    return dynamic_cast<T*>(StaticFindObject(Path));
}

// Builds every package, struct and class registered during static initialisation that is not built
// yet. The engine calls it at start-up; lookups before then build what they need on demand.
void ProcessNewlyLoadedUObjects();

// The compiled-in packages in the order they were first registered.
TArray<UPackage*> GetCompiledInPackages();

// Destroys every object that nothing rooted reaches, and every object marked as garbage.
void CollectGarbage();

// Every live object, in creation order (for listings and tests).
TArray<UObject*> GetAllObjects();
int32 GetNumLiveObjects();
