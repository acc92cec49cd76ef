// Picking: the point of a model's drawn triangles under a pixel, the plan
// point-in-triangle test it uses, the triangle it keeps, and the ray and
// triangle test of the class.
#include <cmath>
#include <optional>
#include <vector>

#include "D3DXMath.h"
#include "DTM_TRIANGLE.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "DirectXHelper.h"
#include "KVRModel.h"
#include "ModelPickBvh.h"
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

const ModelPickBvh& KVRModel::pickIndex() {
    // Every three vertices from the first, while the third is within the data
    // (the last vertex is the unused one after vertexCount).
    const int32_t triangles = vertexCount_ >= 2 ? (vertexCount_ + 1) / 3 : 0;
    if (!pickIndex_ || pickIndex_->triangleCount() != triangles) {
        const ModelVertexSource source = vertexSource();
        pickIndex_ = std::make_shared<ModelPickBvh>(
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

    // The hit of triangle t on the line and its distance from the near point:
    // the plane of its corners met by the line, within their box and, in
    // plan, within the triangle.
    const ModelVertexSource source = vertexSource();
    struct TriangleHit {
        D3DVECTOR point, a, b, c;
        double distance;
    };
    // Most triangles the hierarchy hands over are passed by the line: their
    // own box, tested as the hierarchy tests its boxes, rules them out before
    // the plane is made.
    const ModelPickBvh& index = pickIndex();
    ModelPickBvh::Line line;
    const bool hasLine = index.line(nearP, farP, line);
    const auto hitOf = [&](int32_t t) -> std::optional<TriangleHit> {
        D3DVECTOR corner[3];
        source.positions(t, corner);
        if (hasLine && !index.mayHit(line, corner)) return std::nullopt;
        const D3DVECTOR a = corner[0], b = corner[1], c = corner[2];
        const auto hit = D3DXPlaneIntersectLine(D3DXPlaneFromPoints(a, b, c), nearP, farP);
        if (!hit || !inBox(*hit, a, b, c) || !pointInTriangle(*hit, a, b, c)) return std::nullopt;
        return TriangleHit{*hit, a, b, c, geomcalc::FN3DDISTANCE(nearP.x, nearP.y, nearP.z, hit->x, hit->y, hit->z)};
    };

    // The answer is that of a pass over every triangle in buffer order that
    // keeps a hit when none is kept yet (a best distance of 0) or when it is
    // strictly nearer: the nearest hit, the first in buffer order among equal
    // ones. The hierarchy finds it looking at the triangles near the line
    // only. A hit at the near point itself (distance 0) does not count as
    // kept in that pass; where one is found the pass itself is made over the
    // triangles the line can reach.
    bool zeroHit = false;
    std::optional<TriangleHit> best;
    int32_t bestTriangle = 0;
    const auto found = index.nearest(nearP, farP, [&](int32_t t) -> std::optional<double> {
        auto h = hitOf(t);
        if (!h) return std::nullopt;
        zeroHit = zeroHit || h->distance == 0;
        return h->distance;
    }, [&source](int32_t t) { source.prefetchPositions(t); });
    if (zeroHit) {
        thread_local std::vector<int32_t> candidates;
        index.candidates(nearP, farP, candidates);
        double kept = 0;  // 0: no hit yet
        for (const int32_t t : candidates) {
            auto h = hitOf(t);
            if (h && (kept == 0 || h->distance < kept)) {
                kept = h->distance;
                best = h;
                bestTriangle = t;
            }
        }
    } else if (found) {
        best = hitOf(found->triangle);
        bestTriangle = found->triangle;
    }
    if (!best) return result;
    result = best->point;
    triangle = bestTriangle + 1;
    Distance = best->distance;
    // The model triangle under the hit, found by a walk from the triangle
    // given or, with none given, from one near the hit (a walk from the last
    // triangle would cross a model of millions).
    const double easting = centre_.x - double(result.x), northing = double(result.y) + centre_.y;
    if (originalTriangle == 0) {
        const int32_t near = levelStart_.startFor(easting, northing);
        if (near <= triangleCount_) originalTriangle = near;
    }
    DTM_TRIANGLE::findTri2(easting, northing, pointX_, pointY_, triangleVertices_, triangleNeighbours_,
                           triangleCount_, originalTriangle, &levelStart_.searchGrid());
    if (showSelectedTri) setSelectedTri(best->a, best->b, best->c);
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
