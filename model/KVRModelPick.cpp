// Picking: the point of a model's drawn triangles under a pixel, the plan
// point-in-triangle test it uses, the triangle it keeps, and the ray and
// triangle test of the class.
#include <cmath>

#include "D3DXMath.h"
#include "DTM_TRIANGLE.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "KVRModel.h"
#include "ModelPickIndex.h"
#include "geomcalc.h"

namespace {

// Within the smallest and largest of the three corners on every axis, bounds
// included, in single precision.
bool inBox(const D3DVECTOR& h, const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c) {
    auto within = [](float v, float p, float q, float r) {
        return v >= std::min({p, q, r}) && v <= std::max({p, q, r});
    };
    return within(h.x, a.x, b.x, c.x) && within(h.y, a.y, b.y, c.y) && within(h.z, a.z, b.z, c.z);
}

}  // namespace

const ModelPickIndex& KVRModel::pickIndex() {
    // Every three vertices from the first, while the third is within the data
    // (the last vertex is the unused one after vertexCount).
    const int32_t triangles = vertexCount_ >= 2 ? (vertexCount_ + 1) / 3 : 0;
    if (!pickIndex_ || pickIndex_->triangleCount() != triangles) {
        const ModelVertexSource source = vertexSource();
        pickIndex_ = std::make_shared<ModelPickIndex>(
            [&source](int32_t t, D3DVECTOR out[3]) { source.positions(t, out); }, triangles);
    }
    return *pickIndex_;
}

D3DVECTOR KVRModel::PickPoint(const D3DMATRIX& m_matrix, const D3DMATRIX& transMatrix, float X, float Y,
                              int32_t& triangle, int32_t& originalTriangle, bool UseRotationMatrix,
                              bool showSelectedTri, bool showCursorPos, double& Distance) {
    (void)showCursorPos;
    D3DVECTOR result{};
    if (!built_ || !device_ || vertexCount_ < 2 || !vertexDataMade_) return result;

    const D3DMATRIX world = device_->GetTransform(D3DTS_WORLD);
    const D3DMATRIX view = device_->GetTransform(D3DTS_VIEW);
    const D3DMATRIX projection = device_->GetTransform(D3DTS_PROJECTION);
    const D3DVIEWPORT8 viewport = device_->GetViewport();
    const D3DMATRIX pickWorld =
        UseRotationMatrix ? D3DXMatrixMultiply(m_matrix, D3DXMatrixMultiply(transMatrix, world)) : world;

    // A line that cannot be made (a transform that cannot be inverted) meets nothing.
    const auto nearPoint = D3DXVec3Unproject(D3DVECTOR{X, Y, 0}, viewport, projection, view, pickWorld);
    const auto farPoint = D3DXVec3Unproject(D3DVECTOR{X, Y, 1}, viewport, projection, view, pickWorld);
    if (!nearPoint || !farPoint) return result;
    const D3DVECTOR nearP = *nearPoint, farP = *farPoint;

    // Only the triangles the line can reach are tested, in buffer order, so
    // the answer is the one a pass over every triangle gives.
    thread_local std::vector<int32_t> candidates;
    pickIndex().candidates(nearP, D3DXVec3Subtract(farP, nearP), candidates);

    const ModelVertexSource source = vertexSource();
    double best = 0;  // 0: no hit yet
    for (const int32_t t : candidates) {
        D3DVECTOR corner[3];
        source.positions(t, corner);
        const D3DVECTOR a = corner[0], b = corner[1], c = corner[2];
        const auto hit = D3DXPlaneIntersectLine(D3DXPlaneFromPoints(a, b, c), nearP, farP);
        if (!hit) continue;
        if (!inBox(*hit, a, b, c)) continue;
        if (!pointInTriangle(*hit, a, b, c)) continue;
        const double d = geomcalc::FN3DDISTANCE(nearP.x, nearP.y, nearP.z, hit->x, hit->y, hit->z);
        if (best == 0 || d < best) {
            best = d;
            result = *hit;
            triangle = t + 1;
            Distance = d;
            DTM_TRIANGLE::findTri2(centre_.x - double(hit->x), double(hit->y) + centre_.y, pointX_, pointY_,
                                   triangleVertices_, triangleNeighbours_, triangleCount_, originalTriangle);
            if (showSelectedTri) setSelectedTri(a, b, c);
        }
    }
    return result;
}

bool KVRModel::pointInTriangle(const D3DVECTOR& h, const D3DVECTOR& a, const D3DVECTOR& b,
                               const D3DVECTOR& c) const {
    using geomcalc::FNONLINE3;
    const int s = FNONLINE3(a.x, a.y, b.x, b.y, h.x, h.y, 0.001) + FNONLINE3(b.x, b.y, c.x, c.y, h.x, h.y, 0.001) +
                  FNONLINE3(c.x, c.y, a.x, a.y, h.x, h.y, 0.001);
    return s == 3 || s == -3;
}

void KVRModel::sizeSelectedTri() { selectedTriVertices_.assign(5, LitVertex{}); }

void KVRModel::setSelectedTri(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c) {
    sizeSelectedTri();
    const D3DVECTOR n = DirectXHelper::calcNormal(a, b, c);
    const D3DVECTOR corners[3] = {a, b, c};
    for (size_t k = 0; k < 3; ++k)
        selectedTriVertices_[k] = LitVertex{corners[k].x, corners[k].y, corners[k].z, n.x, n.y, n.z, 0, 0};
    const uint32_t bytes = 3 * sizeof(LitVertex);
    selectedTriBuffer_ = device_->CreateVertexBuffer(bytes, 0, LitVertexFVF, D3DPOOL_MANAGED);
    selectedTriBuffer_->SetData(0, bytes, 0, selectedTriVertices_.data());
}

bool KVRModel::IntersectTriangle(const D3DVECTOR& v0, const D3DVECTOR& v1, const D3DVECTOR& v2,
                                 const D3DVECTOR& vDir, const D3DVECTOR& vOrig, float& T, float& U, float& v) {
    const D3DVECTOR e1 = D3DXVec3Subtract(v1, v0), e2 = D3DXVec3Subtract(v2, v0);
    const D3DVECTOR p = D3DXVec3Cross(vDir, e2);
    const float det = D3DXVec3Dot(e1, p);
    if (det < 0.0001f) return false;
    const D3DVECTOR t0 = D3DXVec3Subtract(vOrig, v0);
    U = D3DXVec3Dot(t0, p);
    if (U < 0 || U > det) return false;
    const D3DVECTOR q = D3DXVec3Cross(t0, e1);
    v = D3DXVec3Dot(vDir, q);
    if (v < 0 || U + v > det) return false;
    T = D3DXVec3Dot(e2, q) / det;
    U = U / det;
    v = v / det;
    return T != 0;
}
