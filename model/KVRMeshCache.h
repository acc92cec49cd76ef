#pragma once
// One KVRMesh per .x file name, so that each file is loaded once; a file
// that failed to load is remembered and not tried again.
#include <map>
#include <memory>
#include <string>

class Direct3DDevice8;
class KVRMesh;

class KVRMeshCache {
public:
    std::shared_ptr<Direct3DDevice8> device;  // set by the cache's user

    // The mesh of the file, or nothing when it cannot be loaded.
    std::shared_ptr<KVRMesh> getMesh(const std::string& FileName);

private:
    std::map<std::string, std::shared_ptr<KVRMesh>> collection_;
};
