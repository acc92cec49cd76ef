#pragma once
// The frame of the feature benchmark drawn by plain OpenGL, as the anchor of
// the program's frame: a context of the kind the program's device asks for,
// an 800 x 600 frame buffer with depth, every vertex uploaded once into one
// buffer and the features' strips as index lists, and a frame of one draw
// per kind: the triangles of each surface, all fence lines, all fence
// ribbons, all tree sprites, lit by one directional light, back faces culled
// only when the model culls them (a model that shows its underside draws
// both faces of every triangle, the features' too), ribbons and sprites
// textured and blended, then the picture read back.
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"

// Strips of vertices: strip k is `count[k]` vertices from `first[k]`.
struct BareStrips {
    std::vector<LitVertex> vertices;
    std::vector<int32_t> first, count;
    void add(const LitVertex* v, size_t n, size_t stride = 1);
};

struct BareScene {
    std::vector<LitVertex> triangles;                 // three corners a triangle, surface by surface
    std::vector<int32_t> surfaceFirst, surfaceCount;  // corners of each surface
    std::vector<D3DCOLORVALUE> surfaceColours;
    BareStrips lines, ribbons, sprites;
    D3DCOLORVALUE lineColour{};
    QImage fence, tree;
    D3DMATRIX view{}, projection{};
    D3DVECTOR lightDirection{};
    bool cullBackFaces = false;
};

class BareFeatureFrame {
public:
    BareFeatureFrame();
    // False when the context, frame buffer or shaders cannot be made.
    bool prepare(const BareScene& scene);
    // Clears, draws the scene and reads the picture back; false on an OpenGL error.
    bool draw();
    // Pixels of the last picture that are not black.
    size_t litPixels() const;
    // The last picture, top row first, 0xAARRGGBB.
    std::vector<uint32_t> picture() const;
    ~BareFeatureFrame();

private:
    struct State;
    std::unique_ptr<State> s_;
};
