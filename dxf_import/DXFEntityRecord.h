#pragma once
// One entry of the DXF entity lists (a point, a vertex of a line or outline,
// a circle, a text or a block insertion) and the holders that a drawing's
// entity conversion fills: the entry list with its count and the per-kind
// counters, and the layer, colour and linetype state that lasts from one
// entity to the next (and across sections of a drawing).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DxfText.h"
#include "LargePages.h"

namespace kvr::dxf {

// Flags are 16-bit integers, true being -1.
inline constexpr int16_t DxfTrue = -1;

struct DXFEntityRecord {
    // The texts first and the flags packed beside the colour: a drawing's
    // arcs alone give millions of entries, so each one is kept to 56 bytes.
    DxfText LineType;
    DxfText Text;                // text, or the inserted block's name
    DxfText Font;                // "Arial" on texts
    float X = 0, Y = 0, Z = 0;
    float RadiusOrRotation = 0;  // circle: radius; text: radians; insertion: degrees
    float HeightOrScaleX = 0;    // text: height; insertion: X scale
    float ScaleY = 0;            // insertion: Y scale
    int32_t Colour : 27 = 0;     // RGB, red in the low byte
    // Flags hold 0 or DxfTrue (-1).
    int32_t IsCircle : 1 = 0;    // a circle's centre; the radius in RadiusOrRotation
    int32_t IsVertex : 1 = 0;    // a point of a line, polyline or outline
    int32_t IsInsert : 1 = 0;    // a block insertion
    int32_t IsText : 1 = 0;      // a placed text
    int32_t StartsLine : 1 = 0;  // first point of a line; later vertices continue it
    int16_t LayerNo = 0;         // index into the layer list
    int16_t VAlign = 0;          // TEXT: vertical justification
};
static_assert(sizeof(DXFEntityRecord) == 56);

// Entries 1 to No_Entities of EntityList (entry 0 is never used) and the
// number of converted entities of each kind.
struct DXFEntityLists {
    std::vector<DXFEntityRecord> EntityList{1};
    int32_t No_Entities = 0;
    int32_t No_Points = 0;
    int32_t No_Circles = 0;
    int32_t No_Texts = 0;
    int32_t No_Lines = 0;
    int32_t No_Polylines = 0;
    int32_t No_Arcs = 0;
    int32_t No_Ellipses = 0;
    int32_t No_Splines = 0;
    int32_t No_Inserts = 0;

    // Room for the entries a file of this many bytes may give, so that the
    // list does not move as it grows: one entry per four bytes covers short
    // entities and arcs of the usual sweeps. Room is taken, not touched, so
    // the pages that stay unused cost no memory.
    void reserveFor(size_t bytes) {
        EntityList.reserve(std::min<size_t>(bytes / 4, 64'000'000) + 1);
        // The list is filled front to back: large pages for its room.
        kvr::files::adviseLargePages(EntityList.data(), EntityList.capacity() * sizeof(DXFEntityRecord));
    }
    // A new entry at the end, counted.
    DXFEntityRecord& add() {
        ++No_Entities;
        return EntityList.emplace_back();
    }
};

// What a group sets and later entities inherit: the current layer (name and
// index into the layer list), the current colour (RGB), the last colour
// number read and the current linetype. A drawing's reader shares one with
// its entity conversion so that these carry over between sections.
struct DXFDrawState {
    std::string layerName;
    int32_t layerIndex = 0;
    int32_t colour = 0;
    int32_t lastColourNumber = 0;
    std::string lineType = "BRK";
    bool utf8Text = false;  // the drawing's texts are UTF-8 (release 2007 on)
    bool layerGiven = false;  // an entity has named its layer (group 8)
};

}  // namespace kvr::dxf
