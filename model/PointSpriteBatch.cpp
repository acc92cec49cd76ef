#include "PointSpriteBatch.h"

#include <algorithm>

#include "D3DTypes.h"
#include "Direct3DDevice8.h"
#include "FeatureBlendState.h"
#include "KVRPointFeature.h"
#include "ModelGlobals.h"

bool PointSpriteBatch::accepts(const KVRPointFeature& f, const Direct3DDevice8& device) {
    return f.texture && f.renderp && f.device.get() == &device;
}

void PointSpriteBatch::drawStrip(Direct3DDevice8& device) {
    if (strip_.size() >= 3)
        device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, uint32_t(strip_.size() - 2), strip_.data(), sizeof(LitVertex));
    strip_.clear();
}

void PointSpriteBatch::join(std::vector<LitVertex>& strip, const std::vector<LitVertex>& sprite) {
    if (sprite.empty()) return;
    if (!strip.empty()) {
        const LitVertex last = strip.back();
        strip.push_back(last);
        strip.push_back(sprite.front());
    }
    strip.insert(strip.end(), sprite.begin(), sprite.end());
}

void PointSpriteBatch::flush(Direct3DDevice8& device) {
    std::vector<KVRPointFeature*> queued;
    queued.swap(queued_);  // empty even when a draw fails
    const auto maxTriangles = size_t(std::max<int32_t>(kvr::MaxPrimitivesPerCall, 16));
    size_t k = 0;
    while (k < queued.size()) {
        const auto texture = queued[k]->texture;
        FeatureBlendState blended(device);
        device.SetTexture(0, texture);
        strip_.clear();
        for (; k < queued.size() && queued[k]->texture == texture; ++k) {
            KVRPointFeature& f = *queued[k];
            if (!f.finalized()) f.finalize();
            const std::vector<LitVertex>& v = f.vertices();
            if (v.size() < 3) continue;
            // Joining costs two vertices (four degenerate triangles).
            if (!strip_.empty() && strip_.size() + 2 + v.size() - 2 > maxTriangles) drawStrip(device);
            join(strip_, v);
        }
        drawStrip(device);
    }
}
