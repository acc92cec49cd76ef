/*
 * Holds the helpers the DXF readers share: a layer lookup that appends unseen names, a polar
 * offset, the drawing-units table, and vector and 4×4 matrix routines. ArbitraryAxisMatrix builds
 * its matrix from CrossProduct, NormaliseVector and SetAxisMatrix, and TransformPoint then applies
 * that matrix to points. AciToRgb serves indexes 10 to 253 from a palette it computes once, on its
 * first call. The only state kept between calls is the remembered data folder. GetDataFolder sets
 * it only after finding or making the folder, and the registered state reset empties it.
 */
#include "Lib_Autocad.h"

#include <cmath>
#include <filesystem>

#include "GlobalState.h"
#include "JobSettings.h"
#include "Lib_Browse.h"

namespace Lib_Autocad {

namespace {

// A function-local static, so the string exists before any caller or the reset hook first uses it,
// whatever the order in which files are initialised.
std::string& rememberedDataFolder() {
    static std::string folder;
    return folder;
}
// Registered while the program starts; the reset empties the folder so that the next GetDataFolder
// builds and checks it again.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { rememberedDataFolder().clear(); });

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The colour palette, 0 to 254: 24 hues 15 degrees apart, ten shades each
// from index 10 (five brightness levels, full and half saturation in turn),
// then six greys.
std::array<int32_t, 255> makePalette() {
    std::array<int32_t, 255> p{};
    const double levels[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    // The tiny addition stops a product that should be a whole number, but lands just below it in
    // floating point, from being cut down by one.
    auto channel = [](double v) { return static_cast<int32_t>(v * 255.0 + 1e-9); };
    for (int i = 10; i <= 249; ++i) {
        // Each hue has ten entries from index 10 on. For example, i = 57 gives hue 4 and shade 7.
        const int hue = (i - 10) / 10, shade = (i - 10) % 10;
        // Even shades use full saturation and odd shades use half, each pair at one brightness.
        // For example, i = 11 gives v 1 and s 0.5, which works out to red 255 and green and blue
        // 127 (127.5 cut down).
        const double v = levels[shade / 2], s = shade % 2 ? 0.5 : 1.0;
        // Each hue step is 15 degrees, counted in 60-degree sectors. Hue 23 (i = 240 to 249) gives
        // h 5.75, sector 5, which is the default case.
        const double h = hue * 15.0 / 60.0;
        const int sector = static_cast<int>(h);
        const double f = h - sector;
        // These are the usual HSV-to-RGB terms. At i = 10, f is 0, so pp and t are 0 and q is 1,
        // which gives pure red.
        const double pp = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        double r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = v, g = t, b = pp; break;
        case 1: r = q, g = v, b = pp; break;
        case 2: r = pp, g = v, b = t; break;
        case 3: r = pp, g = q, b = v; break;
        case 4: r = t, g = pp, b = v; break;
        default: r = v, g = pp, b = q; break;
        }
        // Red goes in the low byte, then green, then blue, the same packing as rgb().
        p[size_t(i)] = channel(r) | channel(g) << 8 | channel(b) << 16;
    }
    const int greys[4] = {84, 118, 152, 186};
    // Only 250 to 253 are written here. Index 0 keeps the zero it started with, and AciToRgb
    // handles 254 itself.
    for (int i = 0; i < 4; ++i) p[size_t(250 + i)] = greys[i] | greys[i] << 8 | greys[i] << 16;
    return p;
}

int32_t rgb(int r, int g, int b) { return r | g << 8 | b << 16; }

}  // namespace

void FindOrAddLayer(const std::string& name, LayerTable& layers, int32_t& index) {
    // The search is exact and case-sensitive, and it runs before the checks below, so a "$" or "*"
    // name already in the table is still found.
    for (int32_t i = 1; i <= layers.count; ++i)
        if (layers.names[size_t(i)] == name) {
            index = i;
            return;
        }
    // Reserved names return here without touching index, so the caller keeps whatever index it
    // held before.
    if (!name.empty() && (name[0] == '$' || name[0] == '*')) return;
    const std::string l = lower(name);
    if (l == "bylayer" || l == "byblock") return;
    // Relies on each list holding count + 1 entries. After the increment, the resize to count + 1
    // makes the new layer the last entry.
    ++layers.count;
    const size_t n = size_t(layers.count) + 1;
    layers.names.resize(n);
    layers.flags.resize(n);
    layers.linetypes.resize(n);
    layers.colours.resize(n);
    layers.names[n - 1] = name;
    layers.flags[n - 1] = 0;
    layers.linetypes[n - 1] = "CONTINUOUS";
    layers.colours[n - 1] = 0;
    index = layers.count;
}

bool GetLayerLinetype(const std::string& name, const LayerTable& layers, std::string& linetype) {
    // Goes through the same exact, case-sensitive search as FindOrAddLayer and stops at the first
    // match.
    for (int32_t i = 1; i <= layers.count; ++i)
        if (layers.names[size_t(i)] == name) {
            linetype = layers.linetypes[size_t(i)];
            return true;
        }
    return false;
}

void PolarOffset(double x0, double y0, double angle, double distance, double& x, double& y, int16_t scaleMode,
                 double scale) {
    // For example, angle π/2, distance 2, mode 0 and scale 3 give (x0, y0 + 6).
    const double f = scaleMode == 1 ? kvr::ScaleFactor : scaleMode == 2 ? kvr::StringScaleFactor : 1.0;
    const double d = f * distance;
    x = x0 + std::cos(angle) * d * scale;
    y = y0 + std::sin(angle) * d * scale;
}

std::string InsUnitsName(int32_t code, double& factor) {
    // Codes 0 and 8, and any code above 10 or below 1, fall to the default.
    switch (code) {
    case 1: factor = 0.0393700787401575; return "Inches";
    case 2: factor = 0.00328083989501312; return "Feet";
    case 3: factor = 1609.344; return "Miles";
    case 4: factor = 0.1; return "Millimeters";
    case 5: factor = 0.01; return "Centimeters";
    case 6: factor = 0.001; return "Meters";
    case 7: factor = 0.000001; return "Kilometers";
    case 9: factor = 0.0000254; return "Mils";
    case 10: factor = 0.9144; return "Yards";
    default: factor = 1.0; return "Unitless";
    }
}

Vector CrossProduct(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector NormaliseVector(const Vector& v) {
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero length would otherwise divide by zero, so the zero vector comes back unchanged.
    if (len == 0) return {};
    return {v.x / len, v.y / len, v.z / len};
}

bool VectorsEqual(const Vector& a, const Vector& b) { return a == b; }

void SetIdentityMatrix(Matrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[size_t(r)][size_t(c)] = r == c ? 1.0 : 0.0;
}

void SetAxisMatrix(const Vector& xAxis, const Vector& yAxis, const Vector& zAxis, Matrix& m) {
    SetIdentityMatrix(m);
    const Vector* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (size_t c = 0; c < 3; ++c) {
        // Each axis fills one column. Column 3 and row 3 keep their identity values, so the matrix
        // has no translation.
        m[0][c] = axes[c]->x;
        m[1][c] = axes[c]->y;
        m[2][c] = axes[c]->z;
    }
}

void ArbitraryAxisMatrix(const Vector& N, Matrix& m) {
    SetIdentityMatrix(m);
    // Only an exact (0, 0, 1) leaves the identity; any other value, even one very close to it,
    // goes through the algorithm.
    if (N == Vector{0, 0, 1}) return;
    const double limit = 1.0 / 64.0;
    // When N lies within 1/64 of the Z axis in both x and y, crossing with Z would give a
    // near-zero vector, so Y is crossed instead. For example, N = (1, 0, 0) gives Z×N = (0, 1, 0)
    // and then ay = (0, 0, 1).
    const Vector ax = NormaliseVector(std::abs(N.x) < limit && std::abs(N.y) < limit ? CrossProduct({0, 1, 0}, N)
                                                                                      : CrossProduct({0, 0, 1}, N));
    const Vector ay = NormaliseVector(CrossProduct(N, ax));
    SetAxisMatrix(ax, ay, N, m);
}

Vector TransformPoint(const Matrix& m, const Vector& p) {
    double out[3];
    // Only rows 0 to 2 are used, including the translation in column 3, and row 3 is ignored. With
    // the N = (1, 0, 0) matrix, the point (1, 0, 0) becomes (0, 1, 0).
    for (size_t r = 0; r < 3; ++r) out[r] = m[r][0] * p.x + m[r][1] * p.y + m[r][2] * p.z + m[r][3];
    return {out[0], out[1], out[2]};
}

int32_t AciToRgb(int16_t index) {
    // Built only on the first call, then reused.
    static const std::array<int32_t, 255> palette = makePalette();
    // Indexes 1 to 9, 254 and 255 come from these fixed values, and every other index comes from
    // the palette. Index 0 reads the palette's zero, which is black.
    switch (index) {
    case 1: return rgb(255, 0, 0);
    case 2: return rgb(255, 255, 0);
    case 3: return rgb(0, 255, 0);
    case 4: return rgb(0, 255, 255);
    case 5: return rgb(0, 0, 255);
    case 6: return rgb(255, 0, 255);
    case 7: return rgb(0, 0, 0);
    case 8: return rgb(128, 128, 128);
    case 9: return rgb(192, 192, 192);
    case 254: return rgb(186, 186, 186);
    case 255: return rgb(220, 220, 220);
    default: break;
    }
    if (index < 0 || index > 254) return 0;
    return palette[size_t(index)];
}

std::string FilterBlockName(const std::string& name) {
    static const std::string kept = "abcdefghijklmnopqrstuvwxyz0123456789_^$~!#%&-{}()@'`";
    std::string out;
    // The name is lower-cased before filtering, so upper-case letters survive as lower case. For
    // example, "My Block.1" becomes "myblock1".
    for (char c : lower(name))
        if (kept.find(c) != std::string::npos && c != '\0') out += c;
    return out;
}

std::string GetDataFolder() {
    // A remembered folder is used without rebuilding the path. It still has to pass the directory
    // check below.
    std::string candidate = rememberedDataFolder();
    std::error_code ec;
    if (candidate.empty()) {
        const std::string base = Lib_Browse::getSpecialFolderPath(26);
        if (base.empty()) return {};
        candidate = base + "/VOR Ozizuzi/";
        // The error_code overloads report failure without throwing. A creation that fails is
        // caught by the check below.
        if (!std::filesystem::is_directory(candidate, ec)) std::filesystem::create_directory(candidate, ec);
    }
    // This also rejects a remembered folder that has since disappeared. The folder is stored only
    // when this check passes.
    if (!std::filesystem::is_directory(candidate, ec)) return {};
    rememberedDataFolder() = candidate;
    return candidate;
}

}  // namespace Lib_Autocad
