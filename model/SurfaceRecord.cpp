#include "SurfaceRecord.h"

void setMaterialColour(D3DMATERIAL8& material, int32_t colour, float alpha) {
    const int32_t red = colour % 256;
    const int32_t green = (colour / 256) % 256;
    const int32_t blue = colour / 65536;
    material.Diffuse = D3DCOLORVALUE{float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, alpha};
    material.Ambient = material.Diffuse;
}
