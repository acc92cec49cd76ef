/*
 * Reads DXF group code and value pairs, from a drawing or, when the road is Block, from a block
 * file, and turns the entities among them into records in the shared entity lists. Pairs arrive
 * through either pair overload and pass through take, which stamps the line and wraps errors.
 * handle then stores coordinates and numbers in per-code buffers, with set_ marking what was
 * written, or updates the shared draw state. A code 0 marker converts the buffered entity with
 * convert, then sets the new kind and clears the buffers, so each entity is finished only at the
 * next marker or endOfSection. POLYLINE, VERTEX and SEQEND share the open-polyline state across
 * several markers.
 */
#include "DXFEntities.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <numbers>

#include "DXFTexts.h"
#include "DxfPairReader.h"
#include "DxfTextDecoding.h"
#include "RtError.h"
#include "RtNumber.h"

namespace kvr::dxf {

namespace {

constexpr double DegreesToRadians = std::numbers::pi / 180;

// Only spaces and tabs are stripped; other whitespace, such as a carriage return, stays in the
// value.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The codes below 256 that handle() reads: every other one it passes over.
const std::bitset<256>& readCodes() {
    // Built once on first use. Codes 210, 220 and 230 fit below 256, while codes of 256 and above,
    // such as 1070, are never looked up and always reach handle.
    static const std::bitset<256> codes = [] {
        std::bitset<256> c;
        for (int code : {0, 1, 2, 3, 6, 8, 62, 67, 70, 71, 73, 210, 220, 230}) c.set(size_t(code));
        for (int code = 10; code <= 18; ++code) c.set(size_t(code));
        for (int code = 20; code <= 28; ++code) c.set(size_t(code));
        for (int code = 30; code <= 37; ++code) c.set(size_t(code));
        for (int code = 40; code <= 48; ++code) c.set(size_t(code));
        for (int code = 50; code <= 58; ++code) c.set(size_t(code));
        return c;
    }();
    return codes;
}

}  // namespace

std::string cleanDxfName(std::string_view name) {
    // A name without a space comes back unchanged, even with ? or $ in it; only names with a space
    // lose those characters. Example: "MY ?BLOCK" becomes "MY_BLOCK", while "A?B" stays as it is.
    if (name.find(' ') == std::string_view::npos) return std::string(name);
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == ' ') out += '_';
        else if (c != '?' && c != '$') out += c;
    }
    return out;
}

DXFEntities::DXFEntities(DXFEntityLists& lists, Lib_Autocad::LayerTable& layers, DXFDrawState& state,
                         DXFEntityOptions options)
    : lists_(lists), layers_(layers), state_(state), options_(std::move(options)) {
    block_ = options_.road == DXFEntityRoad::Block;
    // unit_ scales coordinates only for block files; a drawing keeps its own units.
    unit_ = block_ ? options_.unitFactor : 1.0;
    unitCode_ = options_.unitCode;
    // clearBuffers resets z_ only when set_ marks a Z as written, so the -999 start value of every
    // Z is set here.
    for (int i = 0; i < 9; ++i) z_[i] = -999;
    clearBuffers();
}

void DXFEntities::fail(int32_t number, const std::string& what) const {
    // take looks for the " cannot be read: " text to tell an error already formatted here from one
    // it must wrap.
    const std::string where = (block_ ? "The block file " : "The DXF file ") +
                              (options_.fileName.empty() ? std::string("given") : options_.fileName) +
                              " cannot be read: ";
    // The line is held as int64 and clamped into the int32 the error record takes.
    throw rt::Error(number, where + what, static_cast<int32_t>(std::clamp<int64_t>(line_, 0, INT32_MAX)));
}

bool DXFEntities::plainNumber(std::string_view value, double& out) {
    const std::string_view t = trim(value);
    // dxfPlainDecimal must consume the whole trimmed text, so an empty value or trailing
    // characters fail.
    return !t.empty() && dxfPlainDecimal(t.data(), t.data() + t.size(), out) == t.data() + t.size();
}

