#pragma once
// A coloured ball in the 3D view: the one shared low-polygon unit sphere
// (radius 1, 8 slices, 4 stacks) scaled to the radius, moved to the position
// within the current world frame and drawn with the sphere's own material.
#include <cstdint>
#include <memory>

#include "D3DTypes.h"

class D3DXMesh;
class Direct3DDevice8;

// The shared unit sphere, empty until the first Init; the render window
// releases it when it unloads.
extern std::shared_ptr<D3DXMesh> SphereMesh;

class Sphere {
public:
    // Scaling by the radius, then the move to the position (row vectors).
    D3DMATRIX transformation();
    // Makes SphereMesh when it does not exist; slices and stacks are not used.
    void Init(std::shared_ptr<Direct3DDevice8> d3ddevice, float radius, int32_t slices, int32_t stacks);
    // Draws under world × transformation, then restores the material and the world transform.
    void render(Direct3DDevice8& d3ddevice);

    D3DVECTOR position() const { return position_; }
    void setPosition(const D3DVECTOR& newpos);
    float X() const { return position_.x; }
    float Y() const { return position_.y; }
    float z() const { return position_.z; }
    void setX(float newX);
    void setY(float newY);
    void setZ(float newZ);
    const D3DMATERIAL8& material() const { return material_; }
    void setMaterial(const D3DMATERIAL8& newMat) { material_ = newMat; }
    // Sets the position to the point given (not an offset).
    void move(float X, float Y, float z);
    // Diffuse and ambient take the colour; the rest of the material stays.
    void setColour(const D3DCOLORVALUE& newcolour);
    float radius() const { return radius_; }
    void setRadius(float newRad);

private:
    float radius_ = 0;
    D3DVECTOR position_;
    D3DMATERIAL8 material_;
    D3DMATRIX matrix_;
    bool recompute_ = true;
};
