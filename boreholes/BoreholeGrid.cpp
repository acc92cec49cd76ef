/*
 * Converts a borehole's layers to and from the text rows of an editing grid, switches a depth
 * column between depths and per-material thicknesses, checks a total depth, builds a coloured
 * column picture, and reads excavation materials with their colours from an INI-style materials
 * database. gridRowsFor and storeGridRows form a round trip over one table row. The first turns
 * layers into text; the second parses the text back, appends unknown materials to the shared list,
 * and updates the row's per-stratum depths and thicknesses and the table maxima. A colour error is
 * raised again with the database file, the key and the key's line number.
 */
#include "BoreholeGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Errors.h"
#include "LIB_API.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"
#include "geomcalc.h"

namespace boreholes {

namespace {
bool blank(const std::string& s) { return kvr::rt::Trim(s).empty(); }
// A grid row counts when it names a material and has a depth; the first row needs no depth.
bool counts(const std::vector<GridRow>& rows, size_t r) {
    return !blank(rows[r].material) && (!blank(rows[r].depth) || r == 0);
}
}  // namespace

std::string depthText(double depth) { return kvr::rt::CStr(depth); }

// The colour is the number after the first ";", rounded to the nearest whole number:
// "Excavation;255" gives 255. A value without ";", or a number outside the int32 range, gives 0,
// while text that is not a number raises BadDatabaseFormat.
int32_t colourOfValue(const std::string& value) {
    const size_t semi = value.find(';');
    if (semi == std::string::npos) return 0;
    const std::string text = value.substr(semi + 1);
    double v = 0;
    try {
        v = std::nearbyint(kvr::rt::Val(text));
    } catch (const kvr::rt::Error&) {
        kvr::rt::raise(BadDatabaseFormat,
                       "Not in the correct format: the colour " + kvr::rt::Trim(text) + " is no number a colour can be");
    }
    if (v < double(std::numeric_limits<int32_t>::min()) || v > double(std::numeric_limits<int32_t>::max())) return 0;
    return int32_t(v);
}

// Returns the 1-based line of the first matching key line inside the named section, or 0 when the
// file can't be read or the key isn't found. Section and key names are trimmed and compared
// without regard to case.
int32_t lineOfIniKey(const std::string& file, const std::string& section, const std::string& key) {
    std::string bytes;
    try {
        bytes = kvr::rt::readFileBytes(file);
    } catch (const kvr::rt::Error&) {
        return 0;
    }
    bool inSection = false;
    int32_t line = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        ++line;
        const std::string text = kvr::rt::Trim(std::string_view(bytes).substr(at, end - at));
        if (!text.empty() && text[0] == '[') {
            const size_t close = text.find(']');
            inSection = close != std::string::npos && kvr::rt::equalsNoCase(kvr::rt::Trim(text.substr(1, close - 1)),
                                                                            kvr::rt::Trim(section));
        } else if (inSection) {
            const size_t eq = text.find('=');
            if (eq != std::string::npos && kvr::rt::equalsNoCase(kvr::rt::Trim(text.substr(0, eq)), kvr::rt::Trim(key)))
                return line;
        }
        // A CR LF pair counts as one line break, so line numbers agree for files with CR LF, LF or
        // CR line endings.
        at = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
    }
    return 0;
}

