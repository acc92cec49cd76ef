/*
 * Turns a block's DXF file into coded points, expanding nested insertions recursively. convert
 * resets the cycle report and the segment counts, then calls convertBlock. convertBlock works out
 * the block's unit scale, composes it into the placement and maps the file. It then feeds each
 * group pair to a BlockWalk. BlockWalk collects one entity's groups into slots and, at the next
 * group 0 or at end(), emits that entity as placed points. An INSERT record calls back into
 * convertBlock with the composed placement, while chain_ holds the blocks being read to stop
 * self-insertion and over-deep nesting.
 */
#include "DXFBlockConversion.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "DXFCurveEntities.h"
#include "DXFEntities.h"
#include "DxfPairReader.h"
#include "DxfTextDecoding.h"
#include "Errors.h"
#include "Interaction.h"
#include "Lib_AutocadPoints.h"
#include "MappedFile.h"
#include "RtError.h"

namespace kvr::dxf {

namespace {

constexpr const char* ErrorTitle = "Importing a DXF Block - Insert Block";
// Converts the INSERT rotation (group 50) from degrees to radians.
constexpr double DegreesToRadians = std::numbers::pi / 180;

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// The working state of one block file's walk.
class BlockWalk {
public:
    BlockWalk(const BlockSource& source, const BlockConversionSettings& settings, const BlockPlacement& placement,
              Lib_Autocad::CodedPoints& out, std::function<void(const std::string&, const BlockPlacement&)> insert)
        : source_(source), settings_(settings), place_(placement), out_(out), insert_(std::move(insert)) {
        // The slots must start cleared so that the first record sees z at -999 and everything else
        // at 0.
        clearSlots();
    }

    void pair(const DxfPairReader& p);
    void end() { finishRecord(); }

private:
    using Points = std::vector<PlanPoint>;
    void clearSlots();
    void finishRecord();
    void startRecord();
    void endPolyline();
    // Appends a run (or single points with an empty code when `single`),
    // each point moved out of `ocs` first and then placed.
    void emit(const Points& run, const ExtrusionTransform& ocs, const std::string& firstCode = {});
    void emitPoint(double x, double y);
    std::string layerLinetype() const;

    const BlockSource& source_;
    const BlockConversionSettings& settings_;
    const BlockPlacement& place_;
    Lib_Autocad::CodedPoints& out_;
    std::function<void(const std::string&, const BlockPlacement&)> insert_;