bool DXFEntities::quickNumber(std::string_view value, double& out) const {
    // When the pair came through a reader that already parsed a plain decimal, its number is used
    // and value is not read again.
    if (reader_ && reader_->isPlainDecimal()) {
        out = reader_->number();
        return true;
    }
    return plainNumber(value, out);
}

double DXFEntities::number(std::string_view value) const {
    // Plain decimal numbers, the usual case, straight; every other form the
    // program's own way.
    double quick = 0;
    if (quickNumber(value, quick)) return quick;
    const std::string_view t = trim(value);
    // from_chars must consume the whole trimmed text and give a finite value. Anything else goes
    // to the runtime's IsNumeric and Val, whose failures become TypeMismatch or Overflow.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), quick);
    if (ec == std::errc() && end == t.data() + t.size() && std::isfinite(quick)) return quick;
    // Messages quote at most 40 characters of the value.
    if (!rt::IsNumeric(value))
        fail(rt::TypeMismatch, "the value \"" + std::string(value.substr(0, 40)) + "\" is not a number");
    const double v = rt::Val(value);
    if (!std::isfinite(v)) fail(rt::Overflow, "the value \"" + std::string(value.substr(0, 40)) + "\" is too large");
    return v;
}

int16_t DXFEntities::integer(std::string_view value) const {
    // Flags and counts are mostly a few digits, maybe signed, right-aligned:
    // read as they stand, the very number the whole way gives.
    const std::string_view t = trim(value);
    // Up to six characters of digits, with an optional leading minus, are read directly. The bound
    // 32767 + negative lets "-32768" in (n = 32768), but sends "32768" on to fail as too large
    // below. A leading plus, as in "+5", also takes the slower path.
    if (!t.empty() && t.size() <= 6) {
        const bool negative = t.front() == '-';
        const size_t first = negative ? 1 : 0;
        if (first < t.size()) {
            int32_t n = 0;
            size_t i = first;
            while (i < t.size() && static_cast<unsigned>(t[i] - '0') < 10) n = n * 10 + (t[i++] - '0');
            if (i == t.size() && n <= 32767 + int32_t(negative)) return int16_t(negative ? -n : n);
        }
    }
    const double v = number(value);
    // The range is checked before CInt converts, so values rounding outside int16 fail instead of
    // reaching it.
    if (!(v >= -32768.5 && v < 32767.5))
        fail(rt::Overflow, "the value \"" + std::string(value.substr(0, 40)) + "\" is too large");
    return rt::CInt(v);
}

void DXFEntities::pair(int32_t code, std::string_view value, int64_t line) {
    // Clearing reader_ makes quickNumber parse the text instead of reusing the number of an
    // earlier reader pair.
    reader_ = nullptr;
    take(code, value, line);
}

void DXFEntities::pair(const DxfPairReader& reader) {
    if (plainPair(reader)) return;
    // Every way in sets reader_ before the pair is handled.
    reader_ = &reader;
    const int32_t code = reader.code();
    // A lightweight polyline's vertex that is a plain decimal, the same way.
    if (code >= 10 && code <= 28 && code % 10 != 9 && lwVertices() && reader.isPlainDecimal()) {
        line_ = reader.line();
        const double v = reader.number();
        if (code < 20) lwVertices_.push_back({v, 0.0});
        else if (!lwVertices_.empty()) lwVertices_.back().second = v;
        return;
    }
    // Codes that no kind reads (handles, flags of no use here, the many
    // codes of objects' own) are passed over at once.
    if (code >= 0 && code < 256 && !readCodes().test(size_t(code))) {
        // This skip comes before take, so line_ is kept current here for any later error.
        line_ = reader.line();
        return;
    }
    take(code, reader.raw(), reader.line());
}

void DXFEntities::take(int32_t code, std::string_view value, int64_t line) {
    // line_ is set before handling so that fail reports the line of this pair.
    line_ = line;
    try {
        handle(code, value);
    } catch (const rt::Error& e) {
        // Errors already formatted by fail pass through unchanged. Any other rt::Error is rethrown
        // with the file name and this line, keeping its number.
        if (e.description().find(" cannot be read: ") != std::string::npos) throw;
        fail(e.number(), e.description());
    }
}

