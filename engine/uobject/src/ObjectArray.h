#pragma once

#include "UObject/Object.h"

#include <vector>

// Every live object by index, with a serial number per slot so that weak references notice when a
// slot is reused. Game-thread only, like the rest of the object system.
class FUObjectArray
{
public:
    struct FItem
    {
        UObject* Object = nullptr;
        int32 SerialNumber = 0;
        bool bRooted = false;
        bool bGarbage = false;
    };

    static FUObjectArray& Get();

    int32 Add(UObject* Object);
    void Remove(int32 Index);
    FItem* GetItem(int32 Index);
    int32 Num() const { return static_cast<int32>(Items.size()); }
    // Objects in creation order.
    const std::vector<int32>& GetCreationOrder() const { return CreationOrder; }

    static void SetName(UObject* Object, FString Name) { Object->NamePrivate = std::move(Name); }

private:
    std::vector<FItem> Items;
    std::vector<int32> FreeIndices;
    std::vector<int32> CreationOrder;
    int32 NextSerial = 1;
};
