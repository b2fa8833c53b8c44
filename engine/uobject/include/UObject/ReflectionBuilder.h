/*
 * Builds reflected packages, classes, structs and functions from short declarations. The IMPLEMENT
 * macros create static registrants that hand over only function pointers, so the records
 * themselves are built later, when StaticClass, StaticStruct or a package is first asked for. A
 * builder is then passed to the description body, where each REFLECT line deduces types, flags and
 * entry points from a function or member pointer. The order within a build matters: a class or
 * struct slot is filled before its description runs, so that the description can refer to its own
 * type, and class member offsets are measured only after the class is finished.
 */
#pragma once

#include "UObject/NativeThunk.h"
#include "UObject/Package.h"
#include "UObject/PropertyTraits.h"

#include <functional>
#include <initializer_list>

// Registration of compiled-in reflection records. Each record is declared once, with one line per
// function, member or property: names and flags are written there and everything else (parameter
// kinds, flags that follow from the C++ types, offsets, native entry points) is deduced.

using FStaticClassFn = UClass* (*)();
using FStaticStructFn = UScriptStruct* (*)();

// Records a package's classes and structs for construction on demand (at the latest when the engine
// processes deferred registrations at start-up).
void RegisterCompiledInInfo(const TCHAR* PackageName, std::initializer_list<FStaticClassFn> Classes,
                            std::initializer_list<FStaticStructFn> Structs);

// Declared early because the description callback's type names the builder before its definition.
class FPackageBuilder;
void RegisterPackageDescription(const TCHAR* PackageName, void (*Describe)(FPackageBuilder&));

// The compiled-in package of that name, built (with its delegate signatures) on first use.
UPackage* FindOrCreateScriptPackage(const FString& PackageName);

namespace ReflectionPrivate
{
// Adds the parameters of a C++ signature to Function in order, ReturnValue last; returns the
// function flags the parameters imply.
template <typename R, typename... ArgTypes>
EFunctionFlags AddParameters(UFunction* Function, const TArray<const TCHAR*>& Names, std::tuple<ArgTypes...>*)
{
    // Class functions have had their name count checked at compile time by
    // TClassBuilder::Function; for delegate signatures, whose names arrive as a run-time array,
    // this is the check that catches a mismatch.
    check(Names.Num() == static_cast<int32>(sizeof...(ArgTypes)));
    EFunctionFlags Implied = FUNC_None;
    int32 Index = 0;
    // The type travels inside std::type_identity because ordinary argument deduction would drop
    // the reference and const that GetParameterFlags needs.
    auto AddOne = [&]<typename ArgType>(std::type_identity<ArgType>)
    {
        constexpr EPropertyFlags Flags = GetParameterFlags<ArgType>();
        // The property is made for the bare value type; by-reference passing survives only in
        // Flags. Index advances once per parameter, which pairs each type with its name.
        std::unique_ptr<FProperty> Property =
            CreateProperty<std::remove_cvref_t<ArgType>>(Names[Index++], Flags);
        // Also true of a const TArray<int32>&, which carries CPF_OutParm because it is passed by
        // reference, so the function flag does not prove that there is a real output.
        if (EnumHasAnyFlags(Flags, CPF_OutParm))
        {
            Implied |= FUNC_HasOutParms;
        }
        // Looks at the parameter's own property only: a struct passed directly sets the flag, an
        // array of structs does not. The return value is added further down and affects neither
        // implied flag.
        if (CastField<FStructProperty>(Property.get()) != nullptr)
        {
            Implied |= FUNC_HasDefaults;
        }
        // Properties are added in signature order, and code that fills a parameter block by index
        // relies on that order.
        Function->AddProperty(std::move(Property));
    };
    (AddOne(std::type_identity<ArgTypes>{}), ...);
    (void)AddOne;
    // A void function gets no return property, so its parameter count equals its C++ argument
    // count; any other function has one more.
    if constexpr (!std::is_void_v<R>)
    {
        Function->AddProperty(
            CreateProperty<R>(FString(TEXT("ReturnValue")),
                              CPF_Parm | CPF_OutParm | CPF_ReturnParm | CPF_NativeAccessSpecifierPublic));
    }
    // Runs once the last property, including the return value, is in place, so that the layout
    // covers the whole block.
    Function->FinishLayout();
    return Implied;
}

// Func is null for delegate signatures, which describe parameters and have no native body of their
// own.
UFunction* NewFunction(UObject* Outer, const FString& Name, EFunctionFlags Flags, FNativeFuncPtr Func);
// Super is null only for UObject. Size and Alignment are those of the C++ type that Constructor
// creates.
UClass* NewClass(const FString& PackageName, const FString& Name, UClass* Super, EClassFlags Flags,
                 int32 Size, int32 Alignment, UClass::FConstructor Constructor);
// TClassBuilder::Finish calls this after the description has added its functions and properties,
// and before it asks for the default object.
void FinishClass(UClass* Class);
UScriptStruct* NewStruct(const FString& PackageName, const FString& Name, int32 Size, int32 Alignment,
                         FStructOps Ops);
} // namespace ReflectionPrivate

