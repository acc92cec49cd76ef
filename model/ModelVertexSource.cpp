#include "ModelVertexSource.h"

#include <algorithm>
#include <cmath>

#include "D3DXMath.h"

ModelVertexSource::ModelVertexSource(const std::vector<int32_t>& order, const kvr::PagedArray3<int32_t>& triangles,
                                     const kvr::PagedArray<double>& x, const kvr::PagedArray<double>& y,
                                     const kvr::PagedArray<double>& z, int32_t pointCount, const SurveyVector& centre,
                                     bool pointsOnly, int64_t vertexCount)
    : order_(order), triangles_(triangles), x_(x), y_(y), z_(z), pointCount_(std::max(pointCount, 0)),
      centre_(centre), pointsOnly_(pointsOnly), vertexCount_(std::max<int64_t>(vertexCount, 0)) {
    // Never more triangles than the vertex data hold.
    drawn_ = pointsOnly_ ? 0 : std::min(int64_t(order_.size()), vertexCount_ / 3);
}

void ModelVertexSource::makeTriangle(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& c, LitVertex out[3]) {
    // The flat normal, unit (B - A) x (C - A), as DirectXHelper::calcNormal makes it.
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    D3DVECTOR n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = length == 0 ? D3DVECTOR{0, 0, 0} : D3DVECTOR{n.x / length, n.y / length, n.z / length};
    // Ground faces up whichever way round its corners are listed (files
    // list them either way): the light from above then shades every
    // triangle by its own slope, not by the order of its corners.
    if (n.z < 0) n = D3DVECTOR{-n.x, -n.y, -n.z};
    // The triangle's own extent in x and in z spans 0 to 1 of the picture.
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minZ = std::min({a.z, b.z, c.z}), maxZ = std::max({a.z, b.z, c.z});
    const float wx = std::fabs(minX - maxX), wz = std::fabs(minZ - maxZ);
    const D3DVECTOR* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const D3DVECTOR& v = *corners[i];
        float u = v.x - minX;
        if (u != 0) u = std::fabs(u / wx);
        float t = v.z - minZ;
        if (t != 0) t = std::fabs(t / wz);
        out[i] = LitVertex{v.x, v.y, v.z, n.x, n.y, n.z, u, t};
    }
}

LitVertex ModelVertexSource::makePoint(const D3DVECTOR& pos) {
    // The normal points away from the centre; a point at the centre faces up.
    D3DVECTOR normal = D3DXVec3Normalize(pos);
    if (normal.x == 0 && normal.y == 0 && normal.z == 0) normal = D3DVECTOR{0, 0, 1};
    return LitVertex{pos.x, pos.y, pos.z, normal.x, normal.y, normal.z, 0, 0};
}

D3DVECTOR ModelVertexSource::at(int32_t point) const {
    return ModelFrame::toModel(centre_, x_[point], y_[point], z_[point]);
}

bool ModelVertexSource::corners(int64_t t, int32_t out[3]) const {
    if (t < 0 || t >= drawn_) return false;
    drawnCorners(triangles_, order_[size_t(t)], out);
    return true;
}

int32_t ModelVertexSource::pointOf(int64_t v) const {
    if (v < 0 || v >= vertexCount_) return 0;
    if (pointsOnly_) return v < pointCount_ ? int32_t(v + 1) : 0;
    int32_t q[3];
    return corners(v / 3, q) ? q[v % 3] : 0;
}

void ModelVertexSource::positions(int64_t t, D3DVECTOR out[3]) const {
    if (pointsOnly_) {
        for (int c = 0; c < 3; ++c) {
            const int32_t q = pointOf(3 * t + c);
            out[c] = q > 0 ? at(q) : D3DVECTOR{0, 0, 0};
        }
        return;
    }
    int32_t q[3];
    if (!corners(t, q)) {
        out[0] = out[1] = out[2] = D3DVECTOR{0, 0, 0};
        return;
    }
    for (int c = 0; c < 3; ++c) out[c] = at(q[c]);
}

void ModelVertexSource::prefetchPositions(int64_t t) const {
    int32_t q[3];
    if (pointsOnly_ || !corners(t, q)) return;
    for (const int32_t p : q) {
        if (p < 1 || p > pointCount_) continue;
        __builtin_prefetch(&x_[p]);
        __builtin_prefetch(&y_[p]);
        __builtin_prefetch(&z_[p]);
    }
}

void ModelVertexSource::triangle(int64_t t, LitVertex out[3]) const {
    if (pointsOnly_) {
        for (int c = 0; c < 3; ++c) {
            const int32_t q = pointOf(3 * t + c);
            out[c] = q > 0 ? makePoint(at(q)) : LitVertex{};
        }
        return;
    }
    if (t < 0 || t >= drawn_) {
        out[0] = out[1] = out[2] = LitVertex{};
        return;
    }
    D3DVECTOR p[3];
    positions(t, p);
    makeTriangle(p[0], p[1], p[2], out);
}

void ModelVertexSource::range(int64_t first, int64_t count, LitVertex* out) const {
    LitVertex tri[3];
    int64_t made = -1;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t v = first + i;
        if (pointsOnly_) {
            const int32_t q = pointOf(v);
            out[i] = q > 0 ? makePoint(at(q)) : LitVertex{};
            continue;
        }
        if (v < 0 || v >= vertexCount_ || v / 3 >= drawn_) {
            out[i] = LitVertex{};
            continue;
        }
        if (v / 3 != made) {
            made = v / 3;
            triangle(made, tri);
        }
        out[i] = tri[v % 3];
    }
}
