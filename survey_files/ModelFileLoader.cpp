#include "ModelFileLoader.h"

namespace RenderEngine {

void splitSurfaceFlags(kvr::PagedArray<int16_t>& EdCon, kvr::PagedArray<int16_t>& EdLayers, int32_t NumTri) {
    if (NumTri < 1) return;
    EdLayers.redim(kvr::pageOf(NumTri));
    for (int32_t t = 1; t <= NumTri; ++t) {
        const int16_t f = EdCon.at(t);
        if (f > 0) {
            EdLayers[t] = f;
            EdCon[t] = -1;
        } else {
            EdLayers[t] = 0;
        }
    }
}

}  // namespace RenderEngine
