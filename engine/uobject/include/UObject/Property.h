#pragma once

#include "Containers/String.h"
#include "UObject/ObjectMacros.h"

#include <memory>

class UClass;
class UFunction;
class UScriptStruct;
class UObject;

// A reflected value: a parameter of a function, a member of a struct or a property of a class. It
// knows where the value sits in its container and how to construct, destroy and copy it.
class FProperty
{
public:
    FProperty(FString InName, EPropertyFlags InFlags, int32 InSize, int32 InAlignment)
        : Name(std::move(InName)), PropertyFlags(InFlags), ElementSize(InSize), Alignment(InAlignment)
    {
    }
    virtual ~FProperty() = default;

    const FString& GetName() const { return Name; }
    EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
    bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return EnumHasAnyFlags(PropertyFlags, Flags); }
    int32 GetOffset() const { return Offset; }
    int32 GetSize() const { return ElementSize; }
    int32 GetMinAlignment() const { return Alignment; }

    // The engine's property class name, such as "FStrProperty".
    virtual const TCHAR* GetClassName() const = 0;
    // The C++ type as it reads in code, such as "TMap<FString,int64>".
    virtual FString GetCPPType() const = 0;

    virtual void InitializeValue(void* Dest) const = 0;
    virtual void DestroyValue(void* Dest) const = 0;
    virtual void CopyValue(void* Dest, const void* Src) const = 0;

    void* ContainerPtrToValuePtr(void* Container) const { return static_cast<uint8*>(Container) + Offset; }
    const void* ContainerPtrToValuePtr(const void* Container) const
    {
        return static_cast<const uint8*>(Container) + Offset;
    }

    // Set once by whoever lays out the container.
    void SetOffset(int32 InOffset) { Offset = InOffset; }

private:
    FString Name;
    EPropertyFlags PropertyFlags;
    int32 ElementSize;
    int32 Alignment;
    int32 Offset = 0;
};

// The value operations of a property of C++ type T.
template <typename T, typename BaseProperty = FProperty>
class TProperty : public BaseProperty
{
public:
    template <typename... ArgTypes>
    TProperty(FString InName, EPropertyFlags InFlags, ArgTypes&&... Args)
        : BaseProperty(std::move(InName), InFlags, static_cast<int32>(sizeof(T)),
                       static_cast<int32>(alignof(T)), std::forward<ArgTypes>(Args)...)
    {
    }
    void InitializeValue(void* Dest) const override { new (Dest) T(); }
    void DestroyValue(void* Dest) const override { static_cast<T*>(Dest)->~T(); }
    void CopyValue(void* Dest, const void* Src) const override
    {
        *static_cast<T*>(Dest) = *static_cast<const T*>(Src);
    }
    static T& GetValue(void* Ptr) { return *static_cast<T*>(Ptr); }
    static const T& GetValue(const void* Ptr) { return *static_cast<const T*>(Ptr); }
};

// What the reflection system knows of a C++ value type: the property class that reflects it, how to
// make one (Create) and whether a given property reflects this type (Describes). Each value type, or
// family of types, has exactly one specialisation; a type without one cannot be reflected.
template <typename T>
struct TPropertyTypeTraits;

