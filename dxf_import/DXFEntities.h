#pragma once
// The conversion of DXF entities into entity records, one group pair at a
// time. A drawing's reader hands it every pair of its ENTITIES section (the
// section's own "0 SECTION" and "2 ENTITIES" may come too) and calls
// endOfSection() at the "0 ENDSEC" or where the drawing ends; a block's
// reader hands it every pair of the block file. Each kind becomes entries:
// points, circles, lines and 3D faces (drawings only), polylines and
// lightweight polylines, insertions, texts, and the curves ARC, ELLIPSE and
// SPLINE as runs of vertices.
//
// The two roads differ where their callers rely on it: a drawing keeps model
// or paper space entities by the space filter, counts each kind, leaves
// coordinates in drawing units and cuts its texts by the drawing's MTEXT
// rule; a block takes every entity, multiplies every coordinate, radius and
// text height by the block's unit factor (a block file's own group 1070
// before its first entity sets it), gives circles, lines and curves the
// current linetype and cuts its texts by the block's MTEXT rule.
//
// A value that is not a number where one is needed raises the program's
// error (type mismatch 13, overflow 6) naming the file and the pair's line;
// the converter stays usable for the pairs after it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DXFCurveEntities.h"
#include "DXFEntityRecord.h"
#include "DxfPairReader.h"
#include "Lib_Autocad.h"

namespace kvr::dxf {

enum class DXFEntityRoad { Drawing, Block };

struct DXFEntityOptions {
    DXFEntityRoad road = DXFEntityRoad::Drawing;
    // Drawings: 0 model space only, -1 paper space only, any other value all.
    int16_t spaceFilter = 0;
    // Segments per full turn of arcs and ellipses (below 1: 400).
    int32_t arcSegments = 400;
    int32_t ellipseSegments = 400;
    // Blocks: the unit code and factor the block starts with.
    int32_t unitCode = 0;
    double unitFactor = 1.0;
    // Drawings: the groups 6, 8 and 62 have already been applied to the
    // shared state by the drawing's reader, which hands the pairs on.
    bool sharedGroupsApplied = false;
    // The file the pairs come from, for messages.
    std::string fileName;
};

// The name rule of block and linetype names: a name holding a blank gets "_"
// for every blank and loses every "?" and "$"; other names stay as they are.
std::string cleanDxfName(std::string_view name);

class DXFEntities {
public:
    DXFEntities(DXFEntityLists& lists, Lib_Autocad::LayerTable& layers, DXFDrawState& state,
                DXFEntityOptions options = {});

    // One group pair: its code, its value as it stands and the line (or pair
    // number) where it starts.
    void pair(int32_t code, std::string_view value, int64_t line);
    // The pair `reader` stands at; a plain decimal value is read as the
    // reader reads it (the same double, sixteen bytes at a time).
    void pair(const DxfPairReader& reader);
    // The same for a coordinate, size or angle of an entity that is a plain
    // decimal, the bulk of a drawing, put where handle() puts it (nothing
    // can fail); false, with nothing done, for any other pair.
    [[gnu::always_inline]] inline bool plainPair(const DxfPairReader& reader);
    // Converts the entity in hand and closes any polyline (without its
    // closing segment) and the section.
    void endOfSection();

    // Blocks: the unit code and factor in force (a group 1070 may set them).
    int32_t unitCode() const { return unitCode_; }
    double unitFactor() const { return unit_; }

private:
    void take(int32_t code, std::string_view value, int64_t line);
    void handle(int32_t code, std::string_view value);
    void setKind(std::string_view name);
    void marker(std::string_view value);
    void convert();
    bool taken() const;
    void clearBuffers();

    // The numbers every entry made now starts from (its layer and colour).
    DXFEntityNumbers entryNumbers();
    DXFEntityRecord newEntry();
    void put(const DXFEntityRecord& e);
    // A run of vertices: what its entries share beside their coordinates
    // (made once, the checks of an entry with it), sharing the strings of
    // `details` when given.
    uint32_t vertexRun(const DXFEntityRecord* details);
    // A vertex of `run` at (x, y) in block units and level z.
    void putVertex(uint32_t run, double x, double y, bool startsLine, float z = 0) {
        ++lists_.No_Entities;
        lists_.EntityList.pushPoint(float(x * unit_), float(y * unit_), z, startsLine, run);
    }
    void addVertex(double x, double y, bool startsLine);
    // What a block's vertices share (its linetype); nothing in a drawing.
    const DXFEntityRecord* vertexDetails() { return block_ ? &lineType() : nullptr; }
    void point();
    void circle();
    void line();
    void face();
    void insert();
    void vertex();
    void closePolyline();
    void lightweightPolyline();
    void arc();
    void ellipse();
    void spline();
    void text();
    void curve(const std::vector<PlanPoint>& points);

