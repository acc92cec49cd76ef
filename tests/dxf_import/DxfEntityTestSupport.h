#pragma once
// Entity conversion driven as a drawing's reader drives it: every pair of a
// small drawing, text or binary, handed to the converter, and the entries
// written out compactly for comparison.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "DXFEntities.h"
#include "DxfPairReader.h"
#include "DxfTestFiles.h"

namespace kvr::test {

struct ConvertedDrawing {
    kvr::dxf::DXFEntityLists lists;
    Lib_Autocad::LayerTable layers;
    kvr::dxf::DXFDrawState state;
    kvr::dxf::DXFEntityRecord operator[](int i) const { return lists.EntityList[size_t(i)]; }
    int count() const { return lists.No_Entities; }
};

inline void convertInto(ConvertedDrawing& c, const std::string& bytes, int16_t spaceFilter = 0) {
    kvr::dxf::DXFEntityOptions options;
    options.spaceFilter = spaceFilter;
    options.fileName = "drawing.dxf";
    kvr::dxf::DXFEntities entities(c.lists, c.layers, c.state, options);
    kvr::dxf::DxfPairReader r(bytes, "drawing.dxf");
    while (r.next()) entities.pair(r.code(), r.raw(), r.line());
    entities.endOfSection();
}

inline ConvertedDrawing convertDrawing(const DxfPairs& body, int16_t spaceFilter = 0) {
    ConvertedDrawing c;
    convertInto(c, textDxf(entities(body)), spaceFilter);
    return c;
}

// "flags x,y" with the flags C(ircle) V(ertex) I(nsert) T(ext) S(tarts line).
inline std::string brief(const kvr::dxf::DXFEntityRecord& e) {
    std::string flags;
    if (e.IsCircle) flags += 'C';
    if (e.IsVertex) flags += 'V';
    if (e.IsInsert) flags += 'I';
    if (e.IsText) flags += 'T';
    if (e.StartsLine) flags += 'S';
    // Six significant digits, as printf's %g, with the full stop whatever the locale.
    const auto g = [](double v) {
        char s[32];
        return std::string(s, std::to_chars(s, s + sizeof s, v, std::chars_format::general, 6).ptr);
    };
    return flags + " " + g(e.X) + "," + g(e.Y);
}

inline std::vector<std::string> briefs(const kvr::dxf::DXFEntityStore& list, int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) out.push_back(brief(list[size_t(i)]));
    return out;
}

inline double distanceFrom(const kvr::dxf::DXFEntityRecord& e, double x, double y) {
    return std::hypot(double(e.X) - x, double(e.Y) - y);
}

}  // namespace kvr::test