// Handed to a package's description callback; each DelegateSignature call there makes one delegate
// type usable for properties and for sending.
class FPackageBuilder
{
public:
    explicit FPackageBuilder(UPackage* InPackage) : Package(InPackage) {}

    // Builds the reflected signature "<Name>__DelegateSignature" of a dynamic delegate type.
    template <typename DelegateType>
    void DelegateSignature()
    {
        using Signature = typename DelegateType::FSignature;
        EFunctionFlags Flags = FUNC_Delegate | FUNC_Public;
        if constexpr (DelegateType::bIsMulticast)
        {
            Flags |= FUNC_MulticastDelegate;
        }
        // The signature's outer is the package rather than a class, and its base name has already
        // lost the type prefix: FOnDone gives OnDone__DelegateSignature.
        UFunction* Function = ReflectionPrivate::NewFunction(
            Package, FString(DelegateType::SignatureBaseName) + UFunction::DelegateSignatureSuffix, Flags,
            nullptr);
        // The null tuple pointer only carries the argument types into the template and is never
        // dereferenced. The return type is fixed to void, so a signature has no ReturnValue.
        const EFunctionFlags Implied = ReflectionPrivate::AddParameters<void>(
            Function, DelegateType::GetParamNames(),
            static_cast<typename NativeThunkPrivate::TFunctionTraits<Signature*>::ArgsTuple*>(nullptr));
        // Of the implied flags only the out-parameter one is kept; FUNC_HasDefaults is masked off
        // even when a parameter is a struct.
        Function->FunctionFlags |= Implied & FUNC_HasOutParms;
        // Until this assignment StaticSignature returns null for the type. It comes last, so the
        // slot only ever exposes a signature whose parameters are laid out.
        DelegateType::SignatureSlot() = Function;
    }

private:
    UPackage* Package;
};

// Collects one class's reflection in two stages: the description calls Function and Property, then
// Finish closes the class and fills in the offsets. A property's offset is not set by this builder
// before Finish has run.
template <typename T>
class TClassBuilder
{
public:
    using ClassType = T;
    explicit TClassBuilder(UClass* InClass) : Class(InClass) {}

    // A reflected function. Static functions are also final; every one is native and public. There is
    // one name for each of the function's parameters, in order: a wrong count does not compile.
    template <auto Fn, typename... NameTypes>
    void Function(const TCHAR* Name, EFunctionFlags Flags, NameTypes... ParamNames)
    {
        using Traits = NativeThunkPrivate::TFunctionTraits<decltype(Fn)>;
        static_assert(sizeof...(NameTypes) == std::tuple_size_v<typename Traits::ArgsTuple>,
                      "REFLECT_FUNCTION takes one name for each parameter of the function");
        static_assert((std::is_convertible_v<NameTypes, const TCHAR*> && ...),
                      "parameter names are TEXT(\"...\") literals");
        // Flags from the caller are only added to, so a description lists just what the C++
        // signature cannot show, and repeating a deduced flag does no harm.
        EFunctionFlags AllFlags = Flags | FUNC_Native | FUNC_Public;
        if constexpr (Traits::bIsStatic)
        {
            AllFlags |= FUNC_Static | FUNC_Final;
        }
        // The thunk is instantiated for this particular function pointer, so the native entry
        // point is bound at compile time and needs no lookup by name.
        UFunction* Reflected =
            ReflectionPrivate::NewFunction(Class, FString(Name), AllFlags, &ExecNativeThunk<Fn>);
        // Flags implied by the parameters are known only after the properties exist, so they are
        // merged into the function after its creation. The casts give the names one common type
        // for the array's initialiser.
        Reflected->FunctionFlags |= ReflectionPrivate::AddParameters<typename Traits::ReturnType>(
            Reflected, TArray<const TCHAR*>{static_cast<const TCHAR*>(ParamNames)...},
            static_cast<typename Traits::ArgsTuple*>(nullptr));
        Class->AddFunction(Reflected);
        // The slot is keyed by the function pointer, not by the name, which lets CallReflected<Fn>
        // find this record directly.
        ReflectedFunctionSlot<Fn>() = Reflected;
    }

