#include "KVRMesh.h"

#include "D3DX8.h"
#include "D3DXMesh.h"
#include "Direct3DDevice8.h"
#include "Direct3DTexture8.h"
#include "RtError.h"
#include "XFileReader.h"

D3DMATERIAL8 KVRMesh::materials(int32_t index) const {
    if (index < 0 || size_t(index) >= materials_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return materials_[size_t(index)];
}

void KVRMesh::setMaterials(int32_t index, const D3DMATERIAL8& newMat) {
    if (index < 0 || size_t(index) >= materials_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    materials_[size_t(index)] = newMat;
}

std::shared_ptr<Direct3DTexture8> KVRMesh::textures(int32_t index) const {
    if (index < 0 || size_t(index) >= textures_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    return textures_[size_t(index)];
}

void KVRMesh::setTextures(int32_t index, std::shared_ptr<Direct3DTexture8> newTex) {
    if (index < 0 || size_t(index) >= textures_.size()) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    textures_[size_t(index)] = std::move(newTex);
}

void KVRMesh::setNumSubsets(int32_t newNum) {
    numSubsets_ = newNum;
    const size_t n = newNum > 0 ? size_t(newNum) : 0;
    materials_.resize(n);
    textures_.resize(n);
}

void KVRMesh::render(Direct3DDevice8& device, const D3DMATRIX& transform) {
    const auto savedTexture = device.GetTexture(0);
    const D3DMATERIAL8 savedMaterial = device.GetMaterial();
    const D3DMATRIX savedWorld = device.GetTransform(D3DTS_WORLD);
    device.MultiplyTransform(D3DTS_WORLD, transform);
    for (int32_t i = 0; i < numSubsets_; ++i) {
        device.SetMaterial(materials_[size_t(i)]);
        device.SetTexture(0, textures_[size_t(i)]);
        if (!mesh_) kvr::rt::raise(kvr::rt::InvalidCall);
        mesh_->DrawSubset(uint32_t(i));
    }
    device.SetTransform(D3DTS_WORLD, savedWorld);
    device.SetTexture(0, savedTexture);
    device.SetMaterial(savedMaterial);
}

namespace {
// The folder part of a path, up to and including its last separator.
std::string folderOf(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}
}  // namespace

bool KVRMesh::initFromFile(std::shared_ptr<Direct3DDevice8> device, const std::string& file) {
    mesh_.reset();
    try {
        XFileMesh x = XFileReader::read(file);
        if (!device) return false;
        const auto subsets = int32_t(x.materials.size());
        mesh_ = std::make_shared<D3DXMesh>(device, file, std::move(x.vertices), std::move(x.indices),
                                           std::move(x.attributes));
        numSubsets_ = subsets;
        materials_.assign(size_t(subsets), D3DMATERIAL8{});
        textures_.assign(size_t(subsets), nullptr);
        D3DX8 d3dx;
        const std::string folder = folderOf(file);
        for (int32_t i = 0; i < subsets; ++i) {
            D3DMATERIAL8 m = x.materials[size_t(i)].material;
            m.Ambient = m.Diffuse;
            materials_[size_t(i)] = m;
            const std::string& name = x.materials[size_t(i)].textureFilename;
            if (!name.empty())
                textures_[size_t(i)] = d3dx.CreateTextureFromFileEx(device, folder + name, 128, 128, D3DX_DEFAULT, 0,
                                                                    D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                                    D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0);
        }
        return true;
    } catch (...) {
        return false;
    }
}
