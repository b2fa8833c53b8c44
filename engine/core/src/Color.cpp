/*
 * Turns a linear float colour into four bytes, clamping each channel to 0..1, optionally applying
 * the sRGB curve, then scaling to 0..255.
 */
#include "Math/Color.h"

#include <cmath>

namespace
{
// NaN clamps to 0 so that every input gives a defined byte.
double Clamp01(float Value)
{
    if (!(Value > 0.f))
    {
        return 0.0;
    }
    return Value < 1.f ? static_cast<double>(Value) : 1.0;
}

double LinearToSrgb(double Value)
{
    return Value <= 0.0031308 ? Value * 12.92 : 1.055 * std::pow(Value, 1.0 / 2.4) - 0.055;
}

uint8 ToByte(double Unit)
{
    // Adding a half before the floor rounds to nearest: 0.5 becomes 127.5 + 0.5, so 128.
    return static_cast<uint8>(std::floor(Unit * 255.0 + 0.5));
}
} // namespace

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    const double Red = Clamp01(R);
    const double Green = Clamp01(G);
    const double Blue = Clamp01(B);
    if (bSRGB)
    {
        // Alpha stays linear even when the colour channels are encoded.
        return FColor(ToByte(LinearToSrgb(Red)), ToByte(LinearToSrgb(Green)), ToByte(LinearToSrgb(Blue)),
                      ToByte(Clamp01(A)));
    }
    return FColor(ToByte(Red), ToByte(Green), ToByte(Blue), ToByte(Clamp01(A)));
}
