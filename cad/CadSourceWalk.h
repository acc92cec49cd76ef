#pragma once
// The walk of a drawing's pairs behind CadSource::read(): the sections, the
// table records, the block definitions and the entities with their vertices
// and attributes. Private to CadSource.cpp and CadSourceRecords.cpp.
#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CadGeometry.h"
#include "CadSource.h"
#include "DxfPairReader.h"
#include "DxfTextDecoding.h"
#include "Errors.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr::cad {

// RGB 0x00BBGGRR of a true colour (0xRRGGBB, or -1 for none) or else a
// colour index (its size: a layer that is off keeps its colour); white is black.
int32_t rgbOf(int16_t colourNumber, int32_t trueColour);

class CadSource::Walk {
public:
    enum class Kind {
        Line, Point, Circle, Arc, Ellipse, LwPolyline, Polyline, Face, Solid, Text, MText, AttDef, Attrib, Insert,
        Dimension, Hatch, Spline, Viewport, Other
    };
    // The kind of an entity type: a trace is read as a solid, a multiple
    // insert as an insert.
    static Kind kindOf(std::string_view t) { return kindOf(cadEntityType(t)); }
    static Kind kindOf(CadEntityType t) {
        switch (t) {
        case CadEntityType::Line: return Kind::Line;
        case CadEntityType::Point: return Kind::Point;
        case CadEntityType::Circle: return Kind::Circle;
        case CadEntityType::Arc: return Kind::Arc;
        case CadEntityType::Ellipse: return Kind::Ellipse;
        case CadEntityType::LwPolyline: return Kind::LwPolyline;
        case CadEntityType::Polyline: return Kind::Polyline;
        case CadEntityType::Face: return Kind::Face;
        case CadEntityType::Solid:
        case CadEntityType::Trace: return Kind::Solid;
        case CadEntityType::Text: return Kind::Text;
        case CadEntityType::MText: return Kind::MText;
        case CadEntityType::AttDef: return Kind::AttDef;
        case CadEntityType::Attrib: return Kind::Attrib;
        case CadEntityType::Insert:
        case CadEntityType::MInsert: return Kind::Insert;
        case CadEntityType::Dimension: return Kind::Dimension;
        case CadEntityType::Hatch: return Kind::Hatch;
        case CadEntityType::Spline: return Kind::Spline;
        case CadEntityType::Viewport: return Kind::Viewport;
        case CadEntityType::Other: return Kind::Other;
        }
        return Kind::Other;
    }

public:
    // Either `onEntity` is given, and each entity is handed over whole, or
    // `onWalked`, and each is handed over with its values and box worked out
    // when asked (CadWalkEntity).
    Walk(CadSource& s, const std::function<void(const CadEntity&)>* onEntity,
         const std::function<void(const CadWalkEntity&)>* onWalked)
        : s_(s),
          r_(s.bytes_, s.fileName_),
          onEntity_(onEntity),
          onWalked_(onWalked),
          lazy_(onWalked != nullptr) {}

    bool run() {
        Errors::StepRunner run("Reading CAD Drawing");
        for (;;) {
            // One step runs the pairs up to a failure or the end: the pair
            // reader's move and the pair's use. A step that goes on after a
            // failure starts at the pair after the failing one.
            bool more = false, took = false, notDxf = false;
            if (!run.step([&] {
                    bool read = false;  // a pair read and not yet used
                    for (;;) {
                        if (!read) {
                            took = false;
                            try {
                                more = r_.next();
                            } catch (const kvr::rt::Error&) {
                                if (anyPair_) throw;
                                notDxf = true;
                                kvr::rt::raise(kvr::rt::InvalidCall,
                                               s_.fileName_ +
                                                   " is not a DXF drawing: it does not begin with a group "
                                                   "code. Save the drawing as DXF and open that.");
                            }
                            took = anyPair_ = true;
                            if (!more) return;
                        }
                        read = false;
                        pair();
                        if (eof_) return;
                        if ((rec_ == Rec::Entity && !lazy_) || rec_ == Rec::Vertex) {
                            // The entity's (or vertex's) own pairs, taken by
                            // its kind's reading of them, up to the next
                            // record, whose pair is then used above.
                            if (!(rec_ == Rec::Vertex ? recordPairs<&Walk::vertexPair>(took) : (this->*wholePairs_)(took))) {
                                more = false;
                                return;
                            }
                            read = true;
                        } else if (rec_ == Rec::Entity && !r_.binary()) {
                            // The same for the lazy walk, each pair checked.
                            if (!recordPairs<&Walk::checkPair>(took)) {
                                more = false;
                                return;
                            }
                            read = true;
                        }
                    }
                }) ||
                notDxf)
                return false;
            if (r_.broken()) break;
            if (!took) {
                // A code line that is no number: the record it came in is
                // complete as far as it went; what follows up to the next
                // record cannot be placed.
                if (!run.step([&] { endRecord(); })) return false;
                rec_ = Rec::Ignored;
                continue;
            }
            if (!more || eof_) break;
        }
        // What was open when the pairs ran out is complete as far as it goes.
        bool goOn = run.step([&] {
            endRecord();
            closeOpenParent();
        });
        if (goOn && !eof_)
            goOn = run.step([&] {
                kvr::rt::raise(kvr::rt::InputPastEndOfFile, s_.fileName_ + " ends before its end-of-file record, at line " +
                                                          std::to_string(r_.line()) + ": what came before it is read.");
            });
        return goOn;
    }

private:
    enum class Section { None, Header, Tables, Blocks, Entities, Objects, Other };
    enum class Rec { None, Layer, Ltype, Style, BlockRecord, Block, Entity, Vertex, Attrib, Layout, Proxy, Ignored };