void DXFEntities::endOfSection() {
    reader_ = nullptr;
    // A section ended without its own ENDSEC marker still converts its last buffered entity
    // through the marker path.
    if (sectionOpen_ && inEntities_) marker("ENDSEC");
    polylineOpen_ = false;
    firstVertexPending_ = true;
}

void DXFEntities::clearBuffers() {
    // A buffer written at all is set back whole: a few stores, where
    // setting back place by place costs a step per place.
    constexpr uint64_t Nine = 0x1FF;
    // set_ holds one bit per slot: bits 0–8 for X, 9–17 for Y, 18–26 for Z, 27–35 for codes 40–48
    // and 36–44 for codes 50–58.
    if (set_ & Nine) std::fill(std::begin(x_), std::end(x_), 0.0);
    if ((set_ >> 9) & Nine) std::fill(std::begin(y_), std::end(y_), 0.0);
    if ((set_ >> 18) & Nine) std::fill(std::begin(z_), std::end(z_), -999.0);
    if ((set_ >> 27) & Nine) std::fill(std::begin(g40_), std::end(g40_), 0.0);
    if ((set_ >> 36) & Nine) std::fill(std::begin(g50_), std::end(g50_), 0.0);
    set_ = 0;
    // The per-entity flags return to their defaults: no scales given, model space, and extrusion
    // (0, 0, 1).
    scaleGiven_[0] = scaleGiven_[1] = false;
    paperSpace_ = false;
    extrusion_[0] = extrusion_[1] = 0;
    extrusion_[2] = 1;
    text_.clear();
    mtext_.clear();
}

