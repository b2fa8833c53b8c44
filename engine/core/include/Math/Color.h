#pragma once

#include "CoreTypes.h"

// 8-bit colour.
struct FColor
{
    uint8 R = 0;
    uint8 G = 0;
    uint8 B = 0;
    uint8 A = 0;

    FColor() = default;
    FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : R(InR), G(InG), B(InB), A(InA) {}
    bool operator==(const FColor&) const = default;
};

// Linear-space colour of four floats, nominally 0 to 1.
struct FLinearColor
{
    float R = 0.f;
    float G = 0.f;
    float B = 0.f;
    float A = 0.f;

    FLinearColor() = default;
    FLinearColor(float InR, float InG, float InB, float InA = 1.f) : R(InR), G(InG), B(InB), A(InA) {}

    // Each channel clamped to 0..1. With bSRGB, red, green and blue go through the sRGB transfer
    // function (12.92 x up to 0.0031308, else 1.055 x^(1/2.4) - 0.055); alpha never does. Then x 255,
    // rounded to nearest.
    FColor ToFColor(bool bSRGB) const;
    bool operator==(const FLinearColor&) const = default;
};
