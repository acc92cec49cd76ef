/*
 * Builds a textured wall along a polyline as pairs of vertices at stations: a bottom on the line
 * and a top raised by the height. BuildPolyLine stores the points and adds one pair at the first
 * point and then the pairs of each segment. finalize sets the normals and copies the vertices into
 * a vertex buffer. setHeight and scaleToNext change the vertices and leave the normals and buffer
 * to the next render3D.
 */
#include "KVRPolyLine.h"

#include <cmath>

#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "DirectXHelperRecords.h"
#include "ProgramColour.h"
#include "FeatureBlendState.h"

namespace {

D3DMATERIAL8 colourMaterial(const D3DCOLORVALUE& c) {
    D3DMATERIAL8 m{};
    m.Diffuse = m.Ambient = D3DCOLORVALUE{c.r, c.g, c.b, 1.0f};
    return m;
}

D3DVECTOR at(const LitVertex& v) { return D3DVECTOR{v.x, v.y, v.z}; }

}  // namespace

void KVRPolyLine::BuildPolyLine(std::shared_ptr<Direct3DDevice8> d3ddev, std::shared_ptr<Direct3DTexture8> tex,
                                int32_t Colour, const kvr::PagedArray<std::string>*, const std::vector<double>& X,
                                const std::vector<double>& Y, const std::vector<double>& z, float Height,
                                int32_t numPts, bool ScaledtoNext) {
    scaleToNext_ = ScaledtoNext;
    material_ = colourMaterial(programColourValue(Colour));
    device_ = std::move(d3ddev);
    height_ = Height;
    texture = std::move(tex);
    vertices_.clear();
    const int32_t n = std::max(numPts, 0);
    vertices_.reserve(size_t(2) * size_t(n));
    points_.assign(size_t(n), D3DVECTOR{});
    // X, Y and z are read from index 1 to numPts, so each needs numPts + 1 elements; at throws
    // otherwise.
    for (int32_t i = 1; i <= n; ++i)
        points_[size_t(i) - 1] = D3DVECTOR{float(X.at(size_t(i))), float(Y.at(size_t(i))), float(z.at(size_t(i)))};
    if (n >= 1) addVertexPair(points_[0], height_);
    for (int32_t i = 2; i <= n; ++i) addSegment(points_[size_t(i) - 2], points_[size_t(i) - 1], height_);
    vertices_.shrink_to_fit();
    numPoints_ = n;
    finalize();
}

void KVRPolyLine::addVertexPair(const D3DVECTOR& p, float height) {
    // u alternates per pair (0 at size 0, 1 at size 2, 0 at size 4), so the picture spans each
    // step between stations, mirrored every other step.
    const float u = vertices_.size() % 4 == 0 ? 0.0f : 1.0f;
    vertices_.push_back(DirectXHelper::makeVertex(p.x, p.y, p.z, 0, 0, 0, u, 1));
    vertices_.push_back(DirectXHelper::makeVertex(p.x, p.y, p.z + height, 0, 0, 0, u, 0));
}

