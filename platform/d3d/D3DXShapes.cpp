#include "D3DXShapes.h"

#include <cmath>
#include <numbers>

#include "D3DXMath.h"

namespace {
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;

D3DVECTOR posOf(const LitVertex& v) { return {v.x, v.y, v.z}; }
D3DVECTOR normalOf(const LitVertex& v) { return {v.nx, v.ny, v.nz}; }
}  // namespace

uint32_t MeshGeometry::addVertex(const D3DVECTOR& p, const D3DVECTOR& n) {
    vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 0, 0});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void MeshGeometry::addFace(uint32_t a, uint32_t b, uint32_t c) {
    const D3DVECTOR pa = posOf(vertices[a]), pb = posOf(vertices[b]), pc = posOf(vertices[c]);
    const D3DVECTOR n = D3DXVec3Cross(D3DXVec3Subtract(pb, pa), D3DXVec3Subtract(pc, pa));
    if (D3DXVec3Length(n) <= 1e-12f) return;  // a face of no area
    const D3DVECTOR hint =
        D3DXVec3Add(D3DXVec3Add(normalOf(vertices[a]), normalOf(vertices[b])), normalOf(vertices[c]));
    if (D3DXVec3Dot(n, hint) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

MeshGeometry cylinderGeometry(float r1, float r2, float length, uint32_t slices, uint32_t stacks) {
    MeshGeometry g;
    const float z0 = -length / 2;
    const float slope = length != 0 ? (r1 - r2) / length : 0;
    std::vector<uint32_t> ring((slices + 1) * (stacks + 1));
    for (uint32_t s = 0; s <= stacks; ++s) {
        const float t = float(s) / float(stacks);
        const float z = z0 + length * t, r = r1 + (r2 - r1) * t;
        for (uint32_t i = 0; i <= slices; ++i) {
            const float a = TwoPi * float(i % slices) / float(slices);
            const D3DVECTOR n = D3DXVec3Normalize({std::cos(a), std::sin(a), slope});
            ring[s * (slices + 1) + i] = g.addVertex({r * std::cos(a), r * std::sin(a), z}, n);
        }
    }
    for (uint32_t s = 0; s < stacks; ++s)
        for (uint32_t i = 0; i < slices; ++i) {
            const uint32_t a = ring[s * (slices + 1) + i], b = ring[s * (slices + 1) + i + 1];
            const uint32_t c = ring[(s + 1) * (slices + 1) + i], d = ring[(s + 1) * (slices + 1) + i + 1];
            g.addFace(a, b, d);
            g.addFace(a, d, c);
        }
    // Caps: a fan at each end whose radius is not 0.
    for (int end = 0; end < 2; ++end) {
        const float r = end == 0 ? r1 : r2, z = end == 0 ? z0 : -z0;
        if (r <= 0) continue;
        const D3DVECTOR n{0, 0, end == 0 ? -1.0f : 1.0f};
        const uint32_t centre = g.addVertex({0, 0, z}, n);
        std::vector<uint32_t> rim;
        for (uint32_t i = 0; i <= slices; ++i) {
            const float a = TwoPi * float(i % slices) / float(slices);
            rim.push_back(g.addVertex({r * std::cos(a), r * std::sin(a), z}, n));
        }
        for (uint32_t i = 0; i < slices; ++i) g.addFace(centre, rim[i], rim[i + 1]);
    }
    return g;
}

MeshGeometry sphereGeometry(float radius, uint32_t slices, uint32_t stacks) {
    MeshGeometry g;
    std::vector<uint32_t> grid((slices + 1) * (stacks + 1));
    for (uint32_t s = 0; s <= stacks; ++s) {
        const float theta = std::numbers::pi_v<float> * float(s) / float(stacks);
        for (uint32_t i = 0; i <= slices; ++i) {
            const float phi = TwoPi * float(i % slices) / float(slices);
            const D3DVECTOR n{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
            grid[s * (slices + 1) + i] = g.addVertex(D3DXVec3Scale(n, radius), n);
        }
    }
    for (uint32_t s = 0; s < stacks; ++s)
        for (uint32_t i = 0; i < slices; ++i) {
            const uint32_t a = grid[s * (slices + 1) + i], b = grid[s * (slices + 1) + i + 1];
            const uint32_t c = grid[(s + 1) * (slices + 1) + i], d = grid[(s + 1) * (slices + 1) + i + 1];
            g.addFace(a, b, d);
            g.addFace(a, d, c);
        }
    return g;
}

MeshGeometry torusGeometry(float inner, float outer, uint32_t sides, uint32_t rings) {
    MeshGeometry g;
    std::vector<uint32_t> grid((sides + 1) * (rings + 1));
    for (uint32_t r = 0; r <= rings; ++r) {
        const float u = TwoPi * float(r % rings) / float(rings);
        for (uint32_t s = 0; s <= sides; ++s) {
            const float v = TwoPi * float(s % sides) / float(sides);
            const D3DVECTOR n{std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
            const D3DVECTOR c{outer * std::cos(u), outer * std::sin(u), 0};
            grid[r * (sides + 1) + s] = g.addVertex(D3DXVec3Add(c, D3DXVec3Scale(n, inner)), n);
        }
    }
    for (uint32_t r = 0; r < rings; ++r)
        for (uint32_t s = 0; s < sides; ++s) {
            const uint32_t a = grid[r * (sides + 1) + s], b = grid[r * (sides + 1) + s + 1];
            const uint32_t c = grid[(r + 1) * (sides + 1) + s], d = grid[(r + 1) * (sides + 1) + s + 1];
            g.addFace(a, b, d);
            g.addFace(a, d, c);
        }
    return g;
}
