#pragma once

#include "Containers/Array.h"
#include "UObject/Object.h"
#include "UObject/Property.h"

#include <memory>
#include <string>
#include <unordered_map>

class FFrame;

// A native entry point: reads the parameters from the frame, finishes it, runs the operation and
// writes the result to Result (null for functions without one).
using FNativeFuncPtr = void (*)(UObject* Context, FFrame& Stack, void* Result);

// Something with reflected properties laid out in a block of memory.
class UStruct : public UObject
{
public:
    const TArray<std::unique_ptr<FProperty>>& GetProperties() const { return Properties; }
    const FProperty* FindPropertyByName(const FString& Name) const;
    int32 GetPropertiesSize() const { return PropertiesSize; }
    int32 GetMinAlignment() const { return MinAlignment; }
    UStruct* GetSuperStruct() const { return SuperStruct; }
    bool IsChildOf(const UStruct* Base) const;

    // For the reflection builders.
    void AddProperty(std::unique_ptr<FProperty> Property) { Properties.Add(std::move(Property)); }
    void SetLayout(int32 Size, int32 Alignment)
    {
        PropertiesSize = Size;
        MinAlignment = Alignment;
    }

protected:
    using UObject::UObject;
    UStruct* SuperStruct = nullptr;

private:
    TArray<std::unique_ptr<FProperty>> Properties;
    int32 PropertiesSize = 0;
    int32 MinAlignment = 1;
};

// Construction, destruction and copying of a native struct type.
struct FStructOps
{
    void (*Construct)(void* Dest);
    void (*Destruct)(void* Dest);
    void (*Copy)(void* Dest, const void* Src);
};

class UScriptStruct : public UStruct
{
public:
    UScriptStruct(UObject* Package, const FString& Name, int32 Size, int32 Alignment, FStructOps Ops);
    const FStructOps& GetOps() const { return Ops; }

private:
    FStructOps Ops;
};

// A reflected function or delegate signature: its parameters in order (ReturnValue last) are its
// properties, laid out as one parameter block.
class UFunction : public UStruct
{
public:
    UFunction(UObject* Outer, const FString& Name, EFunctionFlags Flags, FNativeFuncPtr InFunc);

    EFunctionFlags FunctionFlags;
    bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return EnumHasAnyFlags(FunctionFlags, Flags); }
    FNativeFuncPtr GetNativeFunc() const { return Func; }
    void SetNativeFunc(FNativeFuncPtr InFunc) { Func = InFunc; }
    // The offset of ReturnValue in the block, or INDEX_NONE.
    int32 GetReturnValueOffset() const { return ReturnValueOffset; }
    const FProperty* GetReturnProperty() const;
    int32 NumParms() const { return GetProperties().Num(); }

    // A delegate signature is named "<DelegateName>__DelegateSignature".
    static constexpr const TCHAR* DelegateSignatureSuffix = TEXT("__DelegateSignature");
    // The name without that suffix ("RunFileCompletedDelegate"), or the whole name of a function that
    // is no delegate signature.
    FString GetDelegateName() const;

    // Lays the parameters out in order, each at its alignment; fixes the block's size.
    void FinishLayout();
    void Invoke(UObject* Object, FFrame& Stack, void* Result) const;

private:
    FNativeFuncPtr Func;
    int32 ReturnValueOffset = INDEX_NONE;
};

// A reflected class: its name without the U prefix, base, flags, functions in registration order,
// native-function table, properties and default object.
class UClass : public UStruct
{
public:
    using FConstructor = UObject* (*)();

    UClass(UObject* Package, const FString& Name, UClass* Super, EClassFlags Flags, int32 Size,
           int32 Alignment, FConstructor InConstructor);

    EClassFlags ClassFlags;
    bool HasAnyClassFlags(EClassFlags Flags) const { return EnumHasAnyFlags(ClassFlags, Flags); }
    UClass* GetSuperClass() const { return static_cast<UClass*>(SuperStruct); }
    UObject* GetDefaultObject() const { return ClassDefaultObject; }
    FConstructor GetConstructor() const { return Constructor; }

    // Functions this class itself declares, in registration order.
    const TArray<UFunction*>& GetFunctions() const { return Functions; }
    // This class's function of that name, or a base class's; exact name match.
    UFunction* FindFunctionByName(const FString& Name) const;

    struct FNativeFunctionLookup
    {
        FString Name;
        FNativeFuncPtr Pointer;
    };
    const TArray<FNativeFunctionLookup>& GetNativeFunctionTable() const { return NativeFunctionLookupTable; }

    // For the reflection builders.
    void AddFunction(UFunction* Function);
    void SetDefaultObject(UObject* Object) { ClassDefaultObject = Object; }

private:
    TArray<UFunction*> Functions;
    // This class's own functions by name, the first registered of a name winning, kept as functions
    // are added; a look-up costs one probe per class up the chain.
    std::unordered_map<std::u16string, UFunction*> FunctionsByName;
    TArray<FNativeFunctionLookup> NativeFunctionLookupTable;
    UObject* ClassDefaultObject = nullptr;
    FConstructor Constructor;
};
