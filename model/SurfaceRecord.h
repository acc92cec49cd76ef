#pragma once
// What a model keeps per surface number (0 to 255): whether it is used and
// shown, its colours, dip, name and material, and its draw plan. Its
// triangles are its block of the model's drawing order (KVRModel::drawOrder).
#include <cstdint>
#include <string>

#include "D3DTypes.h"

struct SurfaceRecord {
    bool used = false;     // at least one drawn triangle carries the number
    bool visible = false;  // draw the surface
    int16_t wireFrameType = 0;  // element 1 only: the model's WireFrameType
    int16_t viewUnderside = 0;  // element 1 only: the model's ViewUnderside (nonzero: no culling)
    int32_t batchCount = 0;
    int32_t lastBatchSize = 0;  // negative for a partial last call of several
    D3DMATERIAL8 material;      // diffuse and ambient from the fill colour, alpha from ModelAlpha
    int32_t triangleCount = 0;
    int32_t fillColour = 0;       // 0x00BBGGRR, the colour the material was made from
    int32_t cutColour = 0;
    int32_t givenFillColour = 0;  // the fill colour as last given
    double dip = 0;
    std::string name;
};

// The material of a fill colour 0x00BBGGRR: diffuse (r, g, b, alpha), ambient
// the same; the blue byte is the colour divided by 65536 with no mask.
void setMaterialColour(D3DMATERIAL8& material, int32_t colour, float alpha);
