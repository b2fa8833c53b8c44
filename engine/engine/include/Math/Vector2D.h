/*
 * A pair of doubles, (0, 0) unless both values are given.
 */
#pragma once

struct FVector2D
{
    double X = 0.0;
    double Y = 0.0;
    FVector2D() = default;
    FVector2D(double InX, double InY) : X(InX), Y(InY) {}
};
