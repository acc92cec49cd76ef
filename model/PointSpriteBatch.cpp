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

void PointSpriteBatch::join(std::vector<LitVertex>& strip, const std::vector<LitVertex>& sprite) {
    if (sprite.empty()) return;
    if (!strip.empty()) {
        const LitVertex last = strip.back();
        strip.push_back(last);
        strip.push_back(sprite.front());
    }
    strip.insert(strip.end(), sprite.begin(), sprite.end());
}

void PointSpriteBatch::build(const std::vector<KVRPointFeature*>& queued, size_t maxTriangles, Kept::Flush& f) {
    f.strip.clear();
    f.draws.clear();
    size_t start = 0;  // of the strip being joined
    // Ends the strip being joined: drawn when it makes a triangle.
    const auto close = [&](const std::shared_ptr<Direct3DTexture8>& texture) {
        if (f.strip.size() - start >= 3)
            f.draws.push_back({texture, start, f.strip.size() - start});
        else
            f.strip.resize(start);
        start = f.strip.size();
    };
    size_t k = 0;
    while (k < queued.size()) {
        const auto texture = queued[k]->texture;
        for (; k < queued.size() && queued[k]->texture == texture; ++k) {
            const std::vector<LitVertex>& v = queued[k]->vertices();
            if (v.size() < 3) continue;
            // Joining costs two vertices (four degenerate triangles).
            const size_t joined = f.strip.size() - start;
            if (joined > 0 && joined + 2 + v.size() - 2 > maxTriangles) close(texture);
            if (f.strip.size() > start) {
                const LitVertex last = f.strip.back();
                f.strip.push_back(last);
                f.strip.push_back(v.front());
            }
            f.strip.insert(f.strip.end(), v.begin(), v.end());
        }
        close(texture);
    }
}

void PointSpriteBatch::flush(Direct3DDevice8& device) {
    std::vector<KVRPointFeature*> queued;
    queued.swap(queued_);  // empty even when a draw fails
    if (queued.empty()) return;
    const auto maxTriangles = size_t(std::max<int32_t>(kvr::MaxPrimitivesPerCall, 16));
    if (kept_.flushes.size() <= flushes_) kept_.flushes.resize(flushes_ + 1);
    Kept::Flush& f = kept_.flushes[flushes_++];
    std::vector<Kept::Key> keys;
    keys.reserve(queued.size());
    for (KVRPointFeature* s : queued) {
        if (!s->finalized()) s->finalize();
        keys.push_back({s, s->revision(), s->texture.get()});
    }
    if (keys != f.keys || maxTriangles != f.maxTriangles) {
        f.keys.clear();  // not kept should the build fail
        build(queued, maxTriangles, f);
        f.keys = std::move(keys);
        f.maxTriangles = maxTriangles;
    }
    size_t d = 0;
    while (d < f.draws.size()) {
        const auto texture = f.draws[d].texture;
        FeatureBlendState blended(device);
        device.SetTexture(0, texture);
        for (; d < f.draws.size() && f.draws[d].texture == texture; ++d)
            device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, uint32_t(f.draws[d].count - 2), f.strip.data() + f.draws[d].first,
                                   sizeof(LitVertex));
    }
}
