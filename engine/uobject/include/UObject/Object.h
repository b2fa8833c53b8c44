#pragma once

#include "Containers/Array.h"
#include "Containers/String.h"
#include "UObject/ObjectMacros.h"

class UClass;
class UFunction;

// Base of every engine object. Objects are created by NewObject (or, for reflection records, by the
// reflection system itself), owned by the engine, and destroyed by garbage collection.
class UObject
{
public:
    using Super = UObject;
    using ThisClass = UObject;
    static UClass* StaticClass();

    UObject();
    virtual ~UObject();
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;

    UClass* GetClass() const { return ClassPrivate; }
    const FString& GetName() const { return NamePrivate; }
    UObject* GetOuter() const { return OuterPrivate; }
    // "/Script/Package.Object", with ":" before the name of an object inside a non-package outer.
    FString GetPathName() const;

    EObjectFlags GetFlags() const { return FlagsPrivate; }
    void SetFlags(EObjectFlags Flags) { FlagsPrivate |= Flags; }
    void ClearFlags(EObjectFlags Flags) { FlagsPrivate &= ~Flags; }
    bool HasAnyFlags(EObjectFlags Flags) const { return EnumHasAnyFlags(FlagsPrivate, Flags); }

    bool IsA(const UClass* SomeBase) const;
    template <typename T>
    bool IsA() const
    {
        return IsA(T::StaticClass());
    }

    // The reflected function of this object's class (or a base) with that name, or null.
    UFunction* FindFunction(const FString& Name) const;
    // Calls a reflected function with a parameter block laid out as the function's parameters.
    virtual void ProcessEvent(UFunction* Function, void* Parms);

    // Garbage collection: rooted objects and everything they reach stay; garbage goes at the next
    // collection even when referenced.
    void AddToRoot();
    void RemoveFromRoot();
    bool IsRooted() const;
    void MarkAsGarbage();
    bool IsGarbage() const;
    int32 GetUniqueID() const { return InternalIndex; }

    // References the garbage collector cannot see through reflected properties.
    virtual void AddReferencedObjects(TArray<UObject*>& OutReferences) const;

protected:
    struct FInternalInit
    {
        UObject* Outer;
        FString Name;
        EObjectFlags Flags;
    };
    // For reflection records, which are built before any class exists.
    explicit UObject(const FInternalInit& Init);

private:
    friend class FUObjectArray;
    friend UObject* StaticConstructObject(UClass*, UObject*, const FString&, EObjectFlags);

    UClass* ClassPrivate = nullptr;
    FString NamePrivate;
    UObject* OuterPrivate = nullptr;
    EObjectFlags FlagsPrivate = RF_NoFlags;
    int32 InternalIndex = INDEX_NONE;
};

// Declares the reflection accessors of a class; its reflection record comes from IMPLEMENT_UCLASS.
#define DECLARE_UCLASS(ClassName, BaseClass)                                                                 \
public:                                                                                                      \
    using Super = BaseClass;                                                                                 \
    using ThisClass = ClassName;                                                                             \
    static UClass* StaticClass();
