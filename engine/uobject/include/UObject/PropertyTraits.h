/*
 * Maps C++ value types to reflected properties at compile time. The concepts and predicates sort a
 * type into object pointer, array, map, delegate or struct, and the matching TPropertyTypeTraits
 * specialisation both builds its property (Create) and tests whether an existing property is of
 * that type (Describes). Containers do both by recursing into their element types, and the Impl
 * classes reach the concrete container behind the untyped void* interface. A parameter is handled
 * in two parts: its bare value type picks the property through CreateProperty, and its reference
 * and const qualifiers pick the flags through GetParameterFlags.
 */
#pragma once

#include "Containers/Map.h"
#include "UObject/BaseStructures.h"
#include "UObject/Class.h"
#include "UObject/ScriptDelegates.h"

#include <memory>
#include <type_traits>

// The reflected struct of an engine type that cannot carry its own StaticStruct (FDateTime,
// FLinearColor); specialised where the engine registers it.
template <typename T>
struct TBaseStructure;

// Lookup also finds an inherited StaticStruct, so a derived struct needs its own declaration to
// reflect as itself rather than as its base.
template <typename T>
concept CHasStaticStruct = requires
{
    T::StaticStruct();
};
// False while TBaseStructure<T> is only declared, since an incomplete type has no Get. A
// specialisation must be visible before the concept is first asked about T.
template <typename T>
concept CHasBaseStructure = requires
{
    TBaseStructure<T>::Get();
};
template <typename T>
concept CReflectedStruct = CHasStaticStruct<T> || CHasBaseStructure<T>;

template <typename T>
UScriptStruct* GetReflectedStruct()
{
    // A struct's own StaticStruct wins when both forms exist. The branch has to be if constexpr,
    // because the call not taken would not compile for T.
    if constexpr (CHasStaticStruct<T>)
    {
        return T::StaticStruct();
    }
    else
    {
        return TBaseStructure<T>::Get();
    }
}

// Matches the bare container only: a const or reference-qualified array counts as false, so
// callers strip qualifiers first, as GetParameterFlags does.
template <typename T>
struct TIsTArray : std::false_type
{
};
template <typename T>
struct TIsTArray<TArray<T>> : std::true_type
{
};
template <typename T>
struct TIsTMap : std::false_type
{
};
template <typename K, typename V>
struct TIsTMap<TMap<K, V>> : std::true_type
{
};

template <typename T>
inline constexpr bool TIsDynamicDelegate =
    std::is_base_of_v<FScriptDelegate, T> || std::is_base_of_v<FMulticastScriptDelegate, T>;

// The pointer test keeps out UObject types held by value. The pointee must be a complete class
// here, because is_base_of cannot look through a forward declaration.
template <typename T>
inline constexpr bool TIsObjectPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<UObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// Values that a constant-reference parameter passes by reference (the caller's own value) rather
// than as a copy: structs, maps, arrays and delegates.
template <typename T>
inline constexpr bool TPassesConstRefByReference =
    CReflectedStruct<T> || TIsTArray<T>::value || TIsTMap<T>::value || TIsDynamicDelegate<T>;

// Array arguments are the address of the TArray<T> itself, not of its first element; the casts are
// unchecked, so the property and the value must agree on T.
template <typename T>
class TArrayPropertyImpl final : public TProperty<TArray<T>, FArrayProperty>
{
public:
    using TProperty<TArray<T>, FArrayProperty>::TProperty;
    int32 Num(const void* Array) const override { return static_cast<const TArray<T>*>(Array)->Num(); }
    void* GetElement(void* Array, int32 Index) const override
    {
        // Index goes straight to the array's operator, so the caller keeps it within 0 to Num() -
        // 1.
        return &(*static_cast<TArray<T>*>(Array))[Index];
    }
    const void* GetElement(const void* Array, int32 Index) const override
    {
        return &(*static_cast<const TArray<T>*>(Array))[Index];
    }
    // Appends a default-constructed element and returns its address for the caller to fill. The
    // address points into the array's storage, so a later add can leave it dangling.
    void* AddElement(void* Array) const override { return &static_cast<TArray<T>*>(Array)->Emplace_GetRef(); }
};