    // A reflected data member; its offset is taken from the default object once it exists.
    template <auto MemberPtr>
    void Property(const TCHAR* Name, EPropertyFlags Flags)
    {
        using MemberType = std::remove_cvref_t<decltype(std::declval<T&>().*MemberPtr)>;
        std::unique_ptr<FProperty> Reflected =
            CreateProperty<MemberType>(FString(Name), Flags | CPF_NativeAccessSpecifierPublic);
        // Taken before ownership moves to the class. The property object stays at the same address
        // when its unique_ptr is moved, so the deferred offset step can still reach it.
        FProperty* Raw = Reflected.get();
        Class->AddProperty(std::move(Reflected));
        if (EnumHasAnyFlags(Flags, CPF_InstancedReference))
        {
            Class->ClassFlags |= CLASS_HasInstancedReference;
        }
        // Measuring needs a live T, and the class cannot supply its default object while it is
        // still being described, so the work is queued for Finish.
        PendingOffsets.push_back(
            [Raw](UObject* Default)
            {
                T* Typed = static_cast<T*>(Default);
                // The distance in bytes from the start of the T object to the member: an object at
                // address 1000 with the member at 1040 gives an offset of 40.
                Raw->SetOffset(static_cast<int32>(reinterpret_cast<uint8*>(&(Typed->*MemberPtr)) -
                                                  reinterpret_cast<uint8*>(Typed)));
            });
    }

    // Finishing the class must come first, because the queued steps ask it for its default object.
    // A class without reflected properties queues nothing, so its default object is not requested
    // here.
    void Finish()
    {
        ReflectionPrivate::FinishClass(Class);
        for (auto& SetOffset : PendingOffsets)
        {
            SetOffset(Class->GetDefaultObject());
        }
    }

private:
    UClass* Class;
    // Each entry holds a raw pointer to a property owned by the class. The list is needed only
    // until Finish has run and goes away with the builder.
    std::vector<std::function<void(UObject*)>> PendingOffsets;
};

// The struct counterpart of TClassBuilder, with no finishing step: a struct can be
// default-constructed on the spot, so each member gets its offset at once.
template <typename T>
class TStructBuilder
{
public:
    using StructType = T;
    explicit TStructBuilder(UScriptStruct* InStruct) : Struct(InStruct) {}

    template <auto MemberPtr>
    void Member(const TCHAR* Name, EPropertyFlags Flags)
    {
        using MemberType = std::remove_cvref_t<decltype(std::declval<T&>().*MemberPtr)>;
        std::unique_ptr<FProperty> Reflected =
            CreateProperty<MemberType>(FString(Name), Flags | CPF_NativeAccessSpecifierPublic);
        // A throwaway instance to measure against, made anew for each member; T must therefore be
        // default-constructible.
        const T Sample{};
        Reflected->SetOffset(static_cast<int32>(reinterpret_cast<const uint8*>(&(Sample.*MemberPtr)) -
                                                reinterpret_cast<const uint8*>(&Sample)));
        Struct->AddProperty(std::move(Reflected));
    }

private:
    UScriptStruct* Struct;
};

// Type-erased value operations that let struct properties handle T without knowing it. T has to be
// default-constructible, destructible and copy-assignable.
template <typename T>
FStructOps MakeStructOps()
{
    // The order is construct, destroy, copy. Construct works on raw memory of T's size and
    // alignment, whereas copy assigns, so its destination must already hold a constructed T.
    return {[](void* Dest) { new (Dest) T(); }, [](void* Dest) { static_cast<T*>(Dest)->~T(); },
            [](void* Dest, const void* Src) { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }};
}

template <typename T>
void ConstructNativeClass(UClass*& Slot, const TCHAR* PackageName, const TCHAR* Name, EClassFlags Flags,
                          void (*Describe)(TClassBuilder<T>&))
{
    UClass* SuperClass = nullptr;
    // UObject is the root and has no super class to ask for. For any other class this call builds
    // the parent first, and so on up the chain, so a class is never created before its super
    // class.
    if constexpr (!std::is_same_v<T, UObject>)
    {
        SuperClass = T::Super::StaticClass();
    }
    // The slot is filled before the functions are described, so that a function can name its own
    // class (an object result of that class, say).
    Slot = ReflectionPrivate::NewClass(FString(PackageName), FString(Name), SuperClass, Flags,
                                       static_cast<int32>(sizeof(T)), static_cast<int32>(alignof(T)),
                                       []() -> UObject* { return new T(); });
    // The builder lives only for this call; what lasts is the class in Slot and the functions and
    // properties added to it.
    TClassBuilder<T> Builder(Slot);
    Describe(Builder);
    Builder.Finish();
}

// Exists for its constructor, which runs during static initialisation. It passes on the accessor's
// address without calling it, so nothing is built then, and the overload is chosen by whether the
// accessor returns a class or a struct.
struct FCompiledInRegistrant
{
    FCompiledInRegistrant(const TCHAR* PackageName, FStaticClassFn Class)
    {
        RegisterCompiledInInfo(PackageName, {Class}, {});
    }
    FCompiledInRegistrant(const TCHAR* PackageName, FStaticStructFn Struct)
    {
        RegisterCompiledInInfo(PackageName, {}, {Struct});
    }
};

