#include "Sphere.h"

#include "D3DX8.h"
#include "D3DXMath.h"
#include "D3DXMesh.h"
#include "Direct3DDevice8.h"
#include "GlobalState.h"
#include "RtError.h"

std::shared_ptr<D3DXMesh> SphereMesh;

namespace {
const bool registered = kvr::rt::registerStateReset([] { SphereMesh.reset(); });
}  // namespace

D3DMATRIX Sphere::transformation() {
    if (recompute_) {
        matrix_ = D3DXMatrixMultiply(D3DXMatrixScaling(radius_, radius_, radius_),
                                     D3DXMatrixTranslation(position_.x, position_.y, position_.z));
        recompute_ = false;
    }
    return matrix_;
}

void Sphere::Init(std::shared_ptr<Direct3DDevice8> d3ddevice, float radius, int32_t, int32_t) {
    if (!SphereMesh) SphereMesh = D3DX8().CreateSphere(std::move(d3ddevice), 1.0f, 8, 4);
    radius_ = radius;
    recompute_ = true;
}

void Sphere::render(Direct3DDevice8& d3ddevice) {
    const D3DMATERIAL8 savedMaterial = d3ddevice.GetMaterial();
    const D3DMATRIX savedWorld = d3ddevice.GetTransform(D3DTS_WORLD);
    d3ddevice.MultiplyTransform(D3DTS_WORLD, transformation());
    d3ddevice.SetMaterial(material_);
    if (!SphereMesh) kvr::rt::raise(kvr::rt::InvalidCall);
    SphereMesh->DrawSubset(0);
    d3ddevice.SetMaterial(savedMaterial);
    d3ddevice.SetTransform(D3DTS_WORLD, savedWorld);
}

void Sphere::setPosition(const D3DVECTOR& newpos) {
    position_ = newpos;
    recompute_ = true;
}
void Sphere::setX(float newX) {
    position_.x = newX;
    recompute_ = true;
}
void Sphere::setY(float newY) {
    position_.y = newY;
    recompute_ = true;
}
void Sphere::setZ(float newZ) {
    position_.z = newZ;
    recompute_ = true;
}
void Sphere::move(float X, float Y, float z) { setPosition(D3DVECTOR{X, Y, z}); }
void Sphere::setColour(const D3DCOLORVALUE& newcolour) {
    material_.Diffuse = newcolour;
    material_.Ambient = newcolour;
}
void Sphere::setRadius(float newRad) {
    radius_ = newRad;
    recompute_ = true;
}
