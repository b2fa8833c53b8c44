/*
 * Implements the reflection records for structs, functions, classes and packages, and the
 * parameter memory a reflected call works on. Structs and classes get their size and alignment
 * from their constructor's caller, while a function works out its own in FinishLayout once its
 * parameters are in place. FParmBlock allocates by that layout and constructs the values, and
 * Invoke hands a frame over such memory to the native function. Property lookup stays within one
 * struct, whereas function lookup climbs the class chain.
 */
#include "UObject/Class.h"

#include "UObject/Package.h"
#include "UObject/Stack.h"

#include <algorithm>
#include <cstdlib>

const FProperty* UStruct::FindPropertyByName(const FString& Name) const
{
    // Searches this struct's own properties only; an inherited one has to be asked for on the
    // super struct.
    for (const auto& Property : Properties)
    {
        if (Property->GetName() == Name)
        {
            return Property.get();
        }
    }
    return nullptr;
}

bool UStruct::IsChildOf(const UStruct* Base) const
{
    // The walk starts at this struct, so a struct counts as its own child. A null Base gives
    // false, because the loop ends before null is compared.
    for (const UStruct* Struct = this; Struct != nullptr; Struct = Struct->SuperStruct)
    {
        if (Struct == Base)
        {
            return true;
        }
    }
    return false;
}

UScriptStruct::UScriptStruct(UObject* Package, const FString& Name, int32 Size, int32 Alignment,
                             FStructOps InOps)
    : UStruct(FInternalInit{Package, Name, RF_Public | RF_MarkAsNative}), Ops(InOps)
{
    SetLayout(Size, Alignment);
}

UFunction::UFunction(UObject* Outer, const FString& Name, EFunctionFlags Flags, FNativeFuncPtr InFunc)
    : UStruct(FInternalInit{Outer, Name, RF_Public | RF_MarkAsNative}), FunctionFlags(Flags), Func(InFunc)
{
}

const FProperty* UFunction::GetReturnProperty() const
{
    const auto& Params = GetProperties();
    // A return value is recognised only in last place, so it must be the last parameter added.
    return (!Params.IsEmpty() && Params.Last()->HasAnyPropertyFlags(CPF_ReturnParm)) ? Params.Last().get()
                                                                                     : nullptr;
}

// Places the parameters in order, as a C++ struct would. Sizes 1, 8 and 4, aligned to themselves,
// get offsets 0, 8 and 16; the end at 20 is then rounded up to a size of 24 with alignment 8. Run
// it after the last parameter is added and before a parameter block is made.
void UFunction::FinishLayout()
{
    int32 Offset = 0;
    int32 Alignment = 1;
    for (const auto& Property : GetProperties())
    {
        const int32 Align = Property->GetMinAlignment();
        Offset = (Offset + Align - 1) / Align * Align;
        Property->SetOffset(Offset);
        Offset += Property->GetSize();
        Alignment = std::max(Alignment, Align);
    }
    SetLayout((Offset + Alignment - 1) / Alignment * Alignment, Alignment);
    // Kept for ProcessEvent, which passes a null result pointer when it reads INDEX_NONE.
    const FProperty* Return = GetReturnProperty();
    ReturnValueOffset = Return ? Return->GetOffset() : INDEX_NONE;
}

void UFunction::Invoke(UObject* Object, FFrame& Stack, void* Result) const
{
    check(Func != nullptr);
    Func(Object, Stack, Result);
}

UClass::UClass(UObject* Package, const FString& Name, UClass* Super, EClassFlags Flags, int32 Size,
               int32 Alignment, FConstructor InConstructor)
    : UStruct(FInternalInit{Package, Name, RF_Public | RF_MarkAsNative}), ClassFlags(Flags),
      Constructor(InConstructor)
{
    SuperStruct = Super;
    SetLayout(Size, Alignment);
}