    // The value without blanks or tabs at either end: as it stands when
    // neither end is one (or any other byte up to a blank).
    [[gnu::always_inline]] std::string_view trimmed() const {
        const std::string_view v = r_.raw();
        if (!v.empty() && uint8_t(v.front()) > ' ' && uint8_t(v.back()) > ' ') return v;
        return r_.trimmed();
    }
    // True when `v` has no byte above 127 and no backslash, so that it needs
    // no decoding (what needsDecoding() looks for before looking closer):
    // for a short value inside the drawing, sixteen bytes tested at once.
    [[gnu::always_inline]] bool plainText(std::string_view v) const {
#if defined(__SSE2__)
        const char* begin = s_.bytes_.data();
        const char* end = begin + s_.bytes_.size();
        if (v.size() <= 16 && v.data() >= begin && end - v.data() >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data()));
            const unsigned flagged = unsigned(_mm_movemask_epi8(x)) |
                                     unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\'))));
            return (flagged & ((1u << v.size()) - 1)) == 0;
        }
#endif
        return !kvr::dxf::needsDecoding(v);
    }
    std::string text(std::string_view v) const {
        return kvr::dxf::needsDecoding(v) ? kvr::dxf::drawingText(v, utf8_) : std::string(v);
    }
    void setText(std::string& out, std::string_view v) const {
        if (!plainText(v) && kvr::dxf::needsDecoding(v)) out = kvr::dxf::drawingText(v, utf8_);
        else setInPlace(out, v);
    }
    // `s` made `v` in the storage it has: the bytes it holds are written
    // over, and only what goes beyond them is appended (no general replace
    // for the short texts an entity is made of). `v` is never inside `s`.
    [[gnu::always_inline]] static void setInPlace(std::string& s, std::string_view v) {
        const size_t n = v.size(), had = s.size();
        if (n <= had) {
            copyShort(s.data(), v.data(), n);
            if (n != had) s.erase(n);
        } else {
            copyShort(s.data(), v.data(), had);
            s.append(v.data() + had, n - had);
        }
    }
    // n bytes from `from` to `to`, short runs in two overlapping moves
    // (the runs do not overlap each other).
    [[gnu::always_inline]] static void copyShort(char* to, const char* from, size_t n) {
        if (n >= 8) {
            if (n > 16) {
                std::memcpy(to, from, n);
                return;
            }
            uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + n - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + n - 8, &b, 8);
        } else if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + n - 4, &b, 4);
        } else if (n != 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }
    // The value of a code the walk reads as a number. When `Check`, the value
    // is only checked, and raises the same error at the same pair as reading
    // it would; it is read when the entity is asked for (replay()).
    // `Here`: a plain value read in line, the rest by number().
    template <bool Check, bool Here = false>
    [[gnu::always_inline]] double value() const {
        if constexpr (Check) {
            if (!r_.isPlainDecimal()) (void)number();
            return 0;
        } else if constexpr (Here) {
            double v;
            if (r_.quickNumber(v)) [[likely]]
                return v;
            return numberWholeWay();
        } else {
            return number();
        }
    }
    // The texts of an entity a pair gives (Given): each is noted, and those
    // the entity's pairs did not give are emptied when it ends (settle()),
    // so that a text keeps its storage from one entity to the next.
    enum Given : uint16_t {
        GivenHandle = 1, GivenLayer = 2, GivenLinetype = 4, GivenText = 8, GivenStyle = 16, GivenPrompt = 32,
        GivenTag = 64, GivenBlockRef = 128, AllTexts = 255
    };
    template <bool Check>
    [[gnu::always_inline]] void put(std::string& out, std::string_view v, uint16_t given) {
        if constexpr (!Check) {
            given_ |= given;
            setText(out, v);
        }
    }
    // A value as a finite number (a binary drawing can hold any bit pattern).
    // One function with the reader's reading of plain decimals in it, called
    // from every code that reads a number; a plain decimal or a finite binary
    // number is taken without the checks of the whole way.
    [[gnu::flatten, gnu::noinline]] double number() const {
        double v;
        if (r_.quickNumber(v)) return v;
        return numberWholeWay();
    }
    // Any other value: read the whole way, raising what that raises.
    [[gnu::noinline]] double numberWholeWay() const {
        const double v = r_.number();
        if (!std::isfinite(v)) r_.fail(kvr::rt::Overflow, "a number out of range");
        return v;
    }
    int16_t int16() const {
        const int32_t v = r_.integer();
        if (v < INT16_MIN || v > INT16_MAX) r_.fail(kvr::rt::Overflow, "a 16-bit value out of range");
        return int16_t(v);
    }
    static double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

    void pair() {
        const int32_t code = r_.code();
        if (code == 0) {
            record(trimmed());
            return;
        }
        if (awaitingName_) {
            if (code == 2) name(r_.trimmed());
            return;
        }
        switch (rec_) {
        case Rec::None:
            if (section_ == Section::Header) headerPair(code);
            break;
        case Rec::Layer: layerPair(code); break;
        case Rec::Ltype: ltypePair(code); break;
        case Rec::Style: stylePair(code); break;
        case Rec::BlockRecord: blockRecordPair(code); break;
        case Rec::Block: blockPair(code); break;
        case Rec::Entity:
            if (lazy_) {
                checkPair(code);
            } else {
                entityPair<false>(e_, code);
            }
            break;
        case Rec::Vertex: vertexPair(code); break;
        case Rec::Attrib: attribPair(code); break;
        case Rec::Layout: layoutPair(code); break;
        case Rec::Proxy:
            if (code == 5) s_.proxyObjects_.back().assign(r_.trimmed());
            break;
        case Rec::Ignored: break;
        }
    }

    void name(std::string_view n) {
        awaitingName_ = false;
        if (awaitingSection_) {
            awaitingSection_ = false;
            section_ = n == "HEADER" ? Section::Header
                       : n == "TABLES" ? Section::Tables
                       : n == "BLOCKS" ? Section::Blocks
                       : n == "ENTITIES" ? Section::Entities
                       : n == "OBJECTS"  ? Section::Objects
                                         : Section::Other;
        }
    }

    void record(std::string_view type) {
        // The new record starts even when the one it ends is reported.
        try {
            endRecord();
        } catch (...) {
            startRecord(type);
            throw;
        }
        startRecord(type);
    }

    void startRecord(std::string_view type) {
        rec_ = Rec::None;
        // A section's name comes before its first record: a record ends the
        // wait for it, the section left as it was.
        awaitingName_ = awaitingSection_ = false;
        if (type == "EOF") {
            eof_ = true;
            return;
        }
        if (type == "SECTION") {
            awaitingName_ = awaitingSection_ = true;
            return;
        }
        if (type == "ENDSEC") {
            closeOpenParent();
            section_ = Section::None;
            return;
        }
        switch (section_) {
        case Section::Tables:
            if (type == "LAYER") startLayer();
            else if (type == "LTYPE") startLtype();
            else if (type == "STYLE") rec_ = (s_.styles_.emplace_back(), Rec::Style);
            else if (type == "BLOCK_RECORD")
                rec_ = (blockRecords_.emplace_back(), blockRecordHandles_.emplace_back(), Rec::BlockRecord);
            else rec_ = Rec::Ignored;  // TABLE, ENDTAB and the other tables
            return;
        case Section::Blocks:
            if (type == "BLOCK") {
                closeOpenParent();
                s_.blocks_.emplace_back();
                s_.blocks_.back().line = r_.line();
                inBlock_ = true;
                rec_ = Rec::Block;
                return;
            }
            if (type == "ENDBLK") {
                closeOpenParent();
                inBlock_ = false;
                rec_ = Rec::Ignored;
                return;
            }
            if (!inBlock_) {
                rec_ = Rec::Ignored;
                return;
            }
            entityRecord(type);
            return;
        case Section::Entities: entityRecord(type); return;
        case Section::Objects:
            if (type == "LAYOUT") {
                s_.layouts_.emplace_back();
                layoutPart_ = 0;
                rec_ = Rec::Layout;
            } else if (type == "ACAD_PROXY_OBJECT") {
                s_.proxyObjects_.emplace_back();
                rec_ = Rec::Proxy;
            } else {
                rec_ = Rec::Ignored;
            }
            return;
        default: rec_ = Rec::Ignored; return;
        }
    }

    // --- header and tables -------------------------------------------------
    void headerPair(int32_t code) {
        if (code == 9) headerVar_.assign(r_.trimmed());
        else if (headerVar_ == "$ACADVER" && code == 1) utf8_ = kvr::dxf::utf8Version(r_.trimmed());
        else if (headerVar_ == "$INSUNITS" && code == 70) s_.insUnits_ = int16();
        else if (headerVar_ == "$TILEMODE" && code == 70) s_.tileMode_ = int16();
    }
    void startLayer() {
        s_.layers_.emplace_back();
        rec_ = Rec::Layer;
    }
    void layerPair(int32_t code) {
        CadLayerEntry& l = s_.layers_.back();
        switch (code) {
        case 2: setText(l.name, r_.raw()); break;
        case 6: setText(l.linetype, r_.trimmed()); break;
        case 62: l.colourNumber = int16(); break;
        case 420: l.trueColour = r_.integer() & 0xFFFFFF; break;
        case 70: l.flags = int16(); break;
        case 370: l.lineWeight = int16(); break;
        default: break;
        }
    }
    void startLtype() {
        s_.linetypes_.emplace_back();
        current_ = {};
        rec_ = Rec::Ltype;
    }
    void ltypePair(int32_t code) {
        CadLinetypeEntry& l = s_.linetypes_.back();
        switch (code) {
        case 2: setText(l.name, r_.raw()); break;
        case 3: setText(l.description, r_.raw()); break;
        case 72: current_.align = char(r_.integer()); break;
        case 49: current_.elements.push_back({number(), 0, {}, {}, 0}); break;
        case 74:
            if (!current_.elements.empty()) current_.elements.back().flags = int16();
            break;
        case 75:
            if (!current_.elements.empty()) current_.elements.back().shape = int16();
            break;
        case 9:
            if (!current_.elements.empty()) setText(current_.elements.back().text, r_.raw());
            break;
        case 340:
            if (!current_.elements.empty()) current_.elements.back().style.assign(r_.trimmed());
            break;
        default: break;
        }
    }
    void stylePair(int32_t code) {
        CadStyleEntry& st = s_.styles_.back();
        switch (code) {
        case 2: setText(st.name, r_.raw()); break;
        case 3: setText(st.fontFile, r_.raw()); break;
        case 4: setText(st.bigFontFile, r_.raw()); break;
        case 40: st.height = number(); break;
        case 5: styleHandles_.emplace_back(r_.trimmed(), s_.styles_.size() - 1); break;
        default: break;
        }
    }
    void blockRecordPair(int32_t code) {
        if (code == 2) setText(blockRecords_.back().first, r_.raw());
        else if (code == 70) blockRecords_.back().second = int16();
        else if (code == 5) blockRecordHandles_.back().assign(r_.trimmed());
    }
    void blockPair(int32_t code) {
        CadBlockDefinition& b = s_.blocks_.back();
        switch (code) {
        case 2: setText(b.name, r_.raw()); break;
        case 5: b.handle.assign(r_.trimmed()); break;
        case 10: b.base.x = number(); break;
        case 20: b.base.y = number(); break;
        case 30: b.base.z = number(); break;
        default: break;
        }
    }

    // --- entities ----------------------------------------------------------
    void entityRecord(std::string_view type) {
        const CadEntityType t = cadEntityType(type);
        const Kind kind = kindOf(t);
        if (kind == Kind::Other || kind == Kind::Attrib) otherRecord(type, kind, t);
        else entityStarts(type, kind, t);
    }
    // A record of the entities that is no entity of a known kind but an
    // attribute: a vertex or attribute of an open parent, the end of one,
    // or an entity.
    void otherRecord(std::string_view type, Kind kind, CadEntityType t) {
        if (type == "VERTEX" && polyOpen_) {
            vertex_ = {};
            bulge_ = 0;
            vertexFlags_ = 0;
            rec_ = Rec::Vertex;
            return;
        }
        if (type == "ATTRIB" && insertOpen_) {
            attrib_ = {};
            attribOcs_ = {};
            attribRotation_ = 0;
            rec_ = Rec::Attrib;
            return;
        }
        if (type.empty()) {  // a record without a type is no entity
            rec_ = Rec::Ignored;
            return;
        }
        if (type == "SEQEND") {
            closeOpenParent();
            rec_ = Rec::Ignored;
            return;
        }
        entityStarts(type, kind, t);
    }
    void entityStarts(std::string_view type, Kind kind, CadEntityType t) {
        closeOpenParent();
        type_ = type;
        line_ = r_.line();
        kind_ = kind;
        entityType_ = t;
        seen_ = 0;
        hatchPath_ = false;
        hatchDone_ = false;
        mtextChunks_.clear();
        startSpace_ = CadSpace::Model;
        blockName_ = {};
        if (inBlock_) {
            const std::string& blockName = s_.blocks_.back().name;
            if (kvr::rt::equalsNoCase(blockName, "*Model_Space")) startSpace_ = CadSpace::Model;
            else if (kvr::rt::LCase(blockName).rfind("*paper_space", 0) == 0) {
                // A layout's block: its name tells the layouts apart.
                startSpace_ = CadSpace::Paper;
                blockName_ = blockName;
            } else {
                startSpace_ = CadSpace::Block;
                blockName_ = blockName;
            }
        }
        if (lazy_) {
            // Only what checking the values needs: the lists whose first
            // element decides whether a later code is read.
            heldCount_ = 0;
            listOpen_ = false;
            check_ = checks_[size_t(kind_)].data();
            if (r_.binary()) start_ = r_.place();
            probe_.vertices.clear();
            probe_.bulges.clear();
            probe_.fitPoints.clear();
            probe_.controlPoints.clear();
            probe_.hasAttributes = false;
            probe_.space = startSpace_;
        } else {
            start(e_);
            wholePairs_ = wholePairsOf_[size_t(kind)];
        }
        rec_ = Rec::Entity;
    }

    // Codes whose presence a kind needs (bit per code, see mark()).
    static constexpr uint32_t bit(int32_t code) {
        switch (code) {
        case 10: return 1;
        case 11: return 2;
        case 12: return 4;
        case 40: return 8;
        case 2: return 16;
        default: return 0;
        }
    }
    uint32_t needed() const {
        switch (kind_) {
        case Kind::Line: return bit(10) | bit(11);
        case Kind::Point: return bit(10);
        case Kind::Circle:
        case Kind::Arc: return bit(10) | bit(40);
        case Kind::Ellipse: return bit(10) | bit(11);
        case Kind::Face: return bit(10) | bit(11) | bit(12);
        case Kind::Text:
        case Kind::MText:
        case Kind::AttDef: return bit(10);
        case Kind::Insert: return bit(2) | bit(10);
        default: return 0;
        }
    }

    // An entity as it starts: its type, line and space, nothing else set.
    // Its texts keep what they held, written over as pairs give them and
    // emptied by settle() when they do not. Of the members of its kind, only
    // those the entity last started in `e` can have set are set back
    // (`filled_`), each kind setting a few of them.
    // `e` is always e_: its type and class name are written only when they
    // change (typeHeld_, classHeld_), its texts emptied only when they hold
    // something (textsHeld_).
    void start(CadEntity& e) {
        // Texts given since the last settle() (an entity cut short by an
        // error is not settled) are held too.
        textsHeld_ |= given_ & ~GivenLinetype;
        if (given_ & GivenLinetype) byLayer_ = false;
        given_ = 0;
        if (filledAll_) {
            // e_ came from elsewhere: what it holds is not known.
            typeHeld_ = classHeld_ = CadEntityType::Other;
            textsHeld_ = AllTexts;
            byLayer_ = false;
        }
        if (entityType_ == CadEntityType::Other || entityType_ != typeHeld_) {
            setInPlace(e.type, type_);
            typeHeld_ = entityType_;
        }
        if (!blockName_.empty() || !e.blockName.empty()) setInPlace(e.blockName, blockName_);
        e.colourNumber = 256;
        e.trueColour = -1;
        e.lineWeight = -1;
        e.normal = {0, 0, 1};
        e.space = startSpace_;
        e.line = line_;
        e.box = CadBox{};
        if (filledAll_) {
            e.vertices.clear(), e.bulges.clear(), e.fitPoints.clear(), e.controlPoints.clear();
            e.attributes.clear();
            e.start = e.end = e.position = {};
            e.radius = e.startAngle = e.endAngle = e.arcLength = 0;
            e.closed = false;
            e.elevation = 0;
            e.flags = 0;
            e.corners = {};
            e.width = e.height = 0;
            e.mode = 0;
            e.majorAxis = e.minorAxis = {};
            e.majorRadius = e.minorRadius = e.ratio = 0;
            e.textHeight = e.rotation = e.referenceWidth = 0;
            e.scaleX = e.scaleY = e.scaleZ = e.unitFactor = 1;
            e.hasAttributes = false;
            filledAll_ = false;
        } else {
            unfill(e, filled_);
        }
        filled_ = kind_;
    }
    // The members an entity of kind `k` can set (by its pairs, its placing
    // in the world and its class name) back as a fresh entity has them.
    static void unfill(CadEntity& e, Kind k) {
        switch (k) {
        case Kind::Line:
        case Kind::Point:
            e.start = e.end = e.position = {};
            e.rotation = 0;
            return;
        case Kind::Circle:
        case Kind::Arc:
            e.start = e.end = e.position = {};
            e.radius = e.startAngle = e.endAngle = e.arcLength = 0;
            return;
        case Kind::Ellipse:
            e.start = e.end = e.position = {};
            e.startAngle = e.endAngle = 0;
            e.majorAxis = e.minorAxis = {};
            e.majorRadius = e.minorRadius = e.ratio = 0;
            return;
        case Kind::LwPolyline:
        case Kind::Polyline:
        case Kind::Hatch:
            e.vertices.clear(), e.bulges.clear();
            e.closed = false;
            e.elevation = 0;
            e.flags = 0;
            e.hasAttributes = false;
            return;
        case Kind::Face:
        case Kind::Solid:
            e.corners = {};
            e.flags = 0;
            return;
        case Kind::Text:
        case Kind::MText:
        case Kind::AttDef:
        case Kind::Attrib:
            e.end = e.position = {};
            e.textHeight = e.rotation = e.referenceWidth = 0;
            e.flags = 0;
            return;
        case Kind::Insert:
        case Kind::Dimension:
            e.attributes.clear();
            e.end = e.position = {};
            e.rotation = 0;
            e.scaleX = e.scaleY = e.scaleZ = e.unitFactor = 1;
            e.hasAttributes = false;
            e.flags = 0;
            return;
        case Kind::Spline:
            e.fitPoints.clear(), e.controlPoints.clear();
            e.flags = 0;
            return;
        case Kind::Viewport:
            e.position = {};
            e.width = e.height = 0;
            e.mode = 0;
            return;
        case Kind::Other: return;
        }
    }

    // What the walk that reads values when asked does with an entity's pair
    // as it passes it, by kind and code: nothing (a text, or a code the kind
    // does not read), a check that the value is a number (Checked), the same
    // check opening a list (Opening: a lightweight polyline's vertex) or made
    // only once a list is open (InList: the rest of the vertex), or the pair
    // taken as entityPair<true> takes it (Taken: the whole numbers, whose
    // range is checked, and the values that decide what later codes do);
    // above these three bits, the code's bit() of the codes a kind needs.
    static constexpr uint8_t Checked = 1, Taken = 2, Opening = 3, InList = 4;
    static constexpr size_t CheckedCodes = 512;  // codes from here on are Taken
    static constexpr uint8_t checkOf(Kind kind, int32_t code);
    static const std::array<std::array<uint8_t, CheckedCodes>, size_t(Kind::Other) + 1> checks_;

    // An entity's pair as the walk that reads values when asked passes it:
    // kept (its code and value, for entity()) and checked, raising what
    // entityPair<true> raises.
    [[gnu::always_inline]] void checkPair(int32_t code) {
        if (heldCount_ == heldRoom_) held_.resize(heldRoom_ = heldRoom_ * 2 + 64);
        Held& h = held_[heldCount_++];
        const std::string_view v = r_.textValue();
        h.value = v.data();
        h.size = v.size();
        h.code = code;
        const uint8_t c = uint32_t(code) < CheckedCodes ? check_[code] : Taken;
        seen_ |= c >> 3;
        const unsigned action = c & 7u;
        if (action == Taken) {
            entityPair<true>(probe_, code);
            return;
        }
        if (action == 0 || (action == InList && !listOpen_)) return;
        if (!r_.isPlainDecimal()) (void)number();
        listOpen_ |= action == Opening;
    }

    // A pair of the entity. When `Check`, texts are passed over and numbers
    // only checked; the codes whose values decide what later codes do are
    // read all the same.
    template <bool Check>
    void entityPair(CadEntity& e, int32_t code) {
        seen_ |= bit(code);
        if (!commonPair<Check>(e, code)) kindPair<Check>(e, code);
    }
    // The same for an entity of kind K (kind_).
    template <bool Check, Kind K>
    [[gnu::always_inline]] void entityPairOf(CadEntity& e, int32_t code) {
        seen_ |= bit(code);
        // The codes of points and measures (10 to 51) are no common ones.
        if (uint32_t(code - 10) < 42u || !commonPair<Check>(e, code)) kindPairOf<Check, K>(e, code);
    }
    // The codes every kind reads alike; false for the others.
    template <bool Check>
    [[gnu::always_inline]] bool commonPair(CadEntity& e, int32_t code) {
        switch (code) {
        case 5:
            if constexpr (!Check) {
                given_ |= GivenHandle;
                setInPlace(e.handle, trimmed());
            }
            return true;
        case 8: put<Check>(e.layer, trimmed(), GivenLayer); return true;
        case 6: put<Check>(e.linetype, trimmed(), GivenLinetype); return true;
        case 62: e.colourNumber = int16(); return true;
        case 420: e.trueColour = r_.integer() & 0xFFFFFF; return true;
        case 370: e.lineWeight = int16(); return true;
        case 67: e.space = r_.integer() == 1 ? CadSpace::Paper : e.space; return true;
        case 210: e.normal.x = value<Check>(); return true;
        case 220: e.normal.y = value<Check>(); return true;
        case 230: e.normal.z = value<Check>(); return true;
        case 100: lastSubclass_ = trimmed(); return true;
        default: return false;
        }
    }
    // The pairs of a record from the one after its type up to the next
    // record's, each taken by `Step` by its code: true when that pair is read
    // (the reader stands at it), false at the end of the pairs. An error is
    // raised as the pair-by-pair walk raises it (`took` false when the reader
    // raised it).
    template <void (Walk::*Step)(int32_t)>
    [[gnu::always_inline]] bool recordPairs(bool& took) {
        for (;;) {
            bool another;
            try {
                another = r_.next();
            } catch (const kvr::rt::Error&) {
                took = false;
                throw;
            }
            if (!another) return false;
            const int32_t code = r_.code();
            if (code == 0) return true;
            (this->*Step)(code);
        }
    }
    // An entity's pair of kind K as read() takes it.
    template <Kind K>
    [[gnu::always_inline]] void wholeEntityPair(int32_t code) {
        entityPairOf<false, K>(e_, code);
    }
    // The pairs of an entity of kind K as read() takes them.
    template <Kind K>
    [[gnu::flatten]] bool wholeEntityPairs(bool& took) {
        return recordPairs<&Walk::wholeEntityPair<K>>(took);
    }
    // The pairs of a text drawing's entity of kind K as the lazy walk kept
    // them, taken into e_ as read() takes them (see replay()).
    template <Kind K>
    void replayHeld() {
        for (size_t i = 0; i < heldCount_; ++i) {
            const Held& h = held_[i];
            r_.show(h.code, {h.value, h.size});
            try {
                entityPairOf<false, K>(e_, h.code);
            } catch (const kvr::rt::Error&) {
                // Reported when the pair was checked, and passed over then.
            }
        }
    }
    using ReplayHeld = void (Walk::*)();
    static const std::array<ReplayHeld, size_t(Kind::Other) + 1> replayHeldOf_;
    using WholePairs = bool (Walk::*)(bool&);
    static const std::array<WholePairs, size_t(Kind::Other) + 1> wholePairsOf_;

    // A layout object: its plot settings, then its layout fields.
    void layoutPair(int32_t code) {
        CadLayoutEntry& l = s_.layouts_.back();
        CadPlotSettings& p = l.plot;
        if (code == 100) {
            const std::string_view sub = r_.trimmed();
            if (sub == "AcDbPlotSettings") layoutPart_ = 1;
            else if (sub == "AcDbLayout") layoutPart_ = 2;
            return;
        }
        if (layoutPart_ == 2) {
            switch (code) {
            case 1: setText(l.name, r_.raw()); break;
            case 70: l.flags = int16(); break;
            case 71: l.tabOrder = int16(); break;
            case 330: l.blockRecordHandle.assign(r_.trimmed()); break;
            default: break;
            }
            return;
        }
        if (layoutPart_ != 1) return;
        switch (code) {
        case 1: setText(p.pageSetupName, r_.raw()); break;
        case 2: setText(p.plotConfigName, r_.raw()); break;
        case 4: setText(p.paperSizeName, r_.raw()); break;
        case 6: setText(p.plotViewName, r_.raw()); break;
        case 7: setText(p.styleSheet, r_.raw()); break;
        case 40: p.marginLeft = number(); break;
        case 41: p.marginBottom = number(); break;
        case 42: p.marginRight = number(); break;
        case 43: p.marginTop = number(); break;
        case 44: p.paperWidth = number(); break;
        case 45: p.paperHeight = number(); break;
        case 46: p.originX = number(); break;
        case 47: p.originY = number(); break;
        case 48: p.windowLowerLeftX = number(); break;
        case 49: p.windowLowerLeftY = number(); break;
        case 140: p.windowUpperRightX = number(); break;
        case 141: p.windowUpperRightY = number(); break;
        case 142: p.customScaleNumerator = number(); break;
        case 143: p.customScaleDenominator = number(); break;
        case 70: p.plotFlags = int16(); break;
        case 72: p.paperUnits = int16(); break;
        case 73: p.rotation = int16(); break;
        case 74: p.plotType = int16(); break;
        case 75: p.standardScaleType = int16(); break;
        default: break;
        }
    }

    template <bool Check>
    void kindPair(CadEntity& e, int32_t code);
    template <bool Check, Kind K>
    void kindPairOf(CadEntity& e, int32_t code);
    // The texts of `e` its pairs did not give emptied (see Given), the
    // linetype "BYLAYER".
    // A multi-line text's chunks go before its last piece. `e` is always e_.
    void settle(CadEntity& e) {
        if (const uint16_t stale = textsHeld_ & ~given_) {
            if (stale & GivenHandle) e.handle.clear();
            if (stale & GivenLayer) e.layer.clear();
            if (stale & GivenText) e.text.clear();
            if (stale & GivenStyle) e.styleName.clear();
            if (stale & GivenPrompt) e.prompt.clear();
            if (stale & GivenTag) e.tag.clear();
            if (stale & GivenBlockRef) e.blockRef.clear();
        }
        textsHeld_ = given_ & ~GivenLinetype;
        if (!(given_ & GivenLinetype)) {
            if (!byLayer_) setInPlace(e.linetype, "BYLAYER");
            byLayer_ = true;
        } else {
            byLayer_ = false;
        }
        if (kind_ == Kind::MText && !mtextChunks_.empty()) {
            e.text = mtextChunks_ + e.text;
            textsHeld_ |= GivenText;
        }
    }
    // The entity whose type the walk read last, its pairs taken whole into
    // `e` (its points still in object coordinates), up to the pair or error
    // that ended it: in a text drawing the pairs the walk kept, in a binary
    // one read again. Errors were reported as the pairs were checked, and
    // each pair that raised one is passed over again.
    void replay(CadEntity& e);
    // The entity the walk has reached, as a caller of the lazy walk asks for it.
    const CadEntity& made();
    void vertexPair(int32_t code);
    void attribPair(int32_t code);
    void endRecord();
    void closeOpenParent() {
        if (polyOpen_ || insertOpen_) closeParent();
    }
    void closeParent();
    void deliver(CadEntity& e, CadEntityType t);
    void className(CadEntity& e, Kind kind);

