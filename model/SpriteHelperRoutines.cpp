#include "SpriteHelperRoutines.h"

#include <cmath>
#include <filesystem>

#include "FILEOPS.h"
#include "GlobalState.h"
#include "KVRTexture.h"
#include "PathLayer.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "Texture_Helper.h"

namespace SpriteHelper {

namespace {
std::shared_ptr<KVRTexture> SpriteTextureCache;
const bool registered = kvr::rt::registerStateReset([] { SpriteTextureCache.reset(); });
}  // namespace

const char* const DefaultTextureFile = "default sprite.tga";

void copyVector(D3DVECTOR& destination, const D3DVECTOR& source) { destination = source; }

D3DXVECTOR4 toVector4(const D3DVECTOR& v) { return D3DXVECTOR4{v.x, v.y, v.z, 0}; }

D3DVECTOR rotateAboutAxis(const D3DVECTOR& point, float angle, const D3DVECTOR& axisStart,
                          const D3DVECTOR& axisEnd) {
    float ux = axisEnd.x - axisStart.x, uy = axisEnd.y - axisStart.y, uz = axisEnd.z - axisStart.z;
    const float length = std::sqrt(ux * ux + uy * uy + uz * uz);
    if (length != 0) ux /= length, uy /= length, uz /= length;
    const float vx = point.x - axisStart.x, vy = point.y - axisStart.y, vz = point.z - axisStart.z;
    const float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    return D3DVECTOR{
        axisStart.x + (c + ux * ux * k) * vx + (ux * uy * k - uz * s) * vy + (ux * uz * k + uy * s) * vz,
        axisStart.y + (uy * ux * k + uz * s) * vx + (c + uy * uy * k) * vy + (uy * uz * k - ux * s) * vz,
        axisStart.z + (uz * ux * k - uy * s) * vx + (uz * uy * k + ux * s) * vy + (c + uz * uz * k) * vz};
}

std::shared_ptr<Direct3DTexture8> loadTexture(std::shared_ptr<Direct3DDevice8> device, std::string& name) {
    name = Texture_Helper::findTextureFile(name);
    if (!SpriteTextureCache) {
        SpriteTextureCache = std::make_shared<KVRTexture>();
        SpriteTextureCache->setDevice(std::move(device));
    }
    return SpriteTextureCache->GetTexture(name);
}

std::shared_ptr<Direct3DTexture8> defaultTexture(std::shared_ptr<Direct3DDevice8> device) {
    std::string name = DefaultTextureFile;
    return loadTexture(std::move(device), name);
}

void saveTexturePath(const std::string& folder, bool create) {
    if (!kvr::ini::WritePrivateProfileString("TexturePath", "TexturePath", folder, kvr::ProgramFolder + "Render.ini"))
        kvr::rt::raise(kvr::rt::PathFileAccessError);
    if (create && !FILEOPS::dirExists(folder)) {
        std::error_code ec;
        std::filesystem::create_directories(kvr::path::toSlashes(folder), ec);
        if (ec) kvr::rt::raise(kvr::rt::PathNotFound);
    }
}

void releaseSpriteTextureCache() { SpriteTextureCache.reset(); }

}  // namespace SpriteHelper