void KVRPolyLine::addSegment(const D3DVECTOR& p1, const D3DVECTOR& p2, float height) {
    const D3DVECTOR d{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A repeated point adds no station.
    if (length == 0) return;
    int n = 1;
    if (height_ > 0 && !scaleToNext_) {
        // Pieces are about as long as the wall is high: length 10 at height 4 gives 2.5, which
        // rounds to 2, so the segment gets two pieces of 5.
        n = int(std::nearbyint(double(length) / double(height_)));  // halves to even
        if (n == 0) n = 1;
    }
    // Each step is 1/n of the segment, so the last pair lands on p2, up to float rounding.
    const float scale = length / float(n) / length;
    const D3DVECTOR step{d.x * scale, d.y * scale, d.z * scale};
    D3DVECTOR p = p1;
    for (int k = 1; k <= n; ++k) {
        p = D3DVECTOR{p.x + step.x, p.y + step.y, p.z + step.z};
        addVertexPair(p, height);
    }
}

void KVRPolyLine::calcNormals() {
    const size_t used = vertices_.size();
    if (used < 3) return;
    D3DVECTOR n{};
    // Each station's pair takes the normal of the face running to the next station; the last pair
    // has no next station and reuses the normal before it.
    for (size_t s = 0; s + 2 < used; s += 2) {
        n = DirectXHelper::calcNormal(at(vertices_[s]), at(vertices_[s + 1]), at(vertices_[s + 2]));
        for (size_t k = s; k < s + 2; ++k) vertices_[k].nx = n.x, vertices_[k].ny = n.y, vertices_[k].nz = n.z;
    }
    for (size_t k = used - 2; k < used; ++k) vertices_[k].nx = n.x, vertices_[k].ny = n.y, vertices_[k].nz = n.z;
}

void KVRPolyLine::createVertexBuffer() {
    buffer_.reset();
    if (!device_ || vertices_.empty()) return;
    const auto bytes = uint32_t(vertices_.size() * sizeof(LitVertex));
    buffer_ = device_->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
    buffer_->SetData(0, bytes, 0, vertices_.data());
}

void KVRPolyLine::finalize() {
    calcNormals();
    createVertexBuffer();
    ready_ = true;
}

void KVRPolyLine::render3D() {
    if (!texture || !renderp3D || !device_) return;
    if (!ready_) finalize();
    Direct3DDevice8& d = *device_;
    FeatureBlendState blended(d);
    d.SetTexture(0, texture);
    d.SetStreamSource(0, buffer_, sizeof(LitVertex));
    // n stations give 2n vertices and 2n - 2 triangles; for example, 3 stations give 6 vertices
    // and 4 triangles.
    if (vertices_.size() > 2) d.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, uint32_t(vertices_.size() - 2));
}

void KVRPolyLine::render2D() {
    if (!renderp2D || !device_) return;
    Direct3DDevice8& d = *device_;
    const D3DMATERIAL8 saved = d.GetMaterial();
    // This draws from memory, not from the buffer, so it needs no finalize; with n stations it
    // draws n - 1 lines through the bottom vertices.
    d.SetMaterial(material_);
    // The bottom vertex of every station: every other vertex.
    if (vertices_.size() > 2)
        d.DrawPrimitiveUP(D3DPT_LINESTRIP, uint32_t((vertices_.size() - 2) / 2), vertices_.data(),
                          2 * sizeof(LitVertex));
    d.SetMaterial(saved);
}

void KVRPolyLine::renderLine() {
    render2D();
    render3D();
}

void KVRPolyLine::killMe() {
    buffer_.reset();
    device_.reset();
    texture.reset();
    vertices_.clear();
}

D3DVECTOR KVRPolyLine::start() const { return vertices_.empty() ? D3DVECTOR{} : at(vertices_.front()); }
D3DVECTOR KVRPolyLine::finish() const {
    return vertices_.size() < 2 ? D3DVECTOR{} : at(vertices_[vertices_.size() - 2]);
}
// Index counts from 1, so 0 or an index past the end makes at throw.
D3DVECTOR KVRPolyLine::GetPoint(int32_t Index) const { return points_.at(size_t(Index) - 1); }

void KVRPolyLine::setHeight(float h) {
    // Only the top vertices, at odd indices, move: going from height 2 to 5 raises each by 3, and
    // the station count stays as it was.
    for (size_t k = 1; k < vertices_.size(); k += 2) vertices_[k].z += h - height_;
    ready_ = false;
    height_ = h;
}

void KVRPolyLine::scaleToNext(bool b) {
    if (numPoints_ < 2 || b == scaleToNext_) return;
    scaleToNext_ = b;
    vertices_.clear();
    if (b) {
        // This places one station at each point, repeated points included, with no subdivision.
        for (const auto& p : points_) addVertexPair(p, height_);
    } else {
        addVertexPair(points_[0], height_);
        for (size_t i = 1; i < points_.size(); ++i) addSegment(points_[i - 1], points_[i], height_);
    }
    ready_ = false;
}
