// Shading by value: per-point colours and sizes from where each point's
// easting, northing, level or note value lies between a maximum and a minimum.
// Ranges are in survey coordinates; the default range of an axis is the
// model's extent on it, the centre added back and the easting un-mirrored.
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "ProgramColour.h"
#include "D3DTypes.h"
#include "Direct3DDevice8.h"
#include "Direct3DVertexBuffer8.h"
#include "KVRModel.h"
#include "RtError.h"
#include "RtNumber.h"

namespace {

constexpr double MaxSentinel = 1E+38;
constexpr double MinSentinel = -1E+38;

// 0 at the maximum, 1 at the minimum, clamped; 0.5 for an empty range.
float rampParameter(double v, double max, double min) {
    const float range = static_cast<float>(max - min);
    if (range == 0) return 0.5f;
    if (v > max) return 0.0f;
    if (v < min) return 1.0f;
    return static_cast<float>((max - v) / range);
}

int32_t channel(float t, float atMax, float atMin) {
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float k = std::nearbyint(((1.0f - t) * atMax + t * atMin) * 255.0f);
    std::fesetround(saved);
    return static_cast<int32_t>(k);
}

int32_t rampColour(float t, const D3DCOLORVALUE& maxcol, const D3DCOLORVALUE& mincol) {
    return static_cast<int32_t>(D3DColorARGB(uint32_t(channel(t, maxcol.a, mincol.a)),
                                             uint32_t(channel(t, maxcol.r, mincol.r)),
                                             uint32_t(channel(t, maxcol.g, mincol.g)),
                                             uint32_t(channel(t, maxcol.b, mincol.b))));
}

// A note's value: its text as a number, or nothing when it is not one.
bool noteNumber(const std::string& text, float& value) {
    if (!kvr::rt::IsNumeric(text)) return false;
    value = static_cast<float>(kvr::rt::Val(text));
    return true;
}


}  // namespace

double KVRModel::axisExtent(int axis, bool maximum) const {
    const bool haveTriangles = !builtWithoutTriangles_ && minimumCoord_.x <= maximumCoord_.x;
    if (haveTriangles) {
        switch (axis) {
        case 1: return centre_.x - double(maximum ? minimumCoord_.x : maximumCoord_.x);
        case 2: return centre_.y + double(maximum ? maximumCoord_.y : minimumCoord_.y);
        default: return centre_.z + double(maximum ? maximumCoord_.z : minimumCoord_.z);
        }
    }
    // A points-only model: the extent of its points (levels of -999 mean none).
    const kvr::PagedArray<double>& values = axis == 1 ? pointX_ : axis == 2 ? pointY_ : pointZ_;
    double lo = 0, hi = 0;
    bool any = false;
    for (int32_t n = 1; n <= pointCount_; ++n) {
        const double v = values[n];
        if (axis == 3 && v == -999.0) continue;
        if (!any || v < lo) lo = v;
        if (!any || v > hi) hi = v;
        any = true;
    }
    return maximum ? hi : lo;
}

std::vector<int32_t> KVRModel::getColours(const D3DCOLORVALUE& maxcol, const D3DCOLORVALUE& mincol, double maxcoord,
                                          double mincoord, int32_t) const {
    if (shadingMode_ >= 1 && shadingMode_ <= 3) {
        if (maxcoord == MaxSentinel) maxcoord = axisExtent(shadingMode_, true);
        if (mincoord == MinSentinel) mincoord = axisExtent(shadingMode_, false);
        const kvr::PagedArray<double>& values = shadingMode_ == 1 ? pointX_ : shadingMode_ == 2 ? pointY_ : pointZ_;
        std::vector<int32_t> out(size_t(pointCount_) + 1, 0);
        for (int32_t n = 1; n <= pointCount_; ++n)
            out[size_t(n)] = rampColour(rampParameter(values[n], maxcoord, mincoord), maxcol, mincol);
        return out;
    }
    if (shadingMode_ == 4) {
        std::vector<int32_t> out(size_t(pointCount_) + 1, rampColour(1.0f, maxcol, mincol));
        for (int32_t i = 1; i <= noteCount_; ++i) {
            std::string text;
            int32_t point = 0;
            if (!noteAt(i, text, point) || point < 0 || point > pointCount_) continue;
            float value = 0;
            const double v = noteNumber(text, value) ? double(value) : mincoord;
            out[size_t(point)] = rampColour(rampParameter(v, maxcoord, mincoord), maxcol, mincol);
        }
        return out;
    }
    return {};
}

