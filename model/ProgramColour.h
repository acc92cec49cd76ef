#pragma once
// The program's colours (feature definitions, surfaces) are 0x00BBGGRR.
#include <cstdint>

#include "D3DBasicTypes.h"

// A program colour 0x00BBGGRR as a colour value, alpha 1.
inline D3DCOLORVALUE programColourValue(int32_t colour) {
    return D3DCOLORVALUE{float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                         float((colour >> 16) & 0xFF) / 255.0f, 1.0f};
}
