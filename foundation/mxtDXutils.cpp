#include "mxtDXutils.h"

#include <cmath>
#include <numbers>

#include "MATHSLIB.h"
#include "RtError.h"
#include "RtText.h"
#include "SpriteHelper.h"

namespace mxtDXutils {

namespace {

// Vector arithmetic on the single-precision components, carried in double so
// that parallel vectors give a cosine of 1 rather than one ulp short of it.
double dot(const D3DVECTOR& a, const D3DVECTOR& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
double length(const D3DVECTOR& a) { return std::sqrt(dot(a, a)); }
D3DVECTOR subtract(const D3DVECTOR& a, const D3DVECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Division with the program's errors: x / 0 fails with division by zero,
// 0 / 0 with overflow.
double divide(double num, double den) {
    if (den == 0.0) kvr::rt::raise(num == 0.0 ? kvr::rt::Overflow : kvr::rt::DivisionByZero);
    return num / den;
}

}  // namespace

std::vector<LitVertex> buildCylinderVertices(const D3DVECTOR& topCentre, float radius, float height,
                                             int16_t faces) {
    if (faces < 1) kvr::rt::raise(kvr::rt::InvalidCall);
    constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
    const float step = TwoPi / static_cast<float>(faces);
    // Rotation about z by the step, as a row-vector matrix: x' = x·c − y·s, y' = x·s + y·c.
    const float c = std::cos(step), s = std::sin(step);
    const D3DVECTOR normal = SpriteHelper::sphericalToVector(1.0f, 0.0f, 0.0f);

    std::vector<LitVertex> v;
    v.reserve(2 * static_cast<size_t>(faces) + 2);
    D3DVECTOR rim{radius, 0.0f, 0.0f};
    for (int k = 1; k <= faces + 1; ++k) {
        LitVertex top;
        top.x = topCentre.x + rim.x;
        top.y = topCentre.y + rim.y;
        top.z = topCentre.z + rim.z;
        top.nx = normal.x;
        top.ny = normal.y;
        top.nz = normal.z;
        LitVertex bottom = top;
        bottom.z = top.z - height;
        v.push_back(top);
        v.push_back(bottom);
        const float x = rim.x * c - rim.y * s;
        const float y = rim.x * s + rim.y * c;
        rim.x = x;
        rim.y = y;
    }
    // The closing pair is the first one again, so the strip shuts exactly.
    v[v.size() - 2] = v[0];
    v[v.size() - 1] = v[1];
    return v;
}

float projectedLength(const D3DVECTOR& a, const D3DVECTOR& b, const D3DVECTOR& d) {
    return static_cast<float>(divide(dot(subtract(b, a), d), length(d)));
}

D3DVECTOR vertexToVector(const kvr::PagedArray<double>& X, const kvr::PagedArray<double>& Y,
                         const kvr::PagedArray<double>& Z, int32_t n) {
    return {static_cast<float>(X.at(n)), static_cast<float>(Y.at(n)), static_cast<float>(Z.at(n))};
}

float angleBetweenVectors(const D3DVECTOR& a, const D3DVECTOR& b) {
    double cosine = divide(dot(a, b), length(a) * length(b));
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    return static_cast<float>(MATHSLIB::arcCos(cosine));
}

std::string getFileExtension(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot + 1));
}

bool containsText(const kvr::rt::Variant& text, const kvr::rt::Variant& find, int32_t compareMode) {
    const std::string t = text.toText(), f = find.toText();
    if (compareMode == vbTextCompare) return kvr::rt::findNoCase(t, f) != std::string::npos;
    return t.find(f) != std::string::npos;
}

std::string trimAtNull(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul == std::string_view::npos) kvr::rt::raise(kvr::rt::InvalidCall);
    return std::string(text.substr(0, nul));
}

std::string removeText(std::string_view text, std::string_view find) {
    if (find.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at; (at = text.find(find, from)) != std::string_view::npos; from = at + find.size())
        out.append(text.substr(from, at - from));
    out.append(text.substr(from));
    return out;
}

}  // namespace mxtDXutils
