#pragma once
// One D3DX mesh with a material and a texture per subset, drawn under an
// extra world transform; loaded from a text .x file or assembled by the
// caller from a made shape.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "D3DTypes.h"

class D3DXMesh;
class Direct3DDevice8;
class Direct3DTexture8;

class KVRMesh {
public:
    const std::shared_ptr<D3DXMesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<D3DXMesh> newMesh) { mesh_ = std::move(newMesh); }
    // Subset i's material (a copy); out of range raises subscript error 9.
    D3DMATERIAL8 materials(int32_t index) const;
    void setMaterials(int32_t index, const D3DMATERIAL8& newMat);
    std::shared_ptr<Direct3DTexture8> textures(int32_t index) const;
    void setTextures(int32_t index, std::shared_ptr<Direct3DTexture8> newTex);
    int32_t numSubsets() const { return numSubsets_; }
    // Keeps the materials and textures of the subsets that remain.
    void setNumSubsets(int32_t newNum);

    // Draws every subset with its material and stage-0 texture under
    // transform × the device's world transform, then puts back the world
    // transform, the stage-0 texture and the material it found.
    void render(Direct3DDevice8& device, const D3DMATRIX& transform);

    // Loads the mesh, its materials (ambient made equal to diffuse) and their
    // textures (from the .x file's folder, 128 × 128 with a full mip chain).
    // False on any failure, with nothing shown; what was loaded before the
    // failure stays.
    bool initFromFile(std::shared_ptr<Direct3DDevice8> device, const std::string& file);

private:
    std::shared_ptr<D3DXMesh> mesh_;
    int32_t numSubsets_ = 0;
    std::vector<D3DMATERIAL8> materials_;
    std::vector<std::shared_ptr<Direct3DTexture8>> textures_;
};
