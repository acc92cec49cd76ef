/*
 * Builds and draws the upright sprite of a point feature, and passes outline calls to its
 * KVRPointFeature2D. Each setter only records its value and clears finalized_. The next draw then
 * runs finalize, which builds the local quad or fins, rotates and places them, and sets normals
 * and a fresh revision. render3D draws these vertices from memory as one triangle strip under
 * FeatureBlendState.
 */
#include "KVRPointFeature.h"

#include <numbers>

#include "D3DXMath.h"
#include "Direct3DDevice8.h"
#include "DirectXHelper.h"
#include "DirectXHelperRecords.h"
#include "FeatureBlendState.h"

namespace {
// The last revision given to any sprite's vertices.
uint64_t lastRevision = 0;
}  // namespace

void KVRPointFeature::Init(std::shared_ptr<Direct3DDevice8> device_, std::shared_ptr<Direct3DTexture8> texture_,
                           float width_in, float height_in, float rotation_in, int32_t effect_) {
    resize(width_in, height_in);
    setRotation(rotation_in, false);
    effect = effect_;
    texture = std::move(texture_);
    device = std::move(device_);
    finalized_ = false;
}

void KVRPointFeature::moveto(float x, float y, float z) {
    x_ = x, y_ = y, z_ = z;
    finalized_ = false;
}

void KVRPointFeature::resize(float w, float h) {
    width_ = w == 0 ? 1.0f : w;
    height_ = h == 0 ? 1.0f : h;
    finalized_ = false;
}

void KVRPointFeature::setRotation(float angle, bool inDegrees) {
    // For example, 90 degrees becomes about 1.5708; rotation_ is kept in radians.
    rotation_ = inDegrees ? float(double(angle) * std::numbers::pi / 180.0) : angle;
    finalized_ = false;
}

void KVRPointFeature::setStyle(int32_t s) {
    effect = s;
    finalized_ = false;
}
void KVRPointFeature::setHeight(float h) {
    height_ = h;
    finalized_ = false;
}
void KVRPointFeature::setWidth(float w) {
    width_ = w;
    finalized_ = false;
}

void KVRPointFeature::buildQuad() {
    // w is half the width, so the picture is centred on the point along x and stands from z 0 up
    // to the height; the four vertices in strip order make two triangles.
    const float w = width_ / 2, h = height_;
    vertices_ = {DirectXHelper::makeVertex(-w, 0, h, 0, 0, 0, 0, 0), DirectXHelper::makeVertex(w, 0, h, 0, 0, 0, 1, 0),
                 DirectXHelper::makeVertex(-w, 0, 0, 0, 0, 0, 0, 1), DirectXHelper::makeVertex(w, 0, 0, 0, 0, 0, 1, 1)};
}

void KVRPointFeature::buildCrossedQuads() {
    const float w = width_ / 2, h = height_;
    // Four fins about the vertical axis: top centre, top outer, bottom outer, bottom centre.
    const float outer[4][2] = {{-w, 0}, {0, -w}, {w, 0}, {0, w}};
    const float u[4] = {0, 0, 1, 1};
    vertices_.clear();
    // The 16 vertices form one strip of 14 triangles; each triangle bridging two fins shares the
    // centre edge, so it lies within one fin's plane.
    for (int f = 0; f < 4; ++f) {
        vertices_.push_back(DirectXHelper::makeVertex(0, 0, h, 0, 0, 0, 0.5f, 0));
        vertices_.push_back(DirectXHelper::makeVertex(outer[f][0], outer[f][1], h, 0, 0, 0, u[f], 0));
        vertices_.push_back(DirectXHelper::makeVertex(outer[f][0], outer[f][1], 0, 0, 0, 0, u[f], 1));
        vertices_.push_back(DirectXHelper::makeVertex(0, 0, 0, 0, 0, 0, 0.5f, 1));
    }
}

void KVRPointFeature::transformVertices() {
    // The rotation about the vertical comes before the translation, so the sprite turns about its
    // own point and its vertices are stored in the model frame.
    const D3DMATRIX world = D3DXMatrixMultiply(D3DXMatrixRotationZ(rotation_), D3DXMatrixTranslation(x_, y_, z_));
    for (auto& v : vertices_) {
        const D3DVECTOR p = D3DXVec3TransformCoord(D3DVECTOR{v.x, v.y, v.z}, world);
        v.x = p.x, v.y = p.y, v.z = p.z;
    }
}

void KVRPointFeature::calcNormals() {
    auto pos = [this](size_t k) { return D3DVECTOR{vertices_[k].x, vertices_[k].y, vertices_[k].z}; };
    auto give = [this](const D3DVECTOR& n, size_t from) {
        for (size_t k = from; k < from + 4 && k < vertices_.size(); ++k)
            vertices_[k].nx = n.x, vertices_[k].ny = n.y, vertices_[k].nz = n.z;
    };
    const D3DVECTOR a = DirectXHelper::calcNormal(pos(0), pos(1), pos(2));
    give(a, 0);
    // Opposite fins share a plane (fins 0 and 2 in y = 0, fins 1 and 3 in x = 0), so each pair
    // takes the normal computed from its first fin.
    if (vertices_.size() == 16) {
        give(a, 8);
        const D3DVECTOR b = DirectXHelper::calcNormal(pos(4), pos(5), pos(6));
        give(b, 4);
        give(b, 12);
    }
}

void KVRPointFeature::finalize() {
    if (effect == 1)
        buildCrossedQuads();
    else
        buildQuad();
    transformVertices();
    calcNormals();
    finalized_ = true;
    // The file-wide counter makes each new vertex set's revision differ from every earlier one of
    // any sprite.
    revision_ = ++lastRevision;
}

void KVRPointFeature::draw(uint32_t triangles) {
    if (!finalized_) finalize();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, triangles, vertices_.data(), sizeof(LitVertex));
}

void KVRPointFeature::render3D() {
    if (!texture || !renderp || !device) return;
    Direct3DDevice8& d = *device;
    FeatureBlendState blended(d);
    d.SetTexture(0, texture);
    // A strip of n vertices gives n - 2 triangles: 14 for the crossed fins, 2 for the single quad.
    draw(effect == 1 ? 14 : 2);
}

void KVRPointFeature::render2D() {
    if (outline_) outline_->renderFeature();
}

void KVRPointFeature::killMe() {
    device.reset();
    texture.reset();
    vertices_.clear();
    // Clearing the vertices counts as a change too, so they take a new revision.
    revision_ = ++lastRevision;
    if (outline_) outline_->killMe();
}

void KVRPointFeature::FinalizeFeature(int32_t Colour) {
    if (outline_) outline_->FinalizeFeature(Colour);
}

void KVRPointFeature::AddPointToFeature(float X, float Y, float z) {
    if (!outline_) {
        // The outline keeps the device held now, so Init must come first; with no device, its
        // FinalizeFeature makes no buffer.
        outline_ = std::make_unique<KVRPointFeature2D>();
        outline_->InitFeature(device);
    }
    outline_->AddPointToFeature(X, Y, z);
}

double KVRPointFeature::sortIndex(const D3DVECTOR& camPos) const {
    const double dx = double(camPos.x) - x_, dy = double(camPos.y) - y_, dz = double(camPos.z) - z_;
    return dx * dx + dy * dy + dz * dz;
}
