#include "KVRMeshCache.h"

#include "KVRMesh.h"

std::shared_ptr<KVRMesh> KVRMeshCache::getMesh(const std::string& FileName) {
    if (auto it = collection_.find(FileName); it != collection_.end()) return it->second;
    auto mesh = std::make_shared<KVRMesh>();
    if (!mesh->initFromFile(device, FileName)) mesh.reset();
    collection_.emplace(FileName, mesh);
    return mesh;
}