void DXFEntities::handle(int32_t code, std::string_view value) {
    // Code 0 ends the current entity and starts the next.
    if (code == 0) return marker(value);
    const bool lw = kindIs_ == KindIs::LwPolyline, spline = kindIs_ == KindIs::Spline, mline = kindIs_ == KindIs::MLine;
    if (code >= 10 && code <= 18) {
        // A block's multiline points are passed over before number(), so their values are never
        // parsed.
        if (block_ && mline) return;
        const double v = number(value);
        // In a lightweight polyline every X code starts a new vertex. In a spline only 10
        // (control) and 11 (fit) start points, and its other X codes are dropped.
        if (lw) lwVertices_.push_back({v, 0.0});
        else if (spline && code == 10) spline_.control.push_back({v, 0, 0});
        else if (spline && code == 11) spline_.fit.push_back({v, 0, 0});
        else if (!spline) x_[code - 10] = v, set_ |= uint64_t(1) << (code - 10);
        return;
    }
    if (code >= 20 && code <= 28) {
        if (block_ && mline) return;
        const double v = number(value);
        if (lw) {
            if (!lwVertices_.empty()) lwVertices_.back().second = v;
        } else if (spline) {
            // Only codes 20 and 21 reach a spline point; a spline's other Y codes are dropped, as
            // are Ys before any X.
            auto& points = code == 20 ? spline_.control : spline_.fit;
            if ((code == 20 || code == 21) && !points.empty()) points.back().y = v;
        } else {
            y_[code - 20] = v;
            set_ |= uint64_t(1) << (9 + code - 20);
        }
        return;
    }
    if (code >= 30 && code <= 37) {
        // Codes 30–37 only. A Z never written keeps -999.
        const double v = number(value);
        if (spline) {
            auto& points = code == 30 ? spline_.control : spline_.fit;
            if ((code == 30 || code == 31) && !points.empty()) points.back().z = v;
        } else {
            z_[code - 30] = v;
            set_ |= uint64_t(1) << (18 + code - 30);
        }
        return;
    }
    if ((code >= 40 && code <= 48) || (code >= 50 && code <= 58)) {
        // A drawing keeps only values that are numbers; a block needs them to
        // be. A plain decimal is a number.
        double v = 0;
        if (!quickNumber(value, v)) {
            // In a drawing a non-numeric value leaves the slot and its set_ bit untouched; in a
            // block number() fails on it.
            if (!block_ && !rt::IsNumeric(value)) return;
            v = number(value);
        }
        if (code >= 50) {
            g50_[code - 50] = v;
            set_ |= uint64_t(1) << (36 + code - 50);
            return;
        }
        g40_[code - 40] = v;
        set_ |= uint64_t(1) << (27 + code - 40);
        // scaleGiven_ lets insert tell a given scale from the default 1. For a spline, codes 40
        // and 41 also append knots and weights in the order read.
        if (code == 41 || code == 42) scaleGiven_[code - 41] = true;
        if (spline && code == 40) spline_.knots.push_back(v);
        if (spline && code == 41) spline_.weights.push_back(v);
        return;
    }
    const bool utf8 = state_.utf8Text;
    switch (code) {
    case 1:
        // Code 1 is the last chunk of an MTEXT. It is appended to the code 3 chunks gathered so
        // far, the whole is decoded once, and the gathered text is cleared.
        if (kindIs_ == KindIs::MText) {
            // Decoded whole: a character or an escape may span two chunks.
            mtext_ += value;
            text_ = drawingText(mtext_, utf8);
            mtext_.clear();
        } else {
            text_ = drawingText(trim(value), utf8);
        }
        break;
    case 2:
        // The first name after SECTION names the section; later names are block or insert names,
        // trimmed only in a block.
        if (sectionOpen_ && section_.empty()) setSection(trim(value));
        else insertName_ = cleanDxfName(drawingText(block_ ? trim(value) : value, utf8));
        break;
    case 3:
        // Long texts come in chunks, kept in order as they stand.
        if (kindIs_ == KindIs::MText) mtext_ += value;
        break;
    case 6: {
        // With sharedGroupsApplied, codes 6, 8 and 62 change nothing.
        if (options_.sharedGroupsApplied) break;
        std::string lineType = block_ ? drawingText(value, utf8) : cleanDxfName(drawingText(value, utf8));
        // BYLAYER, and in a drawing BYBLOCK too, take the current layer's linetype when it is not
        // empty; otherwise the name is kept.
        const bool byLayer = lineType == "BYLAYER" || (!block_ && lineType == "BYBLOCK");
        std::string layerType;
        if (byLayer && Lib_Autocad::GetLayerLinetype(state_.layerName, layers_, layerType) && !layerType.empty())
            lineType = layerType;
        state_.lineType = lineType;
        break;
    }
    case 8: {
        if (options_.sharedGroupsApplied) break;
        state_.layerGiven = true;
        state_.layerName = drawingText(value, utf8);
        // An unknown layer is added. The colour comes from the layer table, or 0 when the index
        // lies outside it; a block also takes the layer's linetype.
        Lib_Autocad::FindOrAddLayer(state_.layerName, layers_, state_.layerIndex);
        const size_t i = size_t(state_.layerIndex);
        state_.colour = i < layers_.colours.size() ? layers_.colours[i] : 0;
        if (block_) state_.lineType = i < layers_.linetypes.size() ? layers_.linetypes[i] : std::string();
        break;
    }
    case 62: {
        if (options_.sharedGroupsApplied) break;
        const int16_t n = integer(value);
        state_.lastColourNumber = n;
        const size_t i = size_t(state_.layerIndex);
        const int32_t layerColour = i < layers_.colours.size() ? layers_.colours[i] : 0;
        // 256 takes the layer's colour. A block takes the magnitude of any other number, clamped
        // so that -32768 fits int16. A drawing ignores negative numbers and keeps the previous
        // colour.
        if (n == 256) state_.colour = layerColour;
        else if (block_) state_.colour = Lib_Autocad::AciToRgb(int16_t(std::min(std::abs(int32_t(n)), 32767)));
        else if (n >= 0) state_.colour = Lib_Autocad::AciToRgb(n);
        break;
    }
    // Only a value equal to 1 puts the entity in paper space.
    case 67: paperSpace_ = number(value) == 1; break;
    case 70: {
        // Closed is bit 1 of the polyline's own flags, never of its vertices'.
        const bool closed = (integer(value) & 1) == 1;
        if (lw) lwClosed_ = closed;
        else if (kindIs_ == KindIs::Polyline) polylineClosed_ = closed;
        break;
    }
    case 71:
        if (spline) spline_.degree = integer(value);
        break;
    case 73:
        if (kindIs_ == KindIs::Text) vAlign_ = integer(value);
        break;
    case 210: extrusion_[0] = number(value); break;
    case 220: extrusion_[1] = number(value); break;
    case 230: extrusion_[2] = number(value); break;
    case 1070:
        // Read only in a block before any entity kind is set. A non-zero code whose name
        // InsUnitsName gives as "Unitless" is stored as 0.
        if (block_ && kindIs_ == KindIs::None) {
            int32_t unitCode = rt::CLng(rt::Val(value));
            if (Lib_Autocad::InsUnitsName(unitCode, unit_) == "Unitless" && unitCode != 0) unitCode = 0;
            unitCode_ = unitCode;
        }
        break;
    default: break;
    }
}

