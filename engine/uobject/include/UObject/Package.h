#pragma once

#include "UObject/Object.h"

// A package of compiled-in reflection records ("/Script/Name") or the transient package.
class UPackage : public UObject
{
public:
    UPackage(const FString& Name, EPackageFlags Flags);
    EPackageFlags GetPackageFlags() const { return PackageFlags; }

private:
    EPackageFlags PackageFlags;
};

// Where objects live that belong to no package: "/Engine/Transient".
UPackage* GetTransientPackage();
