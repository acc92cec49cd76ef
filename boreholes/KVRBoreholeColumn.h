#pragma once
// One borehole drawn in a model's 3D view: a vertical column of open prism
// walls, one per layer, stacked down from the top of the borehole, each in its
// material's colour. The layers and the total depth are set before the first
// draw, which builds one vertex buffer per layer; later draws reuse them.
#include <cstdint>
#include <memory>
#include <vector>

#include "D3DTypes.h"
#include "ModelServices.h"

class Direct3DVertexBuffer8;

class KVRBoreholeColumn final : public KVRBorehole {
public:
    // faces: side faces of every prism (8 for a borehole, 4 for a trial pit);
    // radius: from the axis to the edges.
    void Init(int16_t faces, float radius);
    // Appends a layer whose top lies `top` below the borehole's top, in a
    // 0x00BBGGRR colour.
    void addLayer(float top, int32_t colour);

    float X() const { return position_.x; }
    float Y() const { return position_.y; }
    float z() const { return position_.z; }
    void setX(float v) { position_.x = v; }
    void setY(float v) { position_.y = v; }
    void setZ(float v) { position_.z = v; }
    D3DVECTOR position() const { return position_; }
    void setPosition(const D3DVECTOR& p) { position_ = p; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }

    // Draws the layers (building their buffers first) and puts the device's
    // material back as it was. Nothing is drawn without layers.
    void render(Direct3DDevice8& device) override;
    void renderLayers(Direct3DDevice8& device);
    void setupBuffers(Direct3DDevice8& device);
    void finalize(Direct3DDevice8& device);

    // Element k of the depth list: the top of layer k + 1; element numLayers
    // is the total depth once drawn (0 before).
    float depths(int16_t layer) const { return depthList_.at(size_t(layer)); }
    int16_t numLayers() const { return int16_t(materials_.size()); }
    int16_t faces() const { return faces_; }
    float radius() const { return radius_; }
    const D3DMATERIAL8& layerMaterial(int16_t layer) const { return materials_.at(size_t(layer - 1)); }

private:
    float depth_ = 0;
    std::vector<float> depthList_ = std::vector<float>(1, 0.0f);
    std::vector<D3DMATERIAL8> materials_;
    std::vector<std::shared_ptr<Direct3DVertexBuffer8>> buffers_;
    int16_t faces_ = 8;
    float radius_ = 1.0f;
    bool finalized_ = false;
    D3DVECTOR position_{};
};