void DXFEntities::marker(std::string_view value) {
    const std::string_view name = trim(value);
    if (name == "SECTION") {
        // SECTION opens a section with no name yet; the next code 2 names it.
        sectionOpen_ = true;
        setSection({});
        setKind({});
        return;
    }
    // Markers count only while a section is open and inEntities_ holds.
    if (!sectionOpen_ || !inEntities_) return;
    // convert reads the kind and buffers of the entity just ended, so it must run before setKind
    // and clearBuffers replace them.
    convert();
    setKind(name);
    clearBuffers();
    switch (kindIs_) {
    case KindIs::EndSec:
        sectionOpen_ = false;
        setSection({});
        setKind({});
        polylineOpen_ = false;
        firstVertexPending_ = true;
        break;
    case KindIs::Polyline:
        // A POLYLINE header opens the run that the following VERTEX markers add to, until SEQEND.
        polylineOpen_ = true;
        polylineClosed_ = false;
        firstVertexPending_ = true;
        firstVertexEntry_ = 0;
        break;
    case KindIs::LwPolyline:
        lwVertices_.clear();
        lwClosed_ = false;
        break;
    case KindIs::Spline: spline_ = {}; break;
    // SEQEND adds the closing vertex of a closed polyline and ends the run.
    case KindIs::SeqEnd: closePolyline(); break;
    case KindIs::EndBlk:
        polylineOpen_ = false;
        firstVertexPending_ = true;
        break;
    default: break;
    }
}

// Kinds are told apart by their length first, so that most names take one
// comparison.
DXFEntities::KindIs DXFEntities::kindOf(std::string_view name) {
    using enum KindIs;
    switch (name.size()) {
    case 0: return None;
    case 3:
        return name == "ARC" ? Arc : Other;
    case 4:
        return name == "LINE" ? Line : name == "TEXT" ? Text : Other;
    case 5:
        return name == "POINT" ? Point : name == "MLINE" ? MLine : name == "MTEXT" ? MText : Other;
    case 6:
        if (name == "VERTEX") return Vertex;
        if (name == "3DFACE") return Face;
        if (name == "CIRCLE") return Circle;
        if (name == "INSERT") return Insert;
        if (name == "ATTRIB") return Attrib;
        if (name == "SPLINE") return Spline;
        if (name == "SEQEND") return SeqEnd;
        if (name == "ENDBLK") return EndBlk;
        if (name == "ENDSEC") return EndSec;
        // 3DLINE is read as a plain LINE.
        return name == "3DLINE" ? Line : Other;
    case 7:
        return name == "ELLIPSE" ? Ellipse : Other;
    case 8:
        return name == "POLYLINE" ? Polyline : Other;
    case 10:
        return name == "LWPOLYLINE" ? LwPolyline : Other;
    default: return Other;
    }
}

void DXFEntities::setKind(std::string_view name) {
    kindIs_ = kindOf(name);
    // Splines keep their points and knots in lists; a block's multilines
    // pass their points over.
    plainGroups_ = kindIs_ != KindIs::Spline && !(block_ && kindIs_ == KindIs::MLine);
}

bool DXFEntities::taken() const {
    // Block entities are always taken. Otherwise spaceFilter 0 keeps model space, -1 keeps paper
    // space and any other value keeps both.
    if (block_) return true;
    if (options_.spaceFilter == 0) return !paperSpace_;
    if (options_.spaceFilter == -1) return paperSpace_;
    return true;
}