template <typename K, typename V>
class TMapPropertyImpl final : public TProperty<TMap<K, V>, FMapProperty>
{
public:
    using TProperty<TMap<K, V>, FMapProperty>::TProperty;
    int32 Num(const void* Map) const override { return static_cast<const TMap<K, V>*>(Map)->Num(); }
    // A virtual method cannot be a template, so the visitor is a plain function pointer and its
    // state travels through Context. Key and value pointers refer to the map's own pairs, and the
    // visitor must not add or remove entries during the walk.
    void ForEach(const void* Map, void (*Visitor)(const void*, const void*, void*),
                 void* Context) const override
    {
        for (const auto& Pair : *static_cast<const TMap<K, V>*>(Map))
        {
            Visitor(&Pair.Key, &Pair.Value, Context);
        }
    }
    void Add(void* Map, const void* Key, const void* Value) const override
    {
        static_cast<TMap<K, V>*>(Map)->Add(*static_cast<const K*>(Key), *static_cast<const V*>(Value));
    }
};

template <typename T>
class TDelegatePropertyImpl final : public TProperty<T, FDelegateProperty>
{
public:
    using TProperty<T, FDelegateProperty>::TProperty;
};
template <typename T>
class TMulticastDelegatePropertyImpl final : public TProperty<T, FMulticastInlineDelegateProperty>
{
public:
    using TProperty<T, FMulticastInlineDelegateProperty>::TProperty;
};

// Object pointers reflect as object properties of the pointee's class.
template <typename T>
requires TIsObjectPointer<T>
struct TPropertyTypeTraits<T>
{
    using ClassType = std::remove_cv_t<std::remove_pointer_t<T>>;
    static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)
    {
        return std::make_unique<FObjectProperty>(Name, Flags, ClassType::StaticClass());
    }
    static bool Describes(const FProperty& Property)
    {
        const auto* Object = CastField<FObjectProperty>(&Property);
        // The class must be the same one, not merely related: a property of a subclass is not
        // described by the base class pointer type.
        return Object != nullptr && Object->PropertyClass == ClassType::StaticClass();
    }
};

// An array's element property carries the array's own name and no flags.
template <typename ElementType>
struct TPropertyTypeTraits<TArray<ElementType>>
{
    static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)
    {
        // The recursion repeats the name at each level: a TMap<K, TArray<E>> called Scores gets
        // the key Scores_Key, the value Scores and, inside that value, an element property also
        // called Scores.
        return std::make_unique<TArrayPropertyImpl<ElementType>>(
            Name, Flags, TPropertyTypeTraits<ElementType>::Create(Name, CPF_None));
    }
    static bool Describes(const FProperty& Property)
    {
        const auto* Array = CastField<FArrayProperty>(&Property);
        return Array != nullptr && TPropertyTypeTraits<ElementType>::Describes(*Array->Inner);
    }
};

// A map's key property is "<Name>_Key" and its value property "<Name>"; neither carries flags.
template <typename KeyType, typename ValueType>
struct TPropertyTypeTraits<TMap<KeyType, ValueType>>
{
    static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)
    {
        return std::make_unique<TMapPropertyImpl<KeyType, ValueType>>(
            Name, Flags, TPropertyTypeTraits<KeyType>::Create(Name + TEXT("_Key"), CPF_None),
            TPropertyTypeTraits<ValueType>::Create(Name, CPF_None));
    }
    static bool Describes(const FProperty& Property)
    {
        const auto* Map = CastField<FMapProperty>(&Property);
        return Map != nullptr && TPropertyTypeTraits<KeyType>::Describes(*Map->KeyProp) &&
               TPropertyTypeTraits<ValueType>::Describes(*Map->ValueProp);
    }
};

