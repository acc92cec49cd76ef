#pragma once
// A texture cache: each picture file is loaded once per cache and handed out
// by its name, compared without regard to letter case. A file that is
// missing is remembered as missing (an empty texture) and not looked for
// again; a file that exists but cannot be read gives an empty texture that is
// not remembered, so the next request tries again. Pictures are read with
// FreeImage (.bmp, .jpg, .tga, .png and the other formats it knows).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class D3DX8;
class Direct3DDevice8;
class Direct3DTexture8;

class KVRTexture {
public:
    KVRTexture();
    ~KVRTexture();

    const std::shared_ptr<Direct3DDevice8>& device() const { return device_; }
    void setDevice(std::shared_ptr<Direct3DDevice8> device) { device_ = std::move(device); }

    // The texture of the file, or an empty one. A name whose extension is
    // exactly "tga" keeps the picture's own alpha; any other is loaded with
    // the colour key TransparencyColour, at the picture's size rounded up to
    // powers of two, one level.
    std::shared_ptr<Direct3DTexture8> GetTexture(const std::string& FileName);

    // How many files this cache has tried to read from disk.
    int loads() const { return loads_; }
    size_t entries() const { return cache_.size(); }

private:
    std::shared_ptr<Direct3DDevice8> device_;
    std::unique_ptr<D3DX8> d3dx_;
    std::unordered_map<std::string, std::shared_ptr<Direct3DTexture8>> cache_;
    int loads_ = 0;
};