void DXFEntities::convert() {
    if (kindIs_ == KindIs::None) return;
    const bool take = taken();
    if (kindIs_ == KindIs::Polyline) {
        // The header's extrusion holds for its vertices.
        polylineTransform_ = ExtrusionTransform(extrusion_[0], extrusion_[1], extrusion_[2]);
        // The header is counted as a polyline but adds no record; its vertices follow.
        if (take) ++lists_.No_Polylines;
        return;
    }
    if (kindIs_ == KindIs::Vertex) {
        // A VERTEX outside an open POLYLINE is dropped.
        if (take && polylineOpen_) vertex();
        return;
    }
    if (!take) return;
    switch (kindIs_) {
    case KindIs::Point: ++lists_.No_Points, point(); break;
    case KindIs::Circle: ++lists_.No_Circles, circle(); break;
    case KindIs::Line: ++lists_.No_Lines, line(); break;
    case KindIs::Face:
        // 3DFACE is drawn only in a drawing and is not counted; ATTRIB is drawn only in a block,
        // counted as a text.
        if (!block_) face();
        break;
    case KindIs::Insert: ++lists_.No_Inserts, insert(); break;
    case KindIs::Attrib:
        if (block_) ++lists_.No_Texts, text();
        break;
    case KindIs::Text:
    case KindIs::MText: ++lists_.No_Texts, text(); break;
    case KindIs::LwPolyline: ++lists_.No_Polylines, lightweightPolyline(); break;
    case KindIs::Arc: ++lists_.No_Arcs, arc(); break;
    case KindIs::Ellipse: ++lists_.No_Ellipses, ellipse(); break;
    case KindIs::Spline: ++lists_.No_Splines, spline(); break;
    default: break;
    }
}

// Drawings repeat their texts (levels, labels, chainages): a text of a
// height met lately is held once, by every entry that carries it.
const DXFEntityRecord& DXFEntities::textDetails(const std::string& text, float height) {
    // Every cached text shares one Arial font object, built on first use.
    static const DxfText arial("Arial");
    const uint32_t heightBits = std::bit_cast<uint32_t>(height);
    const uint64_t key = std::hash<std::string>{}(text) ^ (uint64_t(heightBits) * 0x9E3779B97F4A7C15ull);
    // Two slots a text may be in; a new one takes the one used less lately.
    static_assert(std::tuple_size_v<decltype(recentTexts_)> == 64);
    // The top six bits of the mixed key pick a slot, made even, so each key has the pair first and
    // first + 1, with first from 0 to 62.
    const size_t first = size_t((key * 0xD6E8FEB86659FD93ull) >> 58) & ~size_t(1);
    ++textUse_;
    for (size_t slot : {first, first + 1}) {
        RecentText& r = recentTexts_[slot];
        // A used value of 0 marks an empty slot. Heights compare by bit pattern, so 0.0 and -0.0
        // are different keys.
        if (r.used != 0 && r.holder.Text().str() == text && std::bit_cast<uint32_t>(r.holder.HeightOrScaleX()) == heightBits) {
            r.used = textUse_;
            return r.holder;
        }
    }
    // On a miss the slot with the older use stamp is replaced, the first on a tie. The record
    // returned stays as it is until a later text takes that slot.
    RecentText& r = recentTexts_[recentTexts_[first].used <= recentTexts_[first + 1].used ? first : first + 1];
    r.holder = DXFEntityRecord();
    r.holder.setHeightOrScaleX(height);
    r.holder.setText(text);
    r.holder.setFont(arial);
    r.used = textUse_;
    return r.holder;
}

const DXFEntityRecord& DXFEntities::lineType() {
    // The record is rebuilt only when the state's linetype differs from the one it was made for.
    if (!lineTypeMade_ || lineTypeOf_ != state_.lineType) {
        lineTypeOf_ = state_.lineType;
        lineType_ = DXFEntityRecord();
        lineType_.setLineType(DxfText(lineTypeOf_));
        lineTypeMade_ = true;
    }
    return lineType_;
}