// Dynamic delegates reflect with their signature, single-cast and multicast apart.
template <typename T>
requires std::is_base_of_v<FScriptDelegate, T>
struct TPropertyTypeTraits<T>
{
    static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)
    {
        // The signature is read from a slot that stays null until the delegate's package has been
        // described, so that has to happen before the property is created.
        return std::make_unique<TDelegatePropertyImpl<T>>(Name, Flags, T::StaticSignature());
    }
    static bool Describes(const FProperty& Property)
    {
        const auto* Delegate = CastField<FDelegateProperty>(&Property);
        return Delegate != nullptr && Delegate->SignatureFunction == T::StaticSignature();
    }
};

template <typename T>
requires std::is_base_of_v<FMulticastScriptDelegate, T>
struct TPropertyTypeTraits<T>
{
    static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)
    {
        return std::make_unique<TMulticastDelegatePropertyImpl<T>>(Name, Flags, T::StaticSignature());
    }
    static bool Describes(const FProperty& Property)
    {
        const auto* Delegate = CastField<FMulticastInlineDelegateProperty>(&Property);
        return Delegate != nullptr && Delegate->SignatureFunction == T::StaticSignature();
    }
};

// Reflected structs, the engine's own (FDateTime, FLinearColor) and those of the modules, reflect as
// struct properties whose value operations are the struct's.
template <typename T>
requires CReflectedStruct<T>
struct TPropertyTypeTraits<T>
{
    static std::unique_ptr<FProperty> Create(const FString& Name, EPropertyFlags Flags)
    {
        return std::make_unique<FStructProperty>(Name, Flags, GetReflectedStruct<T>());
    }
    static bool Describes(const FProperty& Property)
    {
        const auto* Struct = CastField<FStructProperty>(&Property);
        return Struct != nullptr && Struct->Struct == GetReflectedStruct<T>();
    }
};

// Checks only that the two calls are well formed for T itself. Their bodies are not instantiated,
// so an array of an unsupported element type passes here and fails later, inside Create.
template <typename T>
concept CReflectedValue = requires(const FString& Name, EPropertyFlags Flags, const FProperty& Property)
{
    TPropertyTypeTraits<T>::Create(Name, Flags);
    TPropertyTypeTraits<T>::Describes(Property);
};

// The reflected property of a C++ value type.
template <typename T>
std::unique_ptr<FProperty> CreateProperty(const FString& Name, EPropertyFlags Flags)
{
    static_assert(CReflectedValue<T>, "type has no reflected property kind: give it a TPropertyTypeTraits");
    return TPropertyTypeTraits<T>::Create(Name, Flags);
}

// The flags a parameter of C++ type ParamType carries.
template <typename ParamType>
constexpr EPropertyFlags GetParameterFlags()
{
    using ValueType = std::remove_cvref_t<ParamType>;
    constexpr bool bIsRef = std::is_lvalue_reference_v<ParamType>;
    // The reference is removed first because a reference type is itself never const; without that,
    // const T& would be taken for an output.
    constexpr bool bIsConst = std::is_const_v<std::remove_reference_t<ParamType>>;
    EPropertyFlags Flags = CPF_Parm | CPF_NativeAccessSpecifierPublic;
    // For example, int32 and const int32& both stay plain parameters, int32& adds CPF_OutParm, and
    // const TArray<int32>& adds CPF_OutParm, CPF_ReferenceParm and CPF_ConstParm. CPF_OutParm
    // alone therefore does not mean that the function writes the value; CPF_ConstParm tells the
    // two apart.
    if (bIsRef && !bIsConst)
    {
        Flags |= CPF_OutParm;
    }
    else if (bIsRef && TPassesConstRefByReference<ValueType>)
    {
        Flags |= CPF_OutParm | CPF_ReferenceParm | CPF_ConstParm;
    }
    return Flags;
}
