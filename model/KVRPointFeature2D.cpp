#include "KVRPointFeature2D.h"

#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "DirectXHelperRecords.h"
#include "ProgramColour.h"

void KVRPointFeature2D::InitFeature(std::shared_ptr<Direct3DDevice8> d3ddev) {
    device_ = std::move(d3ddev);
    points_.clear();
    points_.reserve(101);
    buffer_.reset();
}

void KVRPointFeature2D::AddPointToFeature(float X, float Y, float z) {
    points_.push_back(DirectXHelper::makeVertex(X, Y, z, 0, 0, 0, 0, 0));
}

void KVRPointFeature2D::FinalizeFeature(int32_t Colour) {
    const D3DCOLORVALUE c = programColourValue(Colour);
    material_ = D3DMATERIAL8{};
    material_.Diffuse = material_.Ambient = D3DCOLORVALUE{c.r, c.g, c.b, 1.0f};
    buffer_.reset();
    if (!device_ || points_.empty()) return;
    const auto bytes = uint32_t(points_.size() * sizeof(LitVertex));
    buffer_ = device_->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
    buffer_->SetData(0, bytes, 0, points_.data());
}

void KVRPointFeature2D::renderFeature() {
    // Without its buffer (never finalized, or a failed step) the outline draws nothing.
    if (points_.size() < 2 || !buffer_ || !device_) return;
    try {
        device_->SetMaterial(material_);
        device_->SetStreamSource(0, buffer_, sizeof(LitVertex));
        for (size_t i = 0; i + 1 < points_.size(); i += 2) device_->DrawPrimitive(D3DPT_LINESTRIP, uint32_t(i), 1);
    } catch (const std::exception&) {
        // An outline that cannot be drawn is left out of this frame.
    }
}

void KVRPointFeature2D::killMe() {
    buffer_.reset();
    device_.reset();
    points_.clear();
}
