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

template <typename T>
concept CHasStaticStruct = requires
{
    T::StaticStruct();
};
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
    if constexpr (CHasStaticStruct<T>)
    {
        return T::StaticStruct();
    }
    else
    {
        return TBaseStructure<T>::Get();
    }
}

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

template <typename T>
inline constexpr bool TIsObjectPointer =
    std::is_pointer_v<T>&& std::is_base_of_v<UObject, std::remove_cv_t<std::remove_pointer_t<T>>>;

// Values that a constant-reference parameter passes by reference (the caller's own value) rather
// than as a copy: structs, maps, arrays and delegates.
template <typename T>
inline constexpr bool TPassesConstRefByReference =
    CReflectedStruct<T> || TIsTArray<T>::value || TIsTMap<T>::value || TIsDynamicDelegate<T>;

template <typename T>
std::unique_ptr<FProperty> CreateProperty(const FString& Name, EPropertyFlags Flags);

template <typename T>
class TArrayPropertyImpl final : public TProperty<TArray<T>, FArrayProperty>
{
public:
    using TProperty<TArray<T>, FArrayProperty>::TProperty;
    int32 Num(const void* Array) const override { return static_cast<const TArray<T>*>(Array)->Num(); }
    void* GetElement(void* Array, int32 Index) const override
    {
        return &(*static_cast<TArray<T>*>(Array))[Index];
    }
    const void* GetElement(const void* Array, int32 Index) const override
    {
        return &(*static_cast<const TArray<T>*>(Array))[Index];
    }
    void* AddElement(void* Array) const override { return &static_cast<TArray<T>*>(Array)->Emplace_GetRef(); }
};

template <typename K, typename V>
class TMapPropertyImpl final : public TProperty<TMap<K, V>, FMapProperty>
{
public:
    using TProperty<TMap<K, V>, FMapProperty>::TProperty;
    int32 Num(const void* Map) const override { return static_cast<const TMap<K, V>*>(Map)->Num(); }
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

// The reflected property of a C++ type: element properties of arrays carry the array's own name, a
// map's key property is "<Name>_Key" and its value property "<Name>"; neither carries flags.
template <typename T>
std::unique_ptr<FProperty> CreateProperty(const FString& Name, EPropertyFlags Flags)
{
    if constexpr (std::is_same_v<T, FString>)
    {
        return std::make_unique<FStrProperty>(Name, Flags);
    }
    else if constexpr (std::is_same_v<T, bool>)
    {
        return std::make_unique<FBoolProperty>(Name, Flags);
    }
    else if constexpr (std::is_same_v<T, int32>)
    {
        return std::make_unique<FIntProperty>(Name, Flags);
    }
    else if constexpr (std::is_same_v<T, int64>)
    {
        return std::make_unique<FInt64Property>(Name, Flags);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return std::make_unique<FFloatProperty>(Name, Flags);
    }
    else if constexpr (TIsObjectPointer<T>)
    {
        return std::make_unique<FObjectProperty>(Name, Flags, std::remove_pointer_t<T>::StaticClass());
    }
    else if constexpr (TIsTArray<T>::value)
    {
        using ElementType = typename T::ElementType;
        return std::make_unique<TArrayPropertyImpl<ElementType>>(Name, Flags,
                                                                 CreateProperty<ElementType>(Name, CPF_None));
    }
    else if constexpr (TIsTMap<T>::value)
    {
        using KeyType = decltype(std::declval<typename T::ElementType>().Key);
        using ValueType = decltype(std::declval<typename T::ElementType>().Value);
        return std::make_unique<TMapPropertyImpl<KeyType, ValueType>>(
            Name, Flags, CreateProperty<KeyType>(Name + TEXT("_Key"), CPF_None),
            CreateProperty<ValueType>(Name, CPF_None));
    }
    else if constexpr (std::is_base_of_v<FMulticastScriptDelegate, T>)
    {
        return std::make_unique<TMulticastDelegatePropertyImpl<T>>(Name, Flags, T::StaticSignature());
    }
    else if constexpr (std::is_base_of_v<FScriptDelegate, T>)
    {
        return std::make_unique<TDelegatePropertyImpl<T>>(Name, Flags, T::StaticSignature());
    }
    else if constexpr (CReflectedStruct<T>)
    {
        return std::make_unique<FStructProperty>(Name, Flags, GetReflectedStruct<T>());
    }
    else
    {
        static_assert(sizeof(T) == 0, "type has no reflected property kind");
    }
}

// The flags a parameter of C++ type ParamType carries.
template <typename ParamType>
constexpr EPropertyFlags GetParameterFlags()
{
    using ValueType = std::remove_cvref_t<ParamType>;
    constexpr bool bIsRef = std::is_lvalue_reference_v<ParamType>;
    constexpr bool bIsConst = std::is_const_v<std::remove_reference_t<ParamType>>;
    EPropertyFlags Flags = CPF_Parm | CPF_NativeAccessSpecifierPublic;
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