    // An entry holding the current linetype alone, for entries to share.
    const DXFEntityRecord& lineType();
    // An entry holding a text's strings and height alone (the font "Arial"), for entries to share.
    const DXFEntityRecord& textDetails(const std::string& text, float height);
    struct RecentText {
        uint64_t used = 0;  // when it was last asked for; 0: never made
        DXFEntityRecord holder;
    };
    std::array<RecentText, 64> recentTexts_;
    uint64_t textUse_ = 0;

    double number(std::string_view value) const;
    // The value as a plain decimal, through the reader when a pair came with
    // one; false for any other form.
    bool quickNumber(std::string_view value, double& out) const;
    // A plain decimal straight (after blanks and tabs are trimmed); false for
    // any other text.
    static bool plainNumber(std::string_view value, double& out);
    int16_t integer(std::string_view value) const;
    [[noreturn]] void fail(int32_t number, const std::string& what) const;

    DXFEntityLists& lists_;
    Lib_Autocad::LayerTable& layers_;
    DXFDrawState& state_;
    DXFEntityOptions options_;
    bool block_ = false;
    double unit_ = 1.0;
    int32_t unitCode_ = 0;
    int64_t line_ = 0;
    const DxfPairReader* reader_ = nullptr;  // the reader of the pair in hand, if it came with one

    // Section and entity in hand.
    bool sectionOpen_ = true;
    std::string section_ = "ENTITIES";
    // The kinds the pairs of an entity are read by, told apart once per
    // entity (None: no entity in hand, as before the first one).
    enum class KindIs : uint8_t {
        None, Other, LwPolyline, Spline, MLine, MText, Polyline, Text, Vertex, Point, Circle, Line, Face,
        Insert, Attrib, Arc, Ellipse, SeqEnd, EndBlk, EndSec
    };
    KindIs kindIs_ = KindIs::None;
    // Whether the kind's groups 10 to 58 are the buffers' (lightweight
    // polylines' vertices aside), as every kind's but a spline's and a
    // block's multiline's.
    bool plainGroups_ = true;
    bool lwVertices() const { return kindIs_ == KindIs::LwPolyline; }
    static KindIs kindOf(std::string_view name);
    // Whether section_ is "ENTITIES", kept as section_ changes.
    bool inEntities_ = true;
    void setSection(std::string_view name) {
        section_ = name;
        inEntities_ = section_ == "ENTITIES";
    }

    // Buffers of one entity: groups 10-18, 20-28, 30-37, 40-48, 50-58;
    // `set_` marks the places written since they were last cleared (bit
    // 9 * buffer + index), so that clearing touches only those.
    double x_[9]{}, y_[9]{}, z_[9]{}, g40_[9]{}, g50_[9]{};
    uint64_t set_ = 0;
    bool scaleGiven_[2]{};
    bool paperSpace_ = false;
    double extrusion_[3]{0, 0, 1};
    std::string text_, mtext_;
    DxfText insertName_;
    int16_t vAlign_ = 0;

    // Polylines.
    bool polylineOpen_ = false, polylineClosed_ = false, firstVertexPending_ = true;
    int32_t firstVertexEntry_ = 0;
    ExtrusionTransform polylineTransform_;
    std::vector<std::pair<double, double>> lwVertices_;
    bool lwClosed_ = false;

    SplineDefinition spline_;

    // The current linetype as shared by the entries that carry it, rebuilt
    // when the state's linetype changes.
    DXFEntityRecord lineType_;
    std::string lineTypeOf_;
    bool lineTypeMade_ = false;
};

inline bool DXFEntities::plainPair(const DxfPairReader& reader) {
    const int32_t code = reader.code();
    const uint32_t at = uint32_t(code % 10);
    // Groups 19, 29, 38, 39, 49 are no buffer's; a lightweight polyline
    // gathers its vertices (groups 10 to 28) apart.
    if (code < 10 || code > 58 || at == 9 || code == 38 || !plainGroups_ || (code < 30 && lwVertices()) ||
        !reader.isPlainDecimal())
        return false;
    reader_ = &reader;
    line_ = reader.line();
    const double v = reader.number();
    switch (code / 10) {
    case 1: x_[at] = v, set_ |= uint64_t(1) << at; break;
    case 2: y_[at] = v, set_ |= uint64_t(1) << (9 + at); break;
    case 3: z_[at] = v, set_ |= uint64_t(1) << (18 + at); break;
    case 4:
        g40_[at] = v, set_ |= uint64_t(1) << (27 + at);
        if (at == 1 || at == 2) scaleGiven_[at - 1] = true;
        break;
    default: g50_[at] = v, set_ |= uint64_t(1) << (36 + at); break;
    }
    return true;
}

}  // namespace kvr::dxf
