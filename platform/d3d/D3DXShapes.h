#pragma once
// The geometry of the meshes D3DX makes: cylinder (or cone) along z, sphere
// with its poles on z, torus around z. Faces turn their front (clockwise
// corners as seen from outside) outwards, with smooth normals.
#include <cstdint>
#include <vector>

#include "D3DBasicTypes.h"

struct MeshGeometry {
    std::vector<LitVertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t addVertex(const D3DVECTOR& p, const D3DVECTOR& n);
    // Adds face a, b, c, turned so that its front faces along the corners' normals.
    void addFace(uint32_t a, uint32_t b, uint32_t c);
};

// Radius r1 at z = −length/2, r2 at z = +length/2, closed by flat caps.
MeshGeometry cylinderGeometry(float r1, float r2, float length, uint32_t slices, uint32_t stacks);
MeshGeometry sphereGeometry(float radius, uint32_t slices, uint32_t stacks);
// A tube of radius `inner` around the circle of radius `outer` in the plane z = 0.
MeshGeometry torusGeometry(float inner, float outer, uint32_t sides, uint32_t rings);
