#include "KVRPointFeature2D.h"

#include <algorithm>

#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "DirectXHelperRecords.h"
#include "ProgramColour.h"

namespace {

// How much nearer the eye the strokes are drawn, as a share of the depth
// range: the depth of about 1.5 pixels' width of ground at the outline's
// distance z, which a stroke across a slope of up to 1 in 1 needs. Depth
// (near plane 1) changes by 1/z² a unit of distance, and a pixel spans
// 2·z·tan(fov/2)/height units, so the share is 1.5·2·tan(fov/2)/(z·height).
float outlineDepthBias(const Direct3DDevice8& d, const D3DVECTOR& at, const D3DVIEWPORT8& viewport) {
    const D3DVECTOR v = D3DXVec3TransformCoord(D3DXVec3TransformCoord(at, d.GetTransform(D3DTS_WORLD)),
                                               d.GetTransform(D3DTS_VIEW));
    const D3DMATRIX projection = d.GetTransform(D3DTS_PROJECTION);
    if (!(v.z > 1) || projection.m[1][1] == 0 || viewport.Height == 0) return 1e-5f;
    const float share = 1.5f * 2.0f / (projection.m[1][1] * v.z * float(viewport.Height));
    return std::clamp(share, 1e-7f, 1e-3f);
}

}  // namespace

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
        // The strokes lie on the ground: drawn a few depth steps nearer the
        // eye than they are, so that the ground's own triangles do not hide
        // them in part (a circle would show as broken arcs).
        const D3DVIEWPORT8 kept = device_->GetViewport();
        D3DVIEWPORT8 nearer = kept;
        const D3DVECTOR at{points_[0].x, points_[0].y, points_[0].z};
        nearer.MaxZ = kept.MaxZ - outlineDepthBias(*device_, at, kept) * (kept.MaxZ - kept.MinZ);
        device_->SetViewport(nearer);
        struct PutBack {
            Direct3DDevice8& device;
            D3DVIEWPORT8 viewport;
            ~PutBack() {
                try {
                    device.SetViewport(viewport);
                } catch (const std::exception&) {
                }
            }
        } putBack{*device_, kept};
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