// Raises the error again with its own number, appending the file, the line when one was found, and
// the key.
void raiseAtEntry(const kvr::rt::Error& e, const std::string& file, const std::string& section,
                  const std::string& key) {
    const int32_t line = lineOfIniKey(file, section, key);
    kvr::rt::raise(e.number(),
                   e.description() + " (materials database " + file +
                       (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + key + ")",
                   line);
}

int32_t colourOfEntry(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value) {
    try {
        return colourOfValue(value);
    } catch (const kvr::rt::Error& e) {
        raiseAtEntry(e, file, section, key);
    }
}

// A material index outside the list leaves the name blank, and an index of 0 or less leaves the
// index text empty. A borehole with no layers still gets one blank row, so the grid always has a
// row to edit.
std::vector<GridRow> gridRowsFor(const BoreholeTable& t, const std::vector<MaterialItem>& materials, int32_t i) {
    std::vector<GridRow> rows;
    for (const auto& layer : t.row(i).layers) {
        GridRow r;
        if (layer.material >= 0 && size_t(layer.material) < materials.size())
            r.material = materials[size_t(layer.material)].name;
        if (layer.index > 0) r.index = std::to_string(layer.index);
        r.depth = depthText(layer.depth);
        rows.push_back(std::move(r));
    }
    if (rows.empty()) rows.emplace_back();
    return rows;
}

// Rows that don't count are dropped. A material name not found in the list is appended with data
// -1, and the new layer refers to it by its new position.
void storeGridRows(BoreholeTable& t, std::vector<MaterialItem>& materials, int32_t c, const std::vector<GridRow>& rows,
                   const std::string& totalDepth) {
    auto& row = t.row(c);
    const std::vector<BoreholeLayer> old = row.layers;
    std::vector<BoreholeLayer> layers;
    int32_t previousStratum = -1;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!counts(rows, r)) continue;
        const size_t g = layers.size();
        BoreholeLayer layer;
        int32_t m = findMaterial(materials, rows[r].material);
        if (m < 0) {
            materials.push_back({kvr::rt::Trim(rows[r].material), -1});
            m = int32_t(materials.size()) - 1;
        }
        layer.material = int16_t(m);
        // The index is clamped to the int16 range, so "40000" is stored as 32767.
        layer.index = int16_t(std::clamp(std::nearbyint(kvr::rt::Val(rows[r].index)), -32768.0, 32767.0));
        layer.depth = kvr::rt::Val(rows[r].depth);
        layers.push_back(layer);
        // The stratum values follow a changed depth of an unchanged stratum.
        if (g < old.size() && !t.strata.empty() && old[g].material == layer.material && old[g].index == layer.index) {
            // Walks the material's chain of strata through nextSame until one has the layer's
            // index; a stratum with a negative index matches layer index 0.
            int32_t s = size_t(layer.material) < materials.size() ? materials[size_t(layer.material)].data : -1;
            while (s >= 0 && size_t(s) < t.strata.size()) {
                const auto& st = t.strata[size_t(s)];
                if (st.index == layer.index || (st.index < 0 && layer.index == 0)) break;
                s = st.nextSame;
            }
            if (s >= int32_t(t.strata.size())) s = -1;
            if (geomcalc::FNEQUALS(layer.depth, old[g].depth) == 0) {
                row.stratumDepth.resize(t.strata.size(), 0.0);
                row.stratumThickness.resize(t.strata.size(), 0.0);
                if (s >= 0) {
                    row.stratumDepth[size_t(s)] = layer.depth;
                    t.maxStratumDepth = std::max(t.maxStratumDepth, layer.depth);
                }
                // The previous layer's stratum gets the distance from that layer down to this one
                // as its thickness.
                if (g > 0 && previousStratum >= 0) {
                    const double thickness = layers[g].depth - layers[g - 1].depth;
                    row.stratumThickness[size_t(previousStratum)] = thickness;
                    t.maxStratumThickness = std::max(t.maxStratumThickness, thickness);
                }
            }
            // Only layers that match their old layer at the same position set previousStratum, so
            // other layers leave it unchanged.
            previousStratum = s;
        }
    }
    row.layers = std::move(layers);
    // A blank total depth keeps the row's current total depth.
    if (!blank(totalDepth)) row.totalDepth = kvr::rt::Val(totalDepth);
}

