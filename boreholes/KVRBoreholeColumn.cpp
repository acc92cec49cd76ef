/*
 * Builds and draws one borehole as stacked prisms. addLayer collects layer tops and colours. The
 * first render sets the last bottom to the total depth, creates one vertex buffer per layer, then
 * draws each buffer in its layer's material.
 */
#include "KVRBoreholeColumn.h"

#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "mxtDXutils.h"

void KVRBoreholeColumn::Init(int16_t faces, float radius) {
    faces_ = faces;
    radius_ = radius;
}

void KVRBoreholeColumn::addLayer(float top, int32_t colour) {
    // The list always ends with a placeholder for the bottom of the last layer; the new top
    // overwrites it and a fresh placeholder follows, so tops 0, 2 and 5 give 0, 2, 5, 0.
    depthList_.back() = top;
    depthList_.push_back(0.0f);
    const auto c = uint32_t(colour);
    // Each byte of the 0x00BBGGRR colour is scaled to the range 0 to 1, so 0x0000FF gives red 1
    // and green and blue 0.
    const float r = float(c % 256) / 255.0f, g = float((c / 256) % 256) / 255.0f, b = float((c / 65536) % 256) / 255.0f;
    D3DMATERIAL8 m{};
    m.Diffuse = {r, g, b, 1.0f};
    m.Ambient = {r, g, b, 1.0f};
    materials_.push_back(m);
}

void KVRBoreholeColumn::render(Direct3DDevice8& device) {
    if (materials_.empty()) return;
    if (!finalized_) finalize(device);
    const D3DMATERIAL8 saved = device.GetMaterial();
    renderLayers(device);
    device.SetMaterial(saved);
}

void KVRBoreholeColumn::renderLayers(Direct3DDevice8& device) {
    for (size_t k = 0; k < buffers_.size(); ++k) {
        device.SetMaterial(materials_[k]);
        device.SetStreamSource(0, buffers_[k], sizeof(LitVertex));
        // A strip around faces_ sides is drawn as 2 * faces_ triangles.
        device.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, uint32_t(2 * faces_));
    }
}

void KVRBoreholeColumn::setupBuffers(Direct3DDevice8& device) {
    buffers_.clear();
    for (size_t k = 1; k <= materials_.size(); ++k) {
        // Layer k starts depthList_[k-1] below the column's top z and is as tall as the gap to the
        // next entry.
        const D3DVECTOR centre{position_.x, position_.y, position_.z - depthList_[k - 1]};
        const auto vertices =
            mxtDXutils::buildCylinderVertices(centre, radius_, depthList_[k] - depthList_[k - 1], faces_);
        const auto bytes = uint32_t(vertices.size() * sizeof(LitVertex));
        auto buffer = device.CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_DEFAULT);
        buffer->SetData(0, bytes, 0, vertices.data());
        buffers_.push_back(std::move(buffer));
    }
}

void KVRBoreholeColumn::finalize(Direct3DDevice8& device) {
    // Once finalized_ is set, later changes to the depth or the layers do not rebuild the buffers.
    depthList_.back() = depth_;
    setupBuffers(device);
    finalized_ = true;
}