DXFEntityNumbers DXFEntities::entryNumbers() {
    // An entity that names no layer lies on layer "0" until an entity names one.
    if (!state_.layerGiven && state_.layerName != "0") {
        state_.layerName = "0";
        Lib_Autocad::FindOrAddLayer(state_.layerName, layers_, state_.layerIndex);
    }
    // Layer indices beyond the int16 range fail instead of wrapping.
    if (state_.layerIndex < INT16_MIN || state_.layerIndex > INT16_MAX)
        fail(rt::Overflow, "the layer number " + std::to_string(state_.layerIndex) + " is too large");
    DXFEntityNumbers n;
    n.LayerNo = int16_t(state_.layerIndex);
    n.Colour = state_.colour;
    return n;
}

DXFEntityRecord DXFEntities::newEntry() { return DXFEntityRecord(entryNumbers()); }

void DXFEntities::put(const DXFEntityRecord& e) { lists_.add(e); }

uint32_t DXFEntities::vertexRun(const DXFEntityRecord* details) {
    // The current layer and colour, flagged as a vertex, are registered once with the given
    // details; putVertex takes the returned value for every vertex of the run.
    DXFEntityNumbers n = entryNumbers();
    n.IsVertex = DxfTrue;
    return lists_.EntityList.share(n, details);
}

void DXFEntities::addVertex(double x, double y, bool startsLine) {
    putVertex(vertexRun(vertexDetails()), x, y, startsLine);
}

void DXFEntities::point() {
    DXFEntityRecord e = newEntry();
    // Points, circles and inserts are scaled by unit_ here, the circle's radius too.
    e.X = float(x_[0] * unit_);
    e.Y = float(y_[0] * unit_);
    put(e);
}

void DXFEntities::circle() {
    DXFEntityRecord e = newEntry();
    e.X = float(x_[0] * unit_);
    e.Y = float(y_[0] * unit_);
    e.IsCircle = DxfTrue;
    e.RadiusOrRotation = float(g40_[0] * unit_);
    // A circle carries the linetype only in a block.
    if (block_) e.shareDetailsOf(lineType());
    put(e);
}

void DXFEntities::line() {
    const uint32_t run = vertexRun(vertexDetails());
    // Two vertices of one run, the first starting the line.
    putVertex(run, x_[0], y_[0], true);
    putVertex(run, x_[1], y_[1], false);
}

void DXFEntities::face() {
    // Every corner holds the linetype, in a drawing too.
    const uint32_t run = vertexRun(&lineType());
    // Corners 0 to 3 and back to 0 close the outline. Each carries its own Z as read, or -999
    // where none was given.
    const int corners[5] = {0, 1, 2, 3, 0};
    for (int k = 0; k < 5; ++k) putVertex(run, x_[corners[k]], y_[corners[k]], k == 0, float(z_[corners[k]]));
}

void DXFEntities::insert() {
    DXFEntityRecord e = newEntry();
    e.IsInsert = DxfTrue;
    e.X = float(x_[0] * unit_);
    e.Y = float(y_[0] * unit_);
    e.setText(insertName_);
    // Rotation is stored in degrees as read, while text rotation is converted to radians.
    e.RadiusOrRotation = float(g50_[0]);
    // Scales not given are 1.
    e.setHeightOrScaleX(float(scaleGiven_[0] ? g40_[1] : 1.0));
    e.setScaleY(float(scaleGiven_[1] ? g40_[2] : 1.0));
    put(e);
}

void DXFEntities::vertex() {
    double x = x_[0], y = y_[0];
    // Each vertex is moved by the extrusion of its POLYLINE header, built in convert.
    polylineTransform_.apply(x, y);
    addVertex(x, y, firstVertexPending_);
    if (firstVertexPending_) {
        firstVertexPending_ = false;
        // No_Entities just after the first vertex is added is the index closePolyline later reads
        // that vertex from.
        firstVertexEntry_ = lists_.No_Entities;
    }
}

