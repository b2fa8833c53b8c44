// Resolving a content call by name must cost next to nothing beside the call itself, however many
// objects are alive: compare a call resolved by class and function name with the same call through a
// function found once.

#include "Launch/ContentCall.h"
#include "UObject/Stack.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

namespace
{
const FString ClassName(TEXT("LauncherChannelLibrary"));
const FString FunctionName(TEXT("IsProduction"));

// Keeps at least Count objects alive beside the reflection records, as a busy launcher might.
void EnsureLiveObjects(int64 Count)
{
    static TArray<UObject*> Extra;
    ProcessNewlyLoadedUObjects();
    while (Extra.Num() < Count)
    {
        UObject* Object = NewObject<UObject>();
        Object->AddToRoot();
        Extra.Add(Object);
    }
}

void BM_ProcessEventOnCachedFunction(benchmark::State& State)
{
    EnsureLiveObjects(State.range(0));
    UClass* Class = FindReflectedClass(ClassName);
    UFunction* Function = Class->FindFunctionByName(FunctionName);
    FParmBlock Parms(Function);
    for (auto _ : State)
    {
        Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
        benchmark::DoNotOptimize(Parms.GetData());
    }
}

void BM_ProcessEventResolvedByName(benchmark::State& State)
{
    EnsureLiveObjects(State.range(0));
    FParmBlock Parms(FindReflectedClass(ClassName)->FindFunctionByName(FunctionName));
    for (auto _ : State)
    {
        UClass* Class = FindReflectedClass(ClassName);
        UFunction* Function = Class->FindFunctionByName(FunctionName);
        Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
        benchmark::DoNotOptimize(Parms.GetData());
    }
}
// Objects are only ever added, so the runs go from few live objects to many.
BENCHMARK(BM_ProcessEventResolvedByName)->Arg(10);
BENCHMARK(BM_ProcessEventOnCachedFunction)->Arg(10);
BENCHMARK(BM_ProcessEventResolvedByName)->Arg(1'000)->Arg(100'000);
BENCHMARK(BM_ProcessEventOnCachedFunction)->Arg(100'000);

// The last package registered, and a full path: the longest searches a name takes.
void BM_FindReflectedClass(benchmark::State& State)
{
    EnsureLiveObjects(10);
    const FString Name = State.range(0) == 0 ? FString(TEXT("PingwellBPLibrary"))
                                             : FString(TEXT("/Script/Pingwell.PingwellBPLibrary"));
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(FindReflectedClass(Name));
    }
}
BENCHMARK(BM_FindReflectedClass)->Arg(0)->Arg(1);

// A whole --call line: split, resolved, its parameter block built and filled.
void BM_ParseContentCall(benchmark::State& State)
{
    EnsureLiveObjects(10);
    const FString Line(TEXT("LauncherChannelLibrary.GetChannelSaveSlotName BaseSlotName=Save1"));
    for (auto _ : State)
    {
        FContentCall Call;
        FString Error;
        benchmark::DoNotOptimize(ParseContentCall(Line, Call, Error));
    }
}
BENCHMARK(BM_ParseContentCall);
} // namespace

namespace
{
// A string input taken by constant reference is read from the frame in place: a long one costs no
// copy on its way in. The operation itself appends a suffix, one copy either way.
void BM_ProcessEventWithStringInput(benchmark::State& State)
{
    EnsureLiveObjects(10);
    UClass* Class = FindReflectedClass(ClassName);
    UFunction* Function = Class->FindFunctionByName(FString(TEXT("GetChannelSaveSlotName")));
    FParmBlock Parms(Function);
    Parms.Value<FString>(0) = FString(std::u16string(static_cast<size_t>(State.range(0)), u's'));
    for (auto _ : State)
    {
        Class->GetDefaultObject()->ProcessEvent(Function, Parms.GetData());
        benchmark::DoNotOptimize(Parms.GetData());
    }
}
BENCHMARK(BM_ProcessEventWithStringInput)->Arg(8)->Arg(4096);
} // namespace

namespace
{
// Objects leave the object array in constant time: collecting many stays linear.
void BM_CollectGarbage(benchmark::State& State)
{
    EnsureLiveObjects(10);
    for (auto _ : State)
    {
        State.PauseTiming();
        for (int64 Index = 0; Index < State.range(0); ++Index)
        {
            NewObject<UObject>();
        }
        State.ResumeTiming();
        CollectGarbage();
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_CollectGarbage)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
} // namespace