std::vector<float> KVRModel::getRadii(double& maxcoord, double& mincoord, float maxSize, float minSize, int32_t) const {
    if (shadingMode_ >= 1 && shadingMode_ <= 3) {
        if (maxcoord == MaxSentinel) maxcoord = axisExtent(shadingMode_, true);
        if (mincoord == MinSentinel) mincoord = axisExtent(shadingMode_, false);
        const kvr::PagedArray<double>& values = shadingMode_ == 1 ? pointX_ : shadingMode_ == 2 ? pointY_ : pointZ_;
        std::vector<float> out(size_t(pointCount_) + 1, 0.0f);
        for (int32_t n = 1; n <= pointCount_; ++n) {
            const double v = values[n];
            if (v < 0) continue;
            const float t = rampParameter(v, maxcoord, mincoord);
            out[size_t(n)] = (1.0f - t) * maxSize + t * minSize;
        }
        return out;
    }
    if (shadingMode_ == 4) {
        std::vector<float> out(size_t(pointCount_) + 1, 0.0f);
        for (int32_t i = 1; i <= noteCount_; ++i) {
            std::string text;
            int32_t point = 0;
            if (!noteAt(i, text, point) || point < 0 || point > pointCount_) continue;
            float value = 0;
            const double v = noteNumber(text, value) ? double(value) : mincoord;
            const float t = rampParameter(v, maxcoord, mincoord);
            out[size_t(point)] = v >= 0 ? float(v) * (1.0f - t) * 10.0f : 0.0f;
        }
        return out;
    }
    return {};
}

std::shared_ptr<Direct3DVertexBuffer8> KVRModel::shadedModel(const D3DCOLORVALUE& maxcol,
                                                             const D3DCOLORVALUE& mincol) {
    struct ColouredVertex {
        float x, y, z;
        uint32_t colour;
    };
    const float range = maximumCoord_.z - minimumCoord_.z;
    if (range == 0) kvr::rt::raise(kvr::rt::DivisionByZero);
    const size_t total = vertexDataMade_ ? size_t(vertexCount_) + 1 : 0;
    std::vector<ColouredVertex> out(total);
    const ModelVertexSource source = vertexSource();
    LitVertex v;
    for (size_t i = 0; i < total; ++i) {
        source.range(int64_t(i), 1, &v);
        const float t = (maximumCoord_.z - v.z) / range;
        out[i] = ColouredVertex{v.x, v.y, v.z, uint32_t(rampColour(t, maxcol, mincol))};
    }
    if (!device_) kvr::rt::raise(kvr::rt::InvalidCall);
    const auto bytes = uint32_t(vertexCount_) * uint32_t(sizeof(ColouredVertex));
    auto buffer = device_->CreateVertexBuffer(bytes, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED);
    buffer->SetData(0, bytes, 0, out.data());
    return buffer;
}

void KVRModel::maxAndMinNoteVals(float& maxout, float& minout) const {
    maxout = -1E+38f;
    minout = 1E+38f;
    for (int32_t i = 0; i <= noteCount_; ++i) {
        std::string text;
        int32_t point = 0;
        float value = 0;
        if (!noteAt(i, text, point) || !noteNumber(text, value)) continue;
        maxout = std::max(maxout, value);
        minout = std::min(minout, value);
    }
}

void KVRModel::applyShading(const ModelBuildArgs& args) {
    const D3DCOLORVALUE maxcol = programColourValue(args.maxcol);
    const D3DCOLORVALUE mincol = programColourValue(args.mincol);
    shadingColours_ = getColours(maxcol, mincol, args.maxcoord, args.mincoord, 0);
    double maxcoord = args.maxcoord, mincoord = args.mincoord;
    shadingRadii_ = getRadii(maxcoord, mincoord, args.maxSize, args.minSize, 0);
}

void KVRModel::reshade(const ModelBuildArgs& shading) {
    if (!built_) return;
    shadingMode_ = shading.shadingMode >= 1 && shading.shadingMode <= 4 ? shading.shadingMode : 0;
    shadingColours_ = {};
    shadingRadii_ = {};
    if (shadingMode_ != 0) applyShading(shading);
    createVertexBuffer();
}

bool KVRModel::shadingRange(int32_t mode, double& maxValue, double& minValue) const {
    if (mode >= 1 && mode <= 3) {
        maxValue = axisExtent(mode, true);
        minValue = axisExtent(mode, false);
        return true;
    }
    if (mode != 4) return false;
    float hi = 0, lo = 0;
    maxAndMinNoteVals(hi, lo);
    if (hi < lo) return false;
    maxValue = hi;
    minValue = lo;
    return true;
}
