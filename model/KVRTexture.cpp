#include "KVRTexture.h"

#include "D3DX8.h"
#include "Direct3DDevice8.h"
#include "Direct3DTexture8.h"
#include "ModelGlobals.h"
#include "PathLayer.h"

namespace {

std::string foldCase(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The text after the last ".", case kept; empty when there is none.
std::string extensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

KVRTexture::KVRTexture() : d3dx_(std::make_unique<D3DX8>()) {}
KVRTexture::~KVRTexture() = default;

std::shared_ptr<Direct3DTexture8> KVRTexture::GetTexture(const std::string& FileName) {
    if (FileName.empty()) return nullptr;
    const std::string key = foldCase(FileName);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;

    std::shared_ptr<Direct3DTexture8> texture;
    try {
        const std::string extension = extensionOf(FileName);
        const auto onDisk = kvr::path::resolveExisting(FileName);
        if (!extension.empty() && onDisk && std::filesystem::is_regular_file(*onDisk)) {
            if (!device_) return nullptr;
            ++loads_;
            const std::string path = onDisk->string();
            if (extension == "tga") {
                texture = d3dx_->CreateTextureFromFile(device_, path);
            } else {
                texture = d3dx_->CreateTextureFromFileEx(device_, path, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                         D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                         D3DX_FILTER_POINT, uint32_t(kvr::TransparencyColour));
            }
        }
        cache_.emplace(key, texture);
    } catch (...) {
        // A picture that cannot be read is not remembered: the next request tries again.
        return nullptr;
    }
    return texture;
}