// Depths "0","2","5" with total 9 become thicknesses "2","3","4"; the first depth is taken as 0.
// Going back, thicknesses "2","3","4" become "","2","5", and the last thickness is not used.
std::vector<std::string> switchDepthColumn(const std::vector<std::string>& depths, DepthDisplay to,
                                           double totalDepth) {
    const size_t R = std::max<size_t>(1, depths.size());
    // Index 0 is unused; at least one entry is kept even when the input is empty.
    std::vector<double> d(R + 1, 0.0);  // d[1] to d[R]
    for (size_t r = 1; r <= depths.size(); ++r) d[r] = kvr::rt::Val(depths[r - 1]);
    std::vector<std::string> out;
    out.reserve(R);
    if (to == DepthDisplay::OfMaterial) {
        d[1] = 0;
        for (size_t r = 1; r < R; ++r) out.push_back(depthText(d[r + 1] - d[r]));
        out.push_back(depthText(totalDepth - d[R]));
    } else {
        out.emplace_back();
        double sum = 0;
        for (size_t r = 1; r < R; ++r) out.push_back(depthText(sum += d[r]));
    }
    return out;
}

// Returns the value of the last non-blank depth, or 0 when every depth is blank.
double lastDepth(const std::vector<GridRow>& rows) {
    for (auto r = rows.rbegin(); r != rows.rend(); ++r)
        if (!blank(r->depth)) return kvr::rt::Val(r->depth);
    return 0;
}

// Returns an error message, or "" when the text is acceptable. Blank text counts as 0, so with a
// last depth of 5 a blank total depth fails the "greater than" check.
std::string totalDepthProblem(const std::string& text, double last) {
    const std::string t = kvr::rt::Trim(text);
    if (!t.empty() && !kvr::rt::IsNumeric(t)) return text + " is not a valid number.";
    const double value = t.empty() ? 0 : kvr::rt::Val(t);
    if (value < 0) return text + " is incorrect.\r\nTotal Depth must be positive.";
    if (value < last) return text + " is incorrect.\r\nTotal Depth must be greater than " + depthText(last);
    return {};
}

// Each counted row gives one box that starts at its depth and ends at the next box's top. Its
// colour comes from the first list entry whose trimmed name matches the material, ignoring letter
// case.
std::vector<PictureBox> columnPicture(const std::vector<GridRow>& rows, const std::vector<GridMaterial>& list,
                                      double totalDepth) {
    std::vector<PictureBox> boxes;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!counts(rows, r)) continue;
        PictureBox b;
        b.top = kvr::rt::Val(rows[r].depth);
        for (const auto& m : list)
            if (kvr::rt::equalsNoCase(kvr::rt::Trim(m.name), kvr::rt::Trim(rows[r].material))) {
                b.colour = m.colour;
                break;
            }
        if (!boxes.empty()) boxes.back().bottom = b.top;
        boxes.push_back(b);
    }
    // The last box reaches the total depth, but never ends above its own top.
    if (!boxes.empty()) boxes.back().bottom = std::max(totalDepth, boxes.back().top);
    return boxes;
}

std::vector<GridMaterial> excavationMaterials(const std::string& databaseFile) {
    std::vector<std::string> keys;
    int32_t count = 0;
    LIB_API::getIniKeys("Materials", databaseFile, keys, count);
    std::vector<GridMaterial> list;
    for (int32_t k = 0; k < count; ++k) {
        // A key written twice reads the value of its first line.
        const std::string value = LIB_API::getIniString("Materials", keys[size_t(k)], databaseFile, "Not Found", 1024);
        // Only values containing "Excavation", with that exact letter case, are listed.
        if (value.find("Excavation") == std::string::npos) continue;
        int32_t colour = 0;
        Errors::StepRunner run("Materials Database");
        // The colour keeps 0 unless this call returns one; an error goes to the step runner titled
        // "Materials Database".
        run.step([&] { colour = colourOfEntry(databaseFile, "Materials", keys[size_t(k)], value); });
        list.push_back({keys[size_t(k)], colour});
    }
    return list;
}

}  // namespace boreholes