private:
    struct LtypeElement {
        double length;
        int16_t flags;
        std::string text, style;
        int16_t shape;
    };

    CadSource& s_;
    kvr::dxf::DxfPairReader r_;
    const std::function<void(const CadEntity&)>* onEntity_;
    const std::function<void(const CadWalkEntity&)>* onWalked_;
    const bool lazy_;
    Section section_ = Section::None;
    Rec rec_ = Rec::None;
    bool awaitingName_ = false, awaitingSection_ = false;
    bool eof_ = false;
    bool anyPair_ = false;
    bool utf8_ = false;
    bool inBlock_ = false;
    std::string headerVar_;
    struct LtypeElements {
        char align = 'A';
        std::vector<LtypeElement> elements;
    };
    LtypeElements current_;
    // Per linetype, in table order: patterns are made once the styles that
    // text and shape elements name are known.
    std::vector<LtypeElements> ltypeElements_;
    std::vector<std::pair<std::string, size_t>> styleHandles_;
    std::vector<std::pair<std::string, int16_t>> blockRecords_;  // name, insertion units
    std::vector<std::string> blockRecordHandles_;                // beside blockRecords_
    int layoutPart_ = 0;  // 1 in a layout's plot settings, 2 in its layout fields

    CadEntity e_;
    // The kind of the entity last started in e_, whose members start() sets
    // back; all of them when e_ came from elsewhere (a swap with parent_).
    Kind filled_ = Kind::Other;
    bool filledAll_ = false;
    // What e_ holds from the entities before: the type of its type and class
    // name (Other: not known), the texts that may not be empty (Given), and
    // whether its linetype is "BYLAYER".
    CadEntityType typeHeld_ = CadEntityType::Other, classHeld_ = CadEntityType::Other;
    uint16_t textsHeld_ = AllTexts;
    bool byLayer_ = false;
    Kind kind_ = Kind::Other;
    CadEntityType entityType_ = CadEntityType::Other;  // kind_'s type as the drawing names it
    WholePairs wholePairs_ = nullptr;                   // wholePairsOf_ of kind_
    uint16_t given_ = 0;                                // the texts e_'s pairs gave (Given)
    uint32_t seen_ = 0;
    // The entity being read: its type and line, and its space and block as
    // its place in the drawing gives them.
    std::string_view type_;
    int64_t line_ = 0;
    CadSpace startSpace_ = CadSpace::Model;
    std::string_view blockName_;
    // The lazy walk: the entity's pairs as they were read (a text drawing),
    // or where they start (a binary one), and the values of what checking
    // them needs.
    struct Held {
        const char* value;
        size_t size;
        int32_t code;
    };
    std::vector<Held> held_;  // the first heldCount_ are the entity's
    size_t heldCount_ = 0;
    size_t heldRoom_ = 0;  // held_.size()
    const uint8_t* check_ = nullptr;  // checks_ of the entity's kind
    bool listOpen_ = false;           // a list of the entity has begun (Opening)
    kvr::dxf::DxfPairReader::Place start_;
    CadEntity probe_;
    std::string_view subclass_;  // lastSubclass_ as the entity handed over ended
    bool made_ = false;
    std::string_view lastSubclass_;  // in the bytes
    std::string mtextChunks_;
    bool hatchPath_ = false, hatchDone_ = false;
    // An open POLYLINE or INSERT, waiting for its VERTEX or ATTRIB records.
    CadEntity parent_;
    Kind parentKind_ = Kind::Other;
    CadEntityType parentType_ = CadEntityType::Other;
    bool polyOpen_ = false, insertOpen_ = false;
    CadPoint vertex_;
    double bulge_ = 0;
    int16_t vertexFlags_ = 0;
    CadAttributeRef attrib_;
    CadPoint attribOcs_;
    double attribRotation_ = 0;
    int16_t attribColour_ = 256;
    int32_t attribTrue_ = -1;

    friend class CadSource;
    friend class CadWalkEntity;
    std::string pattern(const LtypeElements& l) const;
    void finishLinetypes();
};

}  // namespace kvr::cad