// Stores the callback in the same way for a package; its delegate signatures are made when the
// package is built, not at this point.
struct FPackageRegistrant
{
    FPackageRegistrant(const TCHAR* PackageName, void (*Describe)(FPackageBuilder&))
    {
        RegisterPackageDescription(PackageName, Describe);
    }
};

// IMPLEMENT_UCLASS(UMyLibrary, "/Script/Pkg", CLASS_Native | ...) { REFLECT_FUNCTION(...); ... }
#define IMPLEMENT_UCLASS(ClassName, PackageName, ClassFlags)                                                 \
    static void DescribeClass_##ClassName(TClassBuilder<ClassName>& Builder);                                \
    UClass* ClassName::StaticClass()                                                                         \
    {                                                                                                        \
        static UClass* Class = nullptr;                                                                      \
        if (Class == nullptr)                                                                                \
        {                                                                                                    \
            ConstructNativeClass<ClassName>(Class, TEXT(PackageName), TEXT(#ClassName) + 1, ClassFlags,      \
                                            &DescribeClass_##ClassName);                                     \
        }                                                                                                    \
        return Class;                                                                                        \
    }                                                                                                        \
    static const FCompiledInRegistrant CompiledInClass_##ClassName(TEXT(PackageName),                        \
                                                                   &ClassName::StaticClass);                 \
    static void DescribeClass_##ClassName([[maybe_unused]] TClassBuilder<ClassName>& Builder)

// Inside IMPLEMENT_UCLASS: a function, its flags beyond those deduced, and its parameter names, one for
// each parameter.
#define REFLECT_FUNCTION(FunctionName, Flags, ...)                                                           \
    Builder.template Function<&std::remove_reference_t<decltype(Builder)>::ClassType::FunctionName>(         \
        TEXT(#FunctionName), Flags __VA_OPT__(, ) __VA_ARGS__)

// Inside IMPLEMENT_UCLASS: a data member and its flags.
#define REFLECT_PROPERTY(MemberName, Flags)                                                                  \
    Builder.template Property<&std::remove_reference_t<decltype(Builder)>::ClassType::MemberName>(           \
        TEXT(#MemberName), Flags)

// Declares the reflection accessor of a struct.
#define DECLARE_USTRUCT(StructName) static UScriptStruct* StaticStruct();

// IMPLEMENT_USTRUCT(FMyStruct, "/Script/Pkg") { REFLECT_MEMBER(Field, Flags); ... }
#define IMPLEMENT_USTRUCT(StructName, PackageName)                                                           \
    static void DescribeStruct_##StructName(TStructBuilder<StructName>& Builder);                            \
    UScriptStruct* StructName::StaticStruct()                                                                \
    {                                                                                                        \
        static UScriptStruct* Struct = nullptr;                                                              \
        if (Struct == nullptr)                                                                               \
        {                                                                                                    \
            Struct = ReflectionPrivate::NewStruct(                                                           \
                FString(TEXT(PackageName)), FString(TEXT(#StructName) + 1),                                  \
                static_cast<int32>(sizeof(StructName)), static_cast<int32>(alignof(StructName)),             \
                MakeStructOps<StructName>());                                                                \
            TStructBuilder<StructName> Builder(Struct);                                                      \
            DescribeStruct_##StructName(Builder);                                                            \
        }                                                                                                    \
        return Struct;                                                                                       \
    }                                                                                                        \
    static const FCompiledInRegistrant CompiledInStruct_##StructName(TEXT(PackageName),                      \
                                                                     &StructName::StaticStruct);             \
    static void DescribeStruct_##StructName([[maybe_unused]] TStructBuilder<StructName>& Builder)

// Works only where a variable named Builder is in scope, as in the IMPLEMENT_USTRUCT body. The
// struct type comes from the builder, so just the member is named; that body is a free function,
// so the member must be accessible from outside the struct.
#define REFLECT_MEMBER(MemberName, Flags)                                                                    \
    Builder.template Member<&std::remove_reference_t<decltype(Builder)>::StructType::MemberName>(            \
        TEXT(#MemberName), Flags)

// IMPLEMENT_UPACKAGE(Cairnbox, "/Script/Cairnbox") { Builder.DelegateSignature<FMyDelegate>(); }
#define IMPLEMENT_UPACKAGE(Ident, PackageName)                                                               \
    static void DescribePackage_##Ident(FPackageBuilder& Builder);                                           \
    static const FPackageRegistrant PackageRegistrant_##Ident(TEXT(PackageName), &DescribePackage_##Ident);  \
    static void DescribePackage_##Ident([[maybe_unused]] FPackageBuilder& Builder)
