#pragma once
// The flat outline of a point feature's plan symbol: stroke ends added in
// pairs, drawn as separate segments (0-1, 2-3, ...) in the outline colour.
#include <cstdint>
#include <memory>
#include <vector>

#include "D3DBasicTypes.h"
#include "D3DTypes.h"

class Direct3DDevice8;
class Direct3DVertexBuffer8;

class KVRPointFeature2D {
public:
    void InitFeature(std::shared_ptr<Direct3DDevice8> d3ddev);
    void AddPointToFeature(float X, float Y, float z);
    // Makes the vertex buffer and the material (Colour 0x00BBGGRR); the
    // outline draws after this.
    void FinalizeFeature(int32_t Colour);
    void renderFeature();
    void killMe();

    const std::vector<LitVertex>& points() const { return points_; }
    const D3DMATERIAL8& material() const { return material_; }

private:
    std::shared_ptr<Direct3DDevice8> device_;
    std::vector<LitVertex> points_;
    std::shared_ptr<Direct3DVertexBuffer8> buffer_;
    D3DMATERIAL8 material_{};
};