// A property class for a plain C++ type, together with that type's traits.
#define DECLARE_SIMPLE_PROPERTY(PropertyName, CppType, CppName)                                              \
    class PropertyName : public TProperty<CppType>                                                           \
    {                                                                                                        \
    public:                                                                                                  \
        using TProperty::TProperty;                                                                          \
        const TCHAR* GetClassName() const override { return TEXT(#PropertyName); }                           \
        FString GetCPPType() const override { return FString(TEXT(CppName)); }                               \
    };                                                                                                       \
    template <>                                                                                              \
    struct TPropertyTypeTraits<CppType>                                                                      \
    {                                                                                                        \
        static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)                  \
        {                                                                                                    \
            return std::make_unique<PropertyName>(Name, Flags);                                              \
        }                                                                                                    \
        static bool Describes(const FProperty& Property)                                                     \
        {                                                                                                    \
            return dynamic_cast<const PropertyName*>(&Property) != nullptr;                                  \
        }                                                                                                    \
    };

DECLARE_SIMPLE_PROPERTY(FStrProperty, FString, "FString")
DECLARE_SIMPLE_PROPERTY(FBoolProperty, bool, "bool")
DECLARE_SIMPLE_PROPERTY(FIntProperty, int32, "int32")
DECLARE_SIMPLE_PROPERTY(FInt64Property, int64, "int64")
DECLARE_SIMPLE_PROPERTY(FFloatProperty, float, "float")

// A property that holds a pointer to an object of PropertyClass (or a subclass).
class FObjectProperty : public TProperty<UObject*>
{
public:
    FObjectProperty(FString InName, EPropertyFlags InFlags, UClass* InClass)
        : TProperty(std::move(InName), InFlags), PropertyClass(InClass)
    {
    }
    const TCHAR* GetClassName() const override { return TEXT("FObjectProperty"); }
    FString GetCPPType() const override;
    UClass* PropertyClass;
};

// A property whose value is a reflected struct; value operations are the struct's own.
class FStructProperty : public FProperty
{
public:
    FStructProperty(FString InName, EPropertyFlags InFlags, UScriptStruct* InStruct);
    const TCHAR* GetClassName() const override { return TEXT("FStructProperty"); }
    FString GetCPPType() const override;
    void InitializeValue(void* Dest) const override;
    void DestroyValue(void* Dest) const override;
    void CopyValue(void* Dest, const void* Src) const override;
    UScriptStruct* Struct;
};

// Array of values of the Inner property. Elements are reached through the virtual helpers, so the
// code that walks an array needs no knowledge of its C++ type.
class FArrayProperty : public FProperty
{
public:
    FArrayProperty(FString InName, EPropertyFlags InFlags, int32 InSize, int32 InAlignment,
                   std::unique_ptr<FProperty> InInner)
        : FProperty(std::move(InName), InFlags, InSize, InAlignment), Inner(std::move(InInner))
    {
    }
    const TCHAR* GetClassName() const override { return TEXT("FArrayProperty"); }
    FString GetCPPType() const override;
    virtual int32 Num(const void* Array) const = 0;
    virtual void* GetElement(void* Array, int32 Index) const = 0;
    virtual const void* GetElement(const void* Array, int32 Index) const = 0;
    // Appends a default element and returns it.
    virtual void* AddElement(void* Array) const = 0;
    std::unique_ptr<FProperty> Inner;
};

// Map of KeyProp to ValueProp values, walked in the map's own (insertion) order.
class FMapProperty : public FProperty
{
public:
    FMapProperty(FString InName, EPropertyFlags InFlags, int32 InSize, int32 InAlignment,
                 std::unique_ptr<FProperty> InKey, std::unique_ptr<FProperty> InValue)
        : FProperty(std::move(InName), InFlags, InSize, InAlignment), KeyProp(std::move(InKey)),
          ValueProp(std::move(InValue))
    {
    }
    const TCHAR* GetClassName() const override { return TEXT("FMapProperty"); }
    FString GetCPPType() const override;
    virtual int32 Num(const void* Map) const = 0;
    // Calls Visitor(KeyPtr, ValuePtr) for each entry in iteration order.
    virtual void ForEach(const void* Map, void (*Visitor)(const void*, const void*, void*),
                         void* Context) const = 0;
    // Adds by the map's own rule (an equal key replaces the entry in place).
    virtual void Add(void* Map, const void* Key, const void* Value) const = 0;
    std::unique_ptr<FProperty> KeyProp;
    std::unique_ptr<FProperty> ValueProp;
};

// A dynamic delegate whose signature is SignatureFunction; its C++ type is named after the signature.
class FDelegatePropertyBase : public FProperty
{
public:
    FDelegatePropertyBase(FString InName, EPropertyFlags InFlags, int32 InSize, int32 InAlignment,
                          UFunction* InSignature)
        : FProperty(std::move(InName), InFlags, InSize, InAlignment), SignatureFunction(InSignature)
    {
    }
    FString GetCPPType() const override;
    UFunction* SignatureFunction;
};

// A single-cast dynamic delegate.
class FDelegateProperty : public FDelegatePropertyBase
{
public:
    using FDelegatePropertyBase::FDelegatePropertyBase;
    const TCHAR* GetClassName() const override { return TEXT("FDelegateProperty"); }
};

// A multicast dynamic delegate held inline in its owner.
class FMulticastInlineDelegateProperty : public FDelegatePropertyBase
{
public:
    using FDelegatePropertyBase::FDelegatePropertyBase;
    const TCHAR* GetClassName() const override { return TEXT("FMulticastInlineDelegateProperty"); }
};

template <typename T>
T* CastField(FProperty* Property)
{
    return dynamic_cast<T*>(Property);
}
template <typename T>
const T* CastField(const FProperty* Property)
{
    return dynamic_cast<const T*>(Property);
}
