// The surface textures of a build, and changing one surface's texture.
#include <map>

#include "D3DX8.h"
#include "Direct3DDevice8.h"
#include "Direct3DTexture8.h"
#include "FILEOPS.h"
#include "KVRModel.h"
#include "Lib_BrowseFolders.h"
#include "Lib_BrowseSearch.h"
#include "ModelVertexFormats.h"
#include "PathLayer.h"
#include "RtError.h"
#include "Texture_Helper.h"

namespace {

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void KVRModel::loadSurfaceTextures(const ModelBuildArgs& args) {
    // Every .bmp, then every .jpg, of the texture folder and its subfolders.
    std::vector<std::string> files;
    int32_t fileCount = 0;
    try {
        std::string folder = Lib_Browse::getTexturePath(true);
        int32_t folders = 0;
        Lib_Browse::findFilesRecursive(folder, "*.bmp", folders, files, fileCount);
        Lib_Browse::findFilesRecursive(folder, "*.jpg", folders, files, fileCount);
    } catch (...) {
        fileCount = 0;  // no texture folder: no surface has a texture
    }
    if (pointsOnly_) return;

    D3DX8 d3dx;
    std::map<std::string, std::shared_ptr<Direct3DTexture8>> loaded;  // one load per file
    for (int s = 1; s <= 255; ++s) {
        textureNames_[size_t(s)] = args.tex[size_t(s)];
        textures_[size_t(s)].reset();
        const std::string wanted = FILEOPS::getFileNameOnly(textureNames_[size_t(s)]);
        if (wanted.empty()) continue;
        for (int32_t i = 0; i < fileCount && size_t(i) < files.size(); ++i) {
            if (!sameNameIgnoringCase(FILEOPS::getFileNameOnly(files[size_t(i)]), wanted)) continue;
            const std::string& path = files[size_t(i)];
            auto it = loaded.find(path);
            if (it == loaded.end()) {
                std::shared_ptr<Direct3DTexture8> texture;
                try {
                    // Every surface picture becomes 256 x 256 texels.
                    texture = d3dx.CreateTextureFromFileEx(device_, path, 256, 256, 1, 0, D3DFMT_UNKNOWN,
                                                           D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, 0);
                } catch (...) {
                    texture = nullptr;  // an unreadable picture leaves the surface without a texture
                }
                it = loaded.emplace(path, texture).first;
            }
            textures_[size_t(s)] = it->second;
            break;
        }
    }
}

void KVRModel::setTexture(D3DX8& d3dx, int16_t surface, std::string& textureName) {
    if (surface < 0 || surface > 255) kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    const std::string given = textureName;
    textureNames_[size_t(surface)] = given;
    if (given.empty()) {
        textures_[size_t(surface)].reset();
        return;
    }
    textureName = Texture_Helper::findTextureFile(FILEOPS::getFileNameOnly(given));
    if (textureName.empty() || !kvr::path::resolveExisting(textureName)) return;
    // The picture as named when that names a file, else the one found in the texture folder.
    const auto named = kvr::path::resolveExisting(given);
    const std::string source = named && std::filesystem::is_regular_file(*named) ? named->string()
                                                                                : kvr::path::resolveExisting(textureName)->string();
    textures_[size_t(surface)] = d3dx.CreateTextureFromFile(device_, source);
    // A model uploaded without texture coordinates gets them now that a surface reads them.
    if (built_ && vertexBuffer_.fvf() == PlainVertexFVF && !vertexBuffer_.empty() && anySurfaceTextured())
        createVertexBuffer();
}