    // lineCode_ is not reset between records. A record without a group 6 or 8 keeps the code set
    // by the one before it.
    std::string type_, lineCode_ = "BRK", layer_, insertName_;
    // Slots are indexed by group code minus its base. For example, group 11 goes to x_[1] and
    // group 42 to g40_[2].
    double x_[9]{}, y_[9]{}, z_[9]{}, g40_[9]{}, g50_[9]{};
    bool scaleGiven_[3]{};
    double extrusion_[3]{0, 0, 1};
    Points vertices_;          // LWPOLYLINE and MLINE
    bool lwClosed_ = false;
    int16_t justification_ = 1;
    bool inPolyline_ = false, polyClosed_ = false;
    Points polyVertices_;
    double polyExtrusion_[3]{0, 0, 1};
    SplineDefinition spline_;
};

void BlockWalk::clearSlots() {
    for (int i = 0; i < 9; ++i) x_[i] = y_[i] = g40_[i] = g50_[i] = 0, z_[i] = -999;
    scaleGiven_[0] = scaleGiven_[1] = scaleGiven_[2] = false;
}

std::string BlockWalk::layerLinetype() const {
    std::string own;
    // The result is empty when no layer table is given or when the layer has no linetype.
    if (source_.layers && Lib_Autocad::GetLayerLinetype(layer_, *source_.layers, own)) return own;
    return {};
}

void BlockWalk::pair(const DxfPairReader& p) {
    const int32_t g = p.code();
    // These flags describe the record being filled, and are taken before a group 0 replaces type_.
    const bool lw = type_ == "LWPOLYLINE", ml = type_ == "MLINE", sp = type_ == "SPLINE", blk = type_ == "BLOCK";
    // A group 0 closes the previous record using its own slots; only then are the slots cleared
    // and the per-type state of the new record set up.
    if (g == 0) {
        finishRecord();
        type_ = trimmed(p.raw());
        clearSlots();
        startRecord();
        return;
    }
    if (g == 2) {
        insertName_ = cleanDxfName(drawingText(trimmed(p.raw()), false));
    } else if (g == 6) {
        lineCode_ = drawingText(trimmed(p.raw()), false);
        // BYLAYER is matched case-sensitively and stays literal when the layer has no linetype.
        // BYBLOCK is matched in any case and becomes "BRK".
        if (lineCode_ == "BYLAYER") {
            const std::string own = layerLinetype();
            if (!own.empty()) lineCode_ = own;
        } else if (upper(lineCode_) == "BYBLOCK") {
            lineCode_ = "BRK";
        }
    } else if (g == 8) {
        // Block files hold Windows-1252, as every file of the program.
        layer_ = drawingText(p.raw(), false);
        // Whichever of group 6 and group 8 comes later decides the line code.
        const std::string own = layerLinetype();
        if (!own.empty()) lineCode_ = own;
    } else if (g >= 10 && g <= 18 && !blk) {
        const double v = p.number();
        if (lw && g == 10) vertices_.push_back({v, 0});
        else if (ml && g == 11) vertices_.push_back({v, 0});
        else if (sp && (g == 10 || g == 11)) (g == 10 ? spline_.control : spline_.fit).push_back({v, 0, 0});
        else if (!lw && !ml && !sp) x_[g - 10] = v;
    } else if (g >= 20 && g <= 28 && !blk) {
        const double v = p.number();
        if (lw && g == 20 && !vertices_.empty()) vertices_.back().y = v;
        else if (ml && g == 21 && !vertices_.empty()) vertices_.back().y = v;
        else if (sp && (g == 20 || g == 21)) {
            auto& list = g == 20 ? spline_.control : spline_.fit;
            if (!list.empty()) list.back().y = v;
        } else if (!lw && !ml && !sp) y_[g - 20] = v;
    } else if (g >= 30 && g <= 37 && !blk) {
        if (!lw && !ml && !sp) z_[g - 30] = p.number();
    } else if (g >= 40 && g <= 48) {
        const double v = p.number();
        g40_[g - 40] = v;
        // Marks which of groups 41 to 43 were present, so that INSERT can tell an absent scale
        // from a given one.
        if (g >= 41 && g <= 43) scaleGiven_[g - 41] = true;
        if (sp && g == 40) spline_.knots.push_back(v);
        if (sp && g == 41) spline_.weights.push_back(v);
    } else if (g >= 50 && g <= 58) {
        g50_[g - 50] = p.number();
    } else if (g == 70) {
        const int32_t v = p.integer();
        // Bit 1 of group 70 marks the lightweight polyline as closed.
        if (lw) lwClosed_ = (v & 1) == 1;
        else if (ml) justification_ = int16_t(std::clamp(v, -32768, 32767));
        else if (type_ == "POLYLINE") polyClosed_ = (v & 1) == 1;  // the header decides, never a vertex
    } else if (g == 71 && sp) {
        // The spline degree is held to 1..25 whatever the file says.
        spline_.degree = std::clamp(p.integer(), 1, 25);
    } else if (g >= 210 && g <= 230 && g % 10 == 0) {
        // Groups 210, 220 and 230 map to indices 0, 1 and 2; for example, (220 - 210) / 10 = 1.
        extrusion_[(g - 210) / 10] = p.number();
    }
}

void BlockWalk::startRecord() {
    // Only these types reset the extrusion. Any other record keeps the extrusion left by the one
    // before it, unless its own 210 to 230 groups set one.
    const bool resets = type_ == "POLYLINE" || type_ == "LWPOLYLINE" || type_ == "MLINE" || type_ == "ARC" ||
                        type_ == "SPLINE";
    if (resets) extrusion_[0] = extrusion_[1] = 0, extrusion_[2] = 1;
    if (type_ == "POLYLINE") {
        endPolyline();  // a polyline without its SEQEND ends where the next begins
        inPolyline_ = true;
        polyClosed_ = false;
        polyVertices_.clear();
    } else if (type_ == "LWPOLYLINE" || type_ == "MLINE") {
        vertices_.clear();
        lwClosed_ = false;
        justification_ = 1;
    } else if (type_ == "SPLINE") {
        spline_ = SplineDefinition{};
    } else if (type_ == "SEQEND") {
        endPolyline();
        extrusion_[0] = extrusion_[1] = 0, extrusion_[2] = 1;
    }
}

void BlockWalk::endPolyline() {
    if (!inPolyline_) return;
    inPolyline_ = false;
    if (polyVertices_.empty()) return;
    // A closed polyline repeats its first vertex at the end. Its OCS is the one copied from the
    // POLYLINE header in finishRecord.
    if (polyClosed_) polyVertices_.push_back(polyVertices_.front());
    emit(polyVertices_, ExtrusionTransform(polyExtrusion_[0], polyExtrusion_[1], polyExtrusion_[2]));
    polyVertices_.clear();
}

void BlockWalk::emitPoint(double x, double y) {
    // A lone point gets no OCS and an empty code.
    place_.apply(x, y);
    out_.add("", x, y);
}

void BlockWalk::emit(const Points& run, const ExtrusionTransform& ocs, const std::string& firstCode) {
    if (run.empty()) return;
    // An empty line code becomes "BRK". The first point gets "/ST" unless firstCode is given. For
    // example, code "FENCE" over three points gives FENCE/ST, FENCE, FENCE.
    const std::string code = lineCode_.empty() ? std::string("BRK") : lineCode_;
    bool first = true;
    for (PlanPoint q : run) {
        // The OCS is applied before the block placement, because the placement works in block
        // coordinates.
        if (ocs.active()) ocs.apply(q.x, q.y);
        place_.apply(q.x, q.y);
        out_.add(first ? (firstCode.empty() ? code + "/ST" : firstCode) : code, q.x, q.y);
        first = false;
    }
}

void BlockWalk::finishRecord() {
    const std::string& t = type_;
    const ExtrusionTransform ocs(extrusion_[0], extrusion_[1], extrusion_[2]);
    if (t == "POLYLINE") {
        // The header's extrusion is saved here, since its vertices are only emitted later, at
        // SEQEND or the next POLYLINE.
        std::copy(extrusion_, extrusion_ + 3, polyExtrusion_);
    } else if (t == "POINT") {
        // A POINT is placed without an OCS.
        emitPoint(x_[0], y_[0]);
    } else if (t == "LINE" || t == "3DLINE") {
        // Both ends in world coordinates; a line of no length draws nothing.
        if (x_[0] != x_[1] || y_[0] != y_[1]) emit({{x_[0], y_[0]}, {x_[1], y_[1]}}, ExtrusionTransform());
    } else if (t == "VERTEX") {
        // A VERTEX outside a polyline is ignored.
        if (inPolyline_) polyVertices_.push_back({x_[0], y_[0]});
    } else if (t == "CIRCLE") {
        Lib_Autocad::CodedPoints circle;
        std::string code = lineCode_;
        // The circle is built into a scratch list whose points run from index 1 to count. A radius
        // of 0 or less emits nothing.
        Lib_Autocad::AddCircle(x_[0], y_[0], z_[0], g40_[0], circle, code, 1.0);
        Points run;
        for (int32_t i = 1; i <= circle.count; ++i) run.push_back({circle.X[size_t(i)], circle.Y[size_t(i)]});
        if (g40_[0] > 0) emit(run, ocs);
    } else if (t == "ARC") {
        // Arcs are drawn only in arc mode 2. arcPoints applies the OCS itself, so emit gets the
        // identity transform.
        if (settings_.arcMode == 2)
            emit(arcPoints(x_[0], y_[0], g40_[0], g50_[0], g50_[1], settings_.arcSegments, ocs), ExtrusionTransform());
    } else if (t == "ELLIPSE") {
        if (settings_.ellipseMode >= 1) {
            // An ellipse's centre is emitted as a point of its own ahead of the outline. A
            // negative z extrusion is passed as a flag.
            emitPoint(x_[0], y_[0]);
            emit(ellipsePoints(x_[0], y_[0], x_[1], y_[1], g40_[0], g40_[1], g40_[2], settings_.ellipseSegments,
                               extrusion_[2] < 0),
                 ExtrusionTransform());
        }
    } else if (t == "SPLINE") {
        emit(splinePoints(spline_), ExtrusionTransform());
        spline_ = SplineDefinition{};
    } else if (t == "LWPOLYLINE") {
        // A closed lightweight polyline repeats its first vertex.
        if (lwClosed_ && !vertices_.empty()) vertices_.push_back(vertices_.front());
        emit(vertices_, ocs);
        vertices_.clear();
    } else if (t == "MLINE") {
        std::string first = (lineCode_.empty() ? std::string("BRK") : lineCode_) + "/ST";
        // The MLINE's first point carries the width code built from its justification and group
        // 40.
        first += Lib_Autocad::widthCode(justification_, g40_[0]);
        emit(vertices_, ExtrusionTransform(), first);
        vertices_.clear();
    } else if (t == "INSERT") {
        // A scale that is absent or 0 becomes 1. For example, 41=2 with no 42 gives sx=2 and sy=1.
        // Group 43 is not used.
        const double sx = scaleGiven_[0] && g40_[1] != 0 ? g40_[1] : 1.0;
        const double sy = scaleGiven_[1] && g40_[2] != 0 ? g40_[2] : 1.0;
        insert_(insertName_, BlockPlacement::insertion(x_[0], y_[0], sx, sy, g50_[0] * DegreesToRadians));
    }
}

}  // namespace

// The result is the matrix product this × in. For example, if this is a translation by (10,0) and
// in scales by 2, then (1,0) goes to (2,0) and then to (12,0), giving a=2 and tx=10.
BlockPlacement BlockPlacement::after(const BlockPlacement& in) const {
    BlockPlacement r;
    r.a = a * in.a + b * in.c;
    r.b = a * in.b + b * in.d;
    r.c = c * in.a + d * in.c;
    r.d = c * in.b + d * in.d;
    r.tx = a * in.tx + b * in.ty + tx;
    r.ty = c * in.tx + d * in.ty + ty;
    return r;
}

BlockPlacement BlockPlacement::insertion(double x, double y, double sx, double sy, double rotation) {
    const double cs = std::cos(rotation), sn = std::sin(rotation);
    // The result is the rotation applied after axis scaling. For example, a rotation of 90° with
    // unit scales maps (1,0) to (x, y+1).
    return {cs * sx, -sn * sy, sn * sx, cs * sy, x, y};
}

void DXFBlockConversion::convert(const std::string& name, const BlockPlacement& placement,
                                 Lib_Autocad::CodedPoints& points) {
    chain_.clear();
    cycleReported_ = false;
    // Counts below 1 become 400. settings_ is a reference, so the caller's settings keep the
    // change.
    if (settings_.arcSegments < 1) settings_.arcSegments = 400;
    if (settings_.ellipseSegments < 1) settings_.ellipseSegments = 400;
    convertBlock(name, placement, 1.0, points);
}

void DXFBlockConversion::reportCycle(const std::string& name) {
    // At most one message is shown per convert call, however many cycles are found.
    if (cycleReported_) return;
    cycleReported_ = true;
    std::string path;
    for (const std::string& n : chain_) path += n + " > ";
    kvr::ui::msgBox("The block " + name + " inserts itself (" + path + name +
                        ") or its insertions nest too deeply: that insertion is left out.",
                    kvr::ui::vbOKOnly | kvr::ui::vbExclamation, ErrorTitle);
}

void DXFBlockConversion::convertBlock(const std::string& name, const BlockPlacement& outer, double outerFactor,
                                      Lib_Autocad::CodedPoints& points) {
    if (name.empty()) return;
    // If A inserts B and B inserts A, chain_ is [A, B] when A comes again, and the message reads
    // "A > B > A".
    if (std::find(chain_.begin(), chain_.end(), name) != chain_.end() || int(chain_.size()) >= MaxDepth) {
        reportCycle(name);
        return;
    }
    int32_t code = 0;
    double factor = 1.0;
    if (source_.unitOf) source_.unitOf(name, code, factor);
    // A factor that is zero, negative, NaN or infinite is replaced by 1.
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1.0;
    const int32_t savedCode = unitCode_;
    const double savedFactor = unitFactor_;
    unitCode_ = code;
    unitFactor_ = factor;
    // The block's own coordinates in its unit, expressed in the unit of the block around it.
    const double relative = factor / (outerFactor > 0 ? outerFactor : 1.0);
    const BlockPlacement placement = outer.after(BlockPlacement{relative, 0, 0, relative, 0, 0});

    // A name without a file, or whose file is not a regular file, adds no points, but its unit
    // still becomes the one in force.
    const std::string file = source_.fileOf ? source_.fileOf(name) : std::string();
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) {
        chain_.push_back(name);
        Errors::StepRunner run(ErrorTitle);
        kvr::files::MappedFile bytes;
        // If mapping fails, the block is skipped. chain_ is still popped below.
        if (run.step([&] { bytes = kvr::files::MappedFile(file); })) {
            DxfPairReader reader(bytes.bytes(), file);
            BlockWalk walk(source_, settings_, placement, points,
                           [&](const std::string& inner, const BlockPlacement& at) {
                               // Nested insertions are placed within this block's placement and
                               // measured against this block's factor.
                               convertBlock(inner, placement.after(at), factor, points);
                           });
            bool more = true;
            while (more) {
                bool got = false;
                // A step that returns false ends the walk, leaving more true so that end() is not
                // run.
                if (!run.step([&] {
                        got = reader.next();
                        if (got) walk.pair(reader);
                    }))
                    break;
                more = got;
            }
            // Only a walk that reached the end of the file finishes its last record.
            if (!more) run.step([&] { walk.end(); });
        }
        chain_.pop_back();
    }
    // The saved unit comes back only for nested blocks. The top-level block leaves its own unit in
    // force for unitCode() and unitFactor().
    if (!chain_.empty()) {
        // Back in the block around it: its own unit again.
        unitCode_ = savedCode;
        unitFactor_ = savedFactor;
    }
}

}  // namespace kvr::dxf