void DXFEntities::closePolyline() {
    // Only a closed polyline whose recorded first vertex is still within the list gets a closing
    // vertex. The closing vertex copies that first vertex's layer and position.
    if (polylineOpen_ && polylineClosed_ && firstVertexEntry_ > 0 && firstVertexEntry_ <= lists_.No_Entities) {
        const DXFEntityRecord first = lists_.EntityList[size_t(firstVertexEntry_)];
        DXFEntityRecord e = newEntry();
        e.LayerNo = first.LayerNo;
        e.X = first.X;
        e.Y = first.Y;
        e.IsVertex = DxfTrue;
        if (block_) e.shareDetailsOf(lineType());
        put(e);
    }
    polylineOpen_ = false;
    polylineClosed_ = false;
    firstVertexPending_ = true;
    firstVertexEntry_ = 0;
}

void DXFEntities::lightweightPolyline() {
    const ExtrusionTransform transform(extrusion_[0], extrusion_[1], extrusion_[2]);
    // Vertices are transformed in place before output.
    for (auto& v : lwVertices_) transform.apply(v.first, v.second);
    if (!lwVertices_.empty()) {
        const uint32_t run = vertexRun(vertexDetails());
        for (size_t i = 0; i < lwVertices_.size(); ++i) putVertex(run, lwVertices_[i].first, lwVertices_[i].second, i == 0);
        // A closed lightweight polyline repeats its first vertex at the end.
        if (lwClosed_) putVertex(run, lwVertices_[0].first, lwVertices_[0].second, false);
    }
    lwVertices_.clear();
    lwClosed_ = false;
}

void DXFEntities::curve(const std::vector<PlanPoint>& points) {
    // An empty run adds nothing, not even a shared vertex record.
    if (points.empty()) return;
    const uint32_t run = vertexRun(vertexDetails());
    for (size_t i = 0; i < points.size(); ++i) putVertex(run, points[i].x, points[i].y, i == 0);
}

void DXFEntities::arc() {
    // The arc's entries are kept as its steps; each point is made when read.
    const double cx = x_[0], cy = y_[0], radius = g40_[0];
    const ArcSteps steps = arcSteps(cx, cy, radius, g50_[0], g50_[1], options_.arcSegments);
    if (steps.n < 0) return;
    const uint32_t run = vertexRun(vertexDetails());
    // The count grows by all n + 1 points though a single arc record is pushed; the steps,
    // transform and unit travel with it.
    lists_.No_Entities += steps.n + 1;
    lists_.EntityList.pushArc(cx, cy, radius, steps, ExtrusionTransform(extrusion_[0], extrusion_[1], extrusion_[2]),
                              unit_, run);
}

void DXFEntities::ellipse() {
    const ExtrusionTransform transform(extrusion_[0], extrusion_[1], extrusion_[2]);
    // Codes 40, 41 and 42 give the ratio and the start and end parameters; a negative extrusion Z
    // runs the ellipse clockwise in plan.
    curve(ellipsePoints(x_[0], y_[0], x_[1], y_[1], g40_[0], g40_[1], g40_[2], options_.ellipseSegments,
                        transform.mirrored()));
}

void DXFEntities::spline() {
    // Control and fit points are world coordinates: no extrusion transform.
    curve(splinePoints(spline_));
    spline_ = {};
}

void DXFEntities::text() {
    const bool mtext = kindIs_ == KindIs::MText;
    const double height = g40_[0];
    const float textHeight = entityTextHeight(height * unit_);
    auto entry = [&](double y, const std::string& text, int16_t vAlign) {
        DXFEntityRecord e = newEntry();
        e.X = float(x_[0] * unit_);
        e.Y = float(y * unit_);
        e.IsText = DxfTrue;
        e.RadiusOrRotation = float(g50_[0] * DegreesToRadians);
        e.shareDetailsOf(textDetails(text, textHeight));
        e.VAlign = vAlign;
        put(e);
    };
    if (!mtext) {
        const std::string t = block_ ? text_ : drawingTextFormat(text_);
        entry(y_[0], t, vAlign_);
        // In a drawing the vertical alignment from code 73 holds for one text only.
        if (!block_) vAlign_ = 0;
    } else {
        const std::vector<std::string> lines = block_ ? blockMTextLines(text_) : drawingMTextLines(drawingTextFormat(text_));
        for (size_t i = 0; i < lines.size(); ++i) entry(y_[0] - double(i) * (height + 0.1), lines[i], 0);
    }
    text_.clear();
}

}  // namespace kvr::dxf
