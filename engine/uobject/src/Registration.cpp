/*
 * Keeps a process-wide list of script packages by name, each with the class and struct getters
 * registered for it, and builds reflected objects from it on demand. Registration only appends to
 * a record; ProcessNewlyLoadedUObjects later walks the list, creating each package and then
 * calling its struct getters and its class getters. Creating a class or struct asks
 * FindOrCreateScriptPackage for its outer, so a package can also come into being before the walk
 * reaches it.
 */
#include "UObject/ReflectionBuilder.h"
#include "UObject/UObjectGlobals.h"

namespace
{
struct FPackageRecord
{
    FString Name;
    // Stays null for a package known only from its classes or structs; such a package is created
    // without being described.
    void (*Describe)(FPackageBuilder&) = nullptr;
    UPackage* Package = nullptr;
    TArray<FStaticClassFn> Classes;
    TArray<FStaticStructFn> Structs;
};

// Function-local so that registrations from any static initialiser find it constructed.
TArray<FPackageRecord>& Registry()
{
    static TArray<FPackageRecord> Records;
    return Records;
}

// The reference points into the array, so it holds only until the next record is added, which may
// move the elements.
FPackageRecord& FindOrAddRecord(const FString& Name)
{
    for (FPackageRecord& Record : Registry())
    {
        if (Record.Name == Name)
        {
            return Record;
        }
    }
    FPackageRecord Record;
    Record.Name = Name;
    Registry().Add(std::move(Record));
    return Registry().Last();
}
} // namespace

// Repeated calls for one package add up, without a check for duplicates; a description registered
// twice is instead replaced by the later one.
void RegisterCompiledInInfo(const TCHAR* PackageName, std::initializer_list<FStaticClassFn> Classes,
                            std::initializer_list<FStaticStructFn> Structs)
{
    FPackageRecord& Record = FindOrAddRecord(FString(PackageName));
    for (FStaticClassFn Class : Classes)
    {
        Record.Classes.Add(Class);
    }
    for (FStaticStructFn Struct : Structs)
    {
        Record.Structs.Add(Struct);
    }
}

void RegisterPackageDescription(const TCHAR* PackageName, void (*Describe)(FPackageBuilder&))
{
    FindOrAddRecord(FString(PackageName)).Describe = Describe;
}

UPackage* FindOrCreateScriptPackage(const FString& PackageName)
{
    FPackageRecord* Record = &FindOrAddRecord(PackageName);
    if (Record->Package == nullptr)
    {
        // Stored before Describe runs, so a description that asks for its own package gets this
        // one instead of creating another.
        Record->Package = new UPackage(PackageName, PKG_CompiledIn);
        if (Record->Describe != nullptr)
        {
            FPackageBuilder Builder(Record->Package);
            Record->Describe(Builder);
        }
    }
    return Record->Package;
}

void ProcessNewlyLoadedUObjects()
{
    // Building a class may register nothing new, but index the registry afresh each round anyway:
    // building can add records (a package named only by a class).
    for (int32 Index = 0; Index < Registry().Num(); ++Index)
    {
        FindOrCreateScriptPackage(Registry()[Index].Name);
        // Walks a copy, because a getter may add a record and so move the array that holds the
        // original list.
        const TArray<FStaticStructFn> Structs = Registry()[Index].Structs;
        for (FStaticStructFn Struct : Structs)
        {
            Struct();
        }
        const TArray<FStaticClassFn> Classes = Registry()[Index].Classes;
        for (FStaticClassFn Class : Classes)
        {
            Class();
        }
    }
}

// Creates the packages that do not exist yet but runs none of their getters, so a package returned
// here may still lack its classes.
TArray<UPackage*> GetCompiledInPackages()
{
    TArray<UPackage*> Packages;
    for (int32 Index = 0; Index < Registry().Num(); ++Index)
    {
        UPackage* Built = Registry()[Index].Package;
        Packages.Add(Built != nullptr ? Built : FindOrCreateScriptPackage(Registry()[Index].Name));
    }
    return Packages;
}

namespace ReflectionPrivate
{
UFunction* NewFunction(UObject* Outer, const FString& Name, EFunctionFlags Flags, FNativeFuncPtr Func)
{
    return new UFunction(Outer, Name, Flags, Func);
}

UClass* NewClass(const FString& PackageName, const FString& Name, UClass* Super, EClassFlags Flags,
                 int32 Size, int32 Alignment, UClass::FConstructor Constructor)
{
    return new UClass(FindOrCreateScriptPackage(PackageName), Name, Super, Flags, Size, Alignment,
                      Constructor);
}

// The default object lives beside its class, for example Default__TestLibrary in the package of
// TestLibrary. It is rooted because a collection would otherwise be free to destroy what the class
// still hands out.
void FinishClass(UClass* Class)
{
    UObject* Default = StaticConstructObject(Class, Class->GetOuter(), TEXT("Default__") + Class->GetName(),
                                             RF_ClassDefaultObject | RF_Public);
    Default->AddToRoot();
    Class->SetDefaultObject(Default);
}

UScriptStruct* NewStruct(const FString& PackageName, const FString& Name, int32 Size, int32 Alignment,
                         FStructOps Ops)
{
    return new UScriptStruct(FindOrCreateScriptPackage(PackageName), Name, Size, Alignment, Ops);
}
} // namespace ReflectionPrivate

// The root of every class.
IMPLEMENT_UCLASS(UObject, "/Script/CoreUObject", CLASS_Native | CLASS_MatchedSerializers | CLASS_RequiredAPI)
{
}

namespace
{
UScriptStruct* MakeBaseStruct(const TCHAR* Name, int32 Size, int32 Alignment, FStructOps Ops)
{
    return ReflectionPrivate::NewStruct(FString(TEXT("/Script/CoreUObject")), FString(Name), Size, Alignment,
                                        Ops);
}
} // namespace

UScriptStruct* TBaseStructure<FDateTime>::Get()
{
    // Built on the first call and shared by later ones, so the registered getter and direct
    // callers get the same struct.
    static UScriptStruct* Struct =
        MakeBaseStruct(TEXT("DateTime"), static_cast<int32>(sizeof(FDateTime)),
                       static_cast<int32>(alignof(FDateTime)), MakeStructOps<FDateTime>());
    return Struct;
}

UScriptStruct* TBaseStructure<FLinearColor>::Get()
{
    // The lambda runs once, so the four members are added once and are in place before a caller
    // can see the struct.
    static UScriptStruct* Struct = []
    {
        UScriptStruct* Made =
            MakeBaseStruct(TEXT("LinearColor"), static_cast<int32>(sizeof(FLinearColor)),
                           static_cast<int32>(alignof(FLinearColor)), MakeStructOps<FLinearColor>());
        TStructBuilder<FLinearColor> Builder(Made);
        const EPropertyFlags Flags = CPF_Edit | CPF_BlueprintVisible;
        REFLECT_MEMBER(R, Flags);
        REFLECT_MEMBER(G, Flags);
        REFLECT_MEMBER(B, Flags);
        REFLECT_MEMBER(A, Flags);
        return Made;
    }();
    return Struct;
}

// Passes the getter's address without calling it, so the struct is not built by this line.
static const FCompiledInRegistrant CompiledInDateTime(TEXT("/Script/CoreUObject"),
                                                      &TBaseStructure<FDateTime>::Get);
static const FCompiledInRegistrant CompiledInLinearColor(TEXT("/Script/CoreUObject"),
                                                         &TBaseStructure<FLinearColor>::Get);