UFunction* UClass::FindFunctionByName(const FString& Name) const
{
    // The most derived class is asked first, so a function declared again in a subclass hides the
    // inherited one.
    for (const UClass* Class = this; Class != nullptr; Class = Class->GetSuperClass())
    {
        const auto Found = Class->FunctionsByName.find(Name.Str());
        if (Found != Class->FunctionsByName.end())
        {
            return Found->second;
        }
    }
    return nullptr;
}

void UClass::AddFunction(UFunction* Function)
{
    // Name and native pointer are read out here, so both must be final before the function is
    // added.
    Functions.Add(Function);
    FunctionsByName.emplace(Function->GetName().Str(), Function);
    NativeFunctionLookupTable.Add({Function->GetName(), Function->GetNativeFunc()});
}

// Size and alignment are read from the struct at this moment, so its layout must be set before a
// property of its type is created.
FStructProperty::FStructProperty(FString InName, EPropertyFlags InFlags, UScriptStruct* InStruct)
    : FProperty(std::move(InName), InFlags, InStruct->GetPropertiesSize(), InStruct->GetMinAlignment()),
      Struct(InStruct)
{
}

FString FStructProperty::GetCPPType() const
{
    return TEXT("F") + Struct->GetName();
}

void FStructProperty::InitializeValue(void* Dest) const
{
    Struct->GetOps().Construct(Dest);
}

void FStructProperty::DestroyValue(void* Dest) const
{
    Struct->GetOps().Destruct(Dest);
}

void FStructProperty::CopyValue(void* Dest, const void* Src) const
{
    Struct->GetOps().Copy(Dest, Src);
}

FString FObjectProperty::GetCPPType() const
{
    return TEXT("U") + PropertyClass->GetName() + TEXT("*");
}

FString FArrayProperty::GetCPPType() const
{
    return TEXT("TArray<") + Inner->GetCPPType() + TEXT(">");
}

FString FMapProperty::GetCPPType() const
{
    return TEXT("TMap<") + KeyProp->GetCPPType() + TEXT(",") + ValueProp->GetCPPType() + TEXT(">");
}

FString UFunction::GetDelegateName() const
{
    const FString Suffix(DelegateSignatureSuffix);
    // The suffix is cut only if its case matches as well; a name without it is returned whole.
    return GetName().EndsWith(Suffix, ESearchCase::CaseSensitive)
               ? GetName().Left(GetName().Len() - Suffix.Len())
               : GetName();
}

// The C++ type of a delegate is F and its delegate name: FRunFileCompletedDelegate.
FString FDelegatePropertyBase::GetCPPType() const
{
    return TEXT("F") + SignatureFunction->GetDelegateName();
}

UPackage::UPackage(const FString& Name, EPackageFlags Flags)
    : UObject(FInternalInit{nullptr, Name, RF_Public | RF_MarkAsNative}), PackageFlags(Flags)
{
}

UPackage* GetTransientPackage()
{
    // Created on first use. The constructor it goes through roots it, so CollectGarbage keeps it.
    static UPackage* Transient = new UPackage(FString(TEXT("/Engine/Transient")), PKG_None);
    return Transient;
}

FParmBlock::FParmBlock(const UFunction* InFunction) : Function(InFunction)
{
    // The size is rounded up because aligned_alloc expects a multiple of the alignment. With
    // alignment 16, a size of 20 becomes 32, and a function without parameters counts as one byte
    // and still gets 16.
    const auto Alignment =
        static_cast<size_t>(std::max(Function->GetMinAlignment(), int32(alignof(std::max_align_t))));
    const auto Size = static_cast<size_t>(std::max(Function->GetPropertiesSize(), 1));
    Data = std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
    for (const auto& Property : Function->GetProperties())
    {
        Property->InitializeValue(Property->ContainerPtrToValuePtr(Data));
    }
}

FParmBlock::~FParmBlock()
{
    // The values go before their memory does. The property list is read again here, so the
    // function must outlive the block and keep the same parameters.
    for (const auto& Property : Function->GetProperties())
    {
        Property->DestroyValue(Property->ContainerPtrToValuePtr(Data));
    }
    std::free(Data);
}
