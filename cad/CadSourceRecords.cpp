// The records of a drawing's walk: each entity kind's group codes, vertices
// and attributes, linetype patterns, the end of each record and the
// hand-over of finished entities (see CadSourceWalk.h).
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "CadSourceWalk.h"
#include "Lib_Autocad.h"

namespace kvr::cad {

// Maps one group code of an entity of kind K onto its member. Codes that start a new point (a
// lightweight polyline's, hatch path's or spline's 10 or 11) push it with its x at once. Every
// other plain number only sets `to`, and the one read at the end stores it. When Check, texts are
// not stored, multi-line text chunks are not kept, and numbers are checked and stored as 0. Whole
// numbers and the codes that decide later codes are read either way.
template <bool Check, CadSource::Walk::Kind K>
[[gnu::always_inline]] inline void CadSource::Walk::kindPairOf(CadEntity& e, int32_t code) {
    // Used only where a pair opens a new point and its x goes straight into the push, so it cannot
    // wait for the shared read at the end.
    auto num = [&]() [[gnu::always_inline]] { return value<Check, true>(); };
    auto setText = [&](std::string& out, std::string_view v, uint16_t given) [[gnu::always_inline]] {
        put<Check>(out, v, given);
    };
    // Left null when the code is not a plain number of this kind; then nothing is read.
    double* to = nullptr;  // where a plain number goes
    // Set with `to` by the comma expression in a case, so that the shared read converts the value
    // with radians(); for example, 90 becomes pi/2.
    bool degrees = false;  // an angle in degrees, kept in radians
    switch (K) {
    case Kind::Line:
    case Kind::Point:
        switch (code) {
        case 10: to = &e.start.x; break;
        case 20: to = &e.start.y; break;
        case 30: to = &e.start.z; break;
        case 11: to = &e.end.x; break;
        case 21: to = &e.end.y; break;
        case 31: to = &e.end.z; break;
        case 50: to = &e.rotation, degrees = true; break;
        default: break;
        }
        break;
    case Kind::Circle:
    case Kind::Arc:
        switch (code) {
        case 10: to = &e.position.x; break;
        case 20: to = &e.position.y; break;
        case 30: to = &e.position.z; break;
        case 40: to = &e.radius; break;
        case 50: to = &e.startAngle, degrees = true; break;
        case 51: to = &e.endAngle, degrees = true; break;
        default: break;
        }
        break;
    case Kind::Ellipse:
        switch (code) {
        case 10: to = &e.position.x; break;
        case 20: to = &e.position.y; break;
        case 30: to = &e.position.z; break;
        case 11: to = &e.majorAxis.x; break;
        case 21: to = &e.majorAxis.y; break;
        case 31: to = &e.majorAxis.z; break;
        case 40: to = &e.ratio; break;
        // Unlike an arc's 50 and 51, an ellipse's 41 and 42 are stored as given, with no degree
        // conversion.
        case 41: to = &e.startAngle; break;
        case 42: to = &e.endAngle; break;
        default: break;
        }
        break;
    case Kind::LwPolyline:
        switch (code) {
        // Each 10 opens a vertex and a zero bulge, so that bulges stays index for index beside
        // vertices. For example, 10 1, 20 2, 10 3, 20 4, 42 0.5 gives vertices (1,2,0) and (3,4,0)
        // with bulges 0 and 0.5.
        case 10: e.vertices.push_back({num(), 0, 0}), e.bulges.push_back(0); break;
        case 20:
            // A 20 or 42 before any 10 has no vertex to go to and is passed over without reading
            // its value.
            if (!e.vertices.empty()) to = &e.vertices.back().y;
            break;
        case 42:
            if (!e.bulges.empty()) to = &e.bulges.back();
            break;
        case 38: to = &e.elevation; break;
        // int16() raises on a value outside the 16-bit range; the flags keep what they held before
        // that.
        case 70: e.flags = int16(); break;
        default: break;
        }
        break;
    case Kind::Polyline:
        switch (code) {
        case 30: to = &e.elevation; break;
        case 70: e.flags = int16(); break;
        // Any nonzero value counts as true. endRecord() opens a polyline for its vertices whatever
        // this holds.
        case 66: e.hasAttributes = r_.integer() != 0; break;
        default: break;
        }
        break;
    case Kind::Face:
    case Kind::Solid:
        switch (code) {
        // The corner is the code's last digit and the axis its tens digit: 12 is corner 2's x, and
        // 33 is corner 3's z.
        case 10: to = &e.corners[0].x; break;
        case 20: to = &e.corners[0].y; break;
        case 30: to = &e.corners[0].z; break;
        case 11: to = &e.corners[1].x; break;
        case 21: to = &e.corners[1].y; break;
        case 31: to = &e.corners[1].z; break;
        case 12: to = &e.corners[2].x; break;
        case 22: to = &e.corners[2].y; break;
        case 32: to = &e.corners[2].z; break;
        case 13: to = &e.corners[3].x; break;
        case 23: to = &e.corners[3].y; break;
        case 33: to = &e.corners[3].z; break;
        case 70: e.flags = int16(); break;
        default: break;
        }
        break;
    case Kind::Text:
    case Kind::AttDef:
    case Kind::Attrib:
    case Kind::MText:
        switch (code) {
        case 10: to = &e.position.x; break;
        case 20: to = &e.position.y; break;
        case 30: to = &e.position.z; break;
        case 11: to = &e.end.x; break;  // alignment point, or a multi-line text's direction
        case 21: to = &e.end.y; break;
        case 31: to = &e.end.z; break;
        case 40: to = &e.textHeight; break;
        case 41:
            // Other text kinds pass over code 41 without reading it.
            if (K == Kind::MText) to = &e.referenceWidth;
            break;
        // A multi-line text holds its rotation in radians, the others in degrees.
        case 50: to = &e.rotation, degrees = K != Kind::MText; break;
        case 1: setText(e.text, r_.raw(), GivenText); break;
        case 3:
            if (K == Kind::MText) {
                // Chunks are joined in the order read, and settle() puts them before the code 1
                // text. The checking walk keeps none, and replay() clears them before the real
                // read.
                if constexpr (!Check) mtextChunks_ += text(r_.raw());
            }
            else setText(e.prompt, r_.raw(), GivenPrompt);
            break;
        case 2:
            if (K == Kind::AttDef || K == Kind::Attrib) setText(e.tag, r_.raw(), GivenTag);
            break;
        // The style name is taken trimmed, while the other texts of these kinds keep their blanks.
        case 7: setText(e.styleName, r_.trimmed(), GivenStyle); break;
        case 70:
            if (K == Kind::AttDef) e.flags = int16();
            break;
        default: break;
        }
        break;
    case Kind::Insert:
    case Kind::Dimension:
        switch (code) {
        case 2: setText(e.blockRef, r_.raw(), GivenBlockRef); break;
        case 10: to = &e.position.x; break;
        case 20: to = &e.position.y; break;
        case 30: to = &e.position.z; break;
        case 11: to = &e.end.x; break;
        case 21: to = &e.end.y; break;
        case 31: to = &e.end.z; break;
        case 41:
            // A dimension's 41 to 43 are passed over, so its scales stay at the 1 that start()
            // gives them.
            if (K == Kind::Insert) to = &e.scaleX;
            break;
        case 42:
            if (K == Kind::Insert) to = &e.scaleY;
            break;
        case 43:
            if (K == Kind::Insert) to = &e.scaleZ;
            break;
        case 50: to = &e.rotation, degrees = true; break;
        case 66: e.hasAttributes = r_.integer() != 0; break;
        case 70:
            if (K == Kind::Dimension) e.flags = int16();
            break;
        case 1:
            if (K == Kind::Dimension) setText(e.text, r_.raw(), GivenText);
            break;
        default: break;
        }
        break;
    case Kind::Hatch:
        switch (code) {
        case 2: setText(e.text, r_.raw(), GivenText); break;
        // A 91 opens the boundary paths. The first 75 or 98 after it closes them, and one before
        // any 91 leaves hatchDone_ false. Only 10/20 pairs between the two become vertices, all
        // paths in one list. A 30 is taken as the elevation only before any 91. For example, 30 5,
        // 91 1, 10 0, 20 0, 10 4, 20 0, 75 0, 10 9 gives elevation 5 and vertices (0,0) and (4,0);
        // the last 10 is passed over.
        case 91: hatchPath_ = true; break;
        case 75:
        case 98: hatchDone_ = hatchPath_; break;
        case 10:
            if (hatchPath_ && !hatchDone_) e.vertices.push_back({num(), 0, 0});
            break;
        case 20:
            if (hatchPath_ && !hatchDone_ && !e.vertices.empty()) to = &e.vertices.back().y;
            break;
        case 30:
            if (!hatchPath_) to = &e.elevation;
            break;
        default: break;
        }
        break;
    case Kind::Spline:
        switch (code) {
        // Control points come from 10/20/30 and fit points from 11/21/31. A y or z before its
        // list's first x is passed over.
        case 10: e.controlPoints.push_back({num(), 0, 0}); break;
        case 20:
            if (!e.controlPoints.empty()) to = &e.controlPoints.back().y;
            break;
        case 30:
            if (!e.controlPoints.empty()) to = &e.controlPoints.back().z;
            break;
        case 11: e.fitPoints.push_back({num(), 0, 0}); break;
        case 21:
            if (!e.fitPoints.empty()) to = &e.fitPoints.back().y;
            break;
        case 31:
            if (!e.fitPoints.empty()) to = &e.fitPoints.back().z;
            break;
        case 70: e.flags = int16(); break;
        default: break;
        }
        break;
    case Kind::Viewport:
        switch (code) {
        case 10: to = &e.position.x; break;
        case 20: to = &e.position.y; break;
        case 30: to = &e.position.z; break;
        case 40: to = &e.width; break;
        case 41: to = &e.height; break;
        case 68: e.mode = int16(); break;
        default: break;
        }
        break;
    // A kind with no codes of its own keeps only what commonPair() takes.
    case Kind::Other: break;
    }
    // A plain number of the kind, read in this one place.
    if (to) {
        // In Check mode this is 0 once the value is known to be a number, and the probe's member
        // is set to 0.
        const double v = value<Check, true>();
        *to = degrees ? radians(v) : v;
    }
}

// Turns the runtime kind_ into the matching compile-time instance, so each kind's switch is
// resolved at compile time.
template <bool Check>
void CadSource::Walk::kindPair(CadEntity& e, int32_t code) {
    switch (kind_) {
#define KIND(k) \
    case Kind::k: kindPairOf<Check, Kind::k>(e, code); return;
        KIND(Line) KIND(Point) KIND(Circle) KIND(Arc) KIND(Ellipse) KIND(LwPolyline) KIND(Polyline) KIND(Face)
        KIND(Solid) KIND(Text) KIND(MText) KIND(AttDef) KIND(Attrib) KIND(Insert) KIND(Dimension) KIND(Hatch)
        KIND(Spline) KIND(Viewport) KIND(Other)
#undef KIND
    }
}

// Both instances are made here because the template is defined only in this file and is called
// through entityPair() from the header.
template void CadSource::Walk::kindPair<true>(CadEntity& e, int32_t code);
template void CadSource::Walk::kindPair<false>(CadEntity& e, int32_t code);

// Indexed by size_t(kind), so its order must follow the Kind enumeration exactly. entityStarts()
// takes wholePairs_ from it, and run() calls that for a record read whole.
const std::array<CadSource::Walk::WholePairs, size_t(CadSource::Walk::Kind::Other) + 1> CadSource::Walk::wholePairsOf_ = {
    &Walk::wholeEntityPairs<Kind::Line>,       &Walk::wholeEntityPairs<Kind::Point>,     &Walk::wholeEntityPairs<Kind::Circle>,
    &Walk::wholeEntityPairs<Kind::Arc>,        &Walk::wholeEntityPairs<Kind::Ellipse>,   &Walk::wholeEntityPairs<Kind::LwPolyline>,
    &Walk::wholeEntityPairs<Kind::Polyline>,   &Walk::wholeEntityPairs<Kind::Face>,      &Walk::wholeEntityPairs<Kind::Solid>,
    &Walk::wholeEntityPairs<Kind::Text>,       &Walk::wholeEntityPairs<Kind::MText>,     &Walk::wholeEntityPairs<Kind::AttDef>,
    &Walk::wholeEntityPairs<Kind::Attrib>,     &Walk::wholeEntityPairs<Kind::Insert>,    &Walk::wholeEntityPairs<Kind::Dimension>,
    &Walk::wholeEntityPairs<Kind::Hatch>,      &Walk::wholeEntityPairs<Kind::Spline>,    &Walk::wholeEntityPairs<Kind::Viewport>,
    &Walk::wholeEntityPairs<Kind::Other>};

// In the same Kind order; replay() takes the entry of kind_ to replay a text drawing's held pairs.
const std::array<CadSource::Walk::ReplayHeld, size_t(CadSource::Walk::Kind::Other) + 1> CadSource::Walk::replayHeldOf_ = {
    &Walk::replayHeld<Kind::Line>,       &Walk::replayHeld<Kind::Point>,     &Walk::replayHeld<Kind::Circle>,
    &Walk::replayHeld<Kind::Arc>,        &Walk::replayHeld<Kind::Ellipse>,   &Walk::replayHeld<Kind::LwPolyline>,
    &Walk::replayHeld<Kind::Polyline>,   &Walk::replayHeld<Kind::Face>,      &Walk::replayHeld<Kind::Solid>,
    &Walk::replayHeld<Kind::Text>,       &Walk::replayHeld<Kind::MText>,     &Walk::replayHeld<Kind::AttDef>,
    &Walk::replayHeld<Kind::Attrib>,     &Walk::replayHeld<Kind::Insert>,    &Walk::replayHeld<Kind::Dimension>,
    &Walk::replayHeld<Kind::Hatch>,      &Walk::replayHeld<Kind::Spline>,    &Walk::replayHeld<Kind::Viewport>,
    &Walk::replayHeld<Kind::Other>};

// What entityPair<true> does with each code of each kind, by its text: the
// codes it reads as plain numbers, those it passes over and those it reads
// as whole numbers or whose use depends on what came before.
constexpr uint8_t CadSource::Walk::checkOf(Kind kind, int32_t code) {
    // A linear search over a handful of codes; it is only used while the checks_ table is built.
    const auto in = [code](std::initializer_list<int32_t> codes) {
        for (int32_t c : codes)
            if (c == code) return true;
        return false;
    };
    // The code's needed-code bit sits above the three action bits. checkPair() shifts it back into
    // seen_, so endRecord() can tell missing codes in the lazy walk too. Code 2's bit 16 becomes
    // 128, the highest that fits.
    const uint8_t seen = uint8_t(bit(code) << 3);
    // Handle, layer and linetype are texts, so there is nothing to check; they are read when the
    // pairs are replayed.
    if (in({5, 8, 6})) return seen;
    // Taken because they are range-checked whole numbers or, for 100, set lastSubclass_, which the
    // handover saves for className().
    if (in({62, 420, 370, 67, 100})) return seen | Taken;
    if (in({210, 220, 230})) return seen | Checked;
    const uint8_t checked = seen | Checked, taken = seen | Taken;
    switch (kind) {
    case Kind::Line:
    case Kind::Point: return in({10, 20, 30, 11, 21, 31, 50}) ? checked : seen;
    case Kind::Circle:
    case Kind::Arc: return in({10, 20, 30, 40, 50, 51}) ? checked : seen;
    case Kind::Ellipse: return in({10, 20, 30, 11, 21, 31, 40, 41, 42}) ? checked : seen;
    case Kind::LwPolyline:
        // A 10 checks its value and opens the list. A 20 or 42 is checked only after that, just as
        // kindPairOf() passes them over while no vertex exists.
        return code == 38 ? checked : code == 10 ? seen | Opening : in({20, 42}) ? seen | InList : code == 70 ? taken : seen;
    case Kind::Polyline: return code == 30 ? checked : in({70, 66}) ? taken : seen;
    case Kind::Face:
    // Tens digit 1 to 3 and last digit 0 to 3: 10 to 13, 20 to 23 and 30 to 33. A code such as 14
    // or 24 is passed over.
    case Kind::Solid: return code >= 10 && code <= 33 && code % 10 <= 3 ? checked : code == 70 ? taken : seen;
    case Kind::Text:
    case Kind::AttDef:
    case Kind::Attrib:
    case Kind::MText:
        if (in({10, 20, 30, 11, 21, 31, 40, 50}) || (code == 41 && kind == Kind::MText)) return checked;
        return code == 70 && kind == Kind::AttDef ? taken : seen;
    case Kind::Insert:
    case Kind::Dimension:
        if (in({10, 20, 30, 11, 21, 31, 50}) || (in({41, 42, 43}) && kind == Kind::Insert)) return checked;
        return code == 66 || (code == 70 && kind == Kind::Dimension) ? taken : seen;
    // All hatch codes are taken: they move hatchPath_ and hatchDone_, which decide whether later
    // points and 30 are read.
    case Kind::Hatch: return in({91, 75, 98, 10, 20, 30}) ? taken : seen;
    // Taken, since whether a 20 or 30 is read depends on the probe's lists, which only
    // entityPair<true> fills.
    case Kind::Spline: return in({10, 20, 30, 11, 21, 31, 70}) ? taken : seen;
    case Kind::Viewport: return in({10, 20, 30, 40, 41}) ? checked : code == 68 ? taken : seen;
    case Kind::Other: return seen;
    }
    return taken;
}

// Built once for every kind and every code below CheckedCodes. checkPair() treats codes from
// CheckedCodes on as Taken without looking them up.
const std::array<std::array<uint8_t, CadSource::Walk::CheckedCodes>, size_t(CadSource::Walk::Kind::Other) + 1>
    CadSource::Walk::checks_ = [] {
        std::array<std::array<uint8_t, CheckedCodes>, size_t(Kind::Other) + 1> t{};
        for (size_t k = 0; k < t.size(); ++k)
            for (size_t code = 0; code < CheckedCodes; ++code) t[k][code] = checkOf(Kind(k), int32_t(code));
        return t;
    }();

void CadSource::Walk::replay(CadEntity& e) {
    // start() resets e_ from whatever entity it last held, because the checking walk wrote into
    // probe_ and not into e_.
    start(e);
    // The checking walk moved these flags through the probe's Taken pairs, so they must start
    // again as entityStarts() left them.
    hatchPath_ = false;
    hatchDone_ = false;
    mtextChunks_.clear();
    // The walk's reader goes back to read them, and then on to where it was.
    const kvr::dxf::DxfPairReader::Place now = r_.place();
    if (!r_.binary()) {
        // The pairs as the walk kept them: shown to the reader one by one.
        (this->*replayHeldOf_[size_t(kind_)])();
        r_.goTo(now);
        settle(e);
        return;
    }
    // start_ was saved just after the entity's type pair, so the first next() yields the entity's
    // first own pair.
    r_.goTo(start_);
    for (;;) {
        try {
            // The next record's code 0, or the end of the pairs, ends the entity.
            if (!r_.next() || r_.code() == 0) break;
        } catch (const kvr::rt::Error&) {
            break;  // a code line that is no number, or the drawing cut: the end of the entity
        }
        try {
            // Each failing pair is passed over on its own, so one bad value does not lose the rest
            // of the entity.
            entityPair<false>(e, r_.code());
        } catch (const kvr::rt::Error&) {
            // Reported when the pair was checked, and passed over then.
        }
    }
    r_.goTo(now);
    settle(e);
}

const CadEntity& CadSource::Walk::made() {
    // made_ is cleared at each handover, so the entity is replayed and placed once however often
    // it is asked for.
    if (!made_) {
        replay(e_);
        // Restores the subclass marker saved when the entity was handed over, before className()
        // reads it.
        lastSubclass_ = subclass_;
        className(e_, kind_);
        placeInWorld(e_, entityType_);
        s_.finishBox(e_, 0, entityType_);
        made_ = true;
    }
    // This is e_ itself, which the next entity's start() writes over.
    return e_;
}

// Fills the VERTEX record that otherRecord() reset; endRecord() then adds it to the open polyline.
void CadSource::Walk::vertexPair(int32_t code) {
    switch (code) {
    case 10: vertex_.x = number(); break;
    case 20: vertex_.y = number(); break;
    case 30: vertex_.z = number(); break;
    case 42: bulge_ = number(); break;
    case 70: vertexFlags_ = int16(); break;
    default: break;
    }
}

void CadSource::Walk::attribPair(int32_t code) {
    switch (code) {
    // The attribute's own handle, stored trimmed without text decoding.
    case 5: attrib_.handle.assign(r_.trimmed()); break;
    case 1: setText(attrib_.TextString, r_.raw()); break;
    case 2: setText(attrib_.TagString, r_.raw()); break;
    case 7: setText(attrib_.StyleName, r_.trimmed()); break;
    case 8: setText(attrib_.Layer, r_.trimmed()); break;
    // Kept in object coordinates until endRecord(), which converts them with the normal read from
    // 210/220/230.
    case 10: attribOcs_.x = number(); break;
    case 20: attribOcs_.y = number(); break;
    case 30: attribOcs_.z = number(); break;
    case 40: attrib_.Height = number(); break;
    case 50: attrib_.Rotation = radians(number()); break;
    case 62: attribColour_ = int16(); break;
    // Only the low 24 bits, 0xRRGGBB, are kept; -1 means no true colour was given.
    case 420: attribTrue_ = r_.integer() & 0xFFFFFF; break;
    case 210: attrib_.Normal.x = number(); break;
    case 220: attrib_.Normal.y = number(); break;
    case 230: attrib_.Normal.z = number(); break;
    default: break;
    }
}

// A linetype's elements in a linetype definition's pattern form.
std::string CadSource::Walk::pattern(const LtypeElements& l) const {
    // Element lengths follow the alignment letter, each after a comma; an alignment of zero is
    // written as 'A'.
    std::string p(1, l.align ? l.align : 'A');
    for (const LtypeElement& el : l.elements) {
        p += ',';
        p += kvr::rt::CStr(el.length);
        // Flag 2 marks a text element and flag 4 a shape element; either one adds a bracketed
        // part.
        if (el.flags & 6) {
            // A text or shape element: its text or shape number and its style
            // (a shape's style is the shape file).
            std::string style;
            // The style is found by its handle among the STYLE records. The last match wins, and
            // an unknown handle leaves the style empty.
            for (const auto& [handle, index] : styleHandles_)
                if (handle == el.style) style = (el.flags & 4) ? s_.styles_[index].fontFile : s_.styles_[index].name;
            // A text gives ,["text",style]; a shape gives ,[number,style], using the style's font
            // file.
            p += (el.flags & 2) ? ",[\"" + el.text + "\"," + style + "]"
                                : ",[" + std::to_string(el.shape) + "," + style + "]";
        }
    }
    return p;
}

void CadSource::Walk::finishLinetypes() {
    // Linetype records and element lists are pushed one each per LTYPE record, so they pair by
    // index. Any surplus on either side is left as it is.
    for (size_t i = 0; i < s_.linetypes_.size() && i < ltypeElements_.size(); ++i)
        s_.linetypes_[i].pattern = pattern(ltypeElements_[i]);
}

void CadSource::Walk::endRecord() {
    switch (rec_) {
    case Rec::Ltype:
        // current_ is reset after the move, so the next linetype starts from no elements.
        ltypeElements_.push_back(std::move(current_));
        current_ = {};
        break;
    case Rec::Entity: {
        // Cleared before any raise, so an entity reported here is not ended again and record() can
        // still start the next one.
        rec_ = Rec::None;
        // seen_ holds the bit() of each needed code read. The first missing code in the order 10,
        // 11, 12, 40, 2 is named. For example, a circle with 10 but no 40 has missing = 8 and
        // reports 40. An insert missing both 2 and 10 reports 10. The raise keeps the entity from
        // being handed over.
        if (const uint32_t missing = needed() & ~seen_) {
            int32_t code = 10;
            for (int32_t c : {10, 11, 12, 40, 2})
                if (missing & bit(c)) {
                    code = c;
                    break;
                }
            kvr::rt::raise(kvr::rt::InvalidCall, s_.fileName_ + ": the " + std::string(type_) + " at line " +
                                                     std::to_string(line_) + " has no group code " +
                                                     std::to_string(code) + "; it is left out.");
        }
        if (lazy_) {
            // Polylines and inserts wait for their vertices and attributes,
            // and block entities are kept: those are read whole. So are
            // inserts and dimensions, so that the boxes of the blocks they
            // place are made when and as read() makes them (the box of a
            // block that places itself depends on which block was asked
            // for first).
            if (kind_ != Kind::Polyline && kind_ != Kind::Insert && kind_ != Kind::Dimension &&
                probe_.space != CadSpace::Block) {
                // Handed over as it is: its values are read if the caller asks.
                subclass_ = lastSubclass_;
                // Cleared so the next entity's marker does not start from this one's.
                lastSubclass_ = {};
                // Marks e_ as not yet read for this entity, so made() replays it on the first
                // request.
                made_ = false;
                (*onWalked_)(CadWalkEntity(*this, nullptr));
                break;
            }
            // Read whole now from the pairs kept or left in the bytes, since it will be held or
            // kept.
            replay(e_);
        } else {
            // The whole walk already took every pair into e_; only the texts no pair gave are
            // emptied.
            settle(e_);
        }
        // A polyline always waits for VERTEX records; an insert waits for ATTRIB records only when
        // its 66 was nonzero.
        if (kind_ == Kind::Polyline || (kind_ == Kind::Insert && e_.hasAttributes)) {
            // Its vertices or attributes follow, up to SEQEND.
            std::swap(parent_, e_);
            filledAll_ = true;
            parentKind_ = kind_;
            parentType_ = entityType_;
            (kind_ == Kind::Polyline ? polyOpen_ : insertOpen_) = true;
            // Class name and handover wait for closeParent(), once SEQEND, the next entity or the
            // end of the section closes the parent.
            return;
        }
        className(e_, kind_);
        deliver(e_, entityType_);
        break;
    }
    case Rec::Vertex:
        // A vertex with flag 128 but not 64 is left out. For example, flags 192 or 0 are added,
        // while flags 128 alone is not.
        if (polyOpen_ && !(vertexFlags_ & 128 && !(vertexFlags_ & 64))) {
            // Face records of a polyface mesh hold vertex numbers, not a place.
            parent_.vertices.push_back(vertex_);
            parent_.bulges.push_back(bulge_);
        }
        break;
    case Rec::Attrib:
        if (insertOpen_) {
            attrib_.InsertionPoint = ocsToWorld(attribOcs_, attrib_.Normal);
            // A by-layer colour (256) passes index 7 to rgbOf(), unless a true colour was given.
            attrib_.TrueColor = rgbOf(attribColour_ == 256 ? 7 : attribColour_, attribTrue_);
            // With neither a true colour nor an own colour, the named layer's colour is used when
            // that layer exists.
            if (attribTrue_ < 0 && attribColour_ == 256)
                if (const CadLayerEntry* l = s_.layer(attrib_.Layer)) attrib_.TrueColor = rgbOf(l->colourNumber, l->trueColour);
            parent_.attributes.push_back(std::move(attrib_));
            attrib_ = {};
            // otherRecord() resets attrib_ but not these two, so they go back to by-layer and none
            // here, ready for the next ATTRIB.
            attribColour_ = 256;
            attribTrue_ = -1;
        }
        break;
    default: break;
    }
    rec_ = Rec::None;
}

void CadSource::Walk::closeParent() {
    // Cleared before delivery, so closeOpenParent() calls made from here on find nothing open.
    polyOpen_ = insertOpen_ = false;
    // The kind and type saved when the parent opened are used, since kind_ and entityType_ now
    // name a later record.
    className(parent_, parentKind_);
    deliver(parent_, parentType_);
}

void CadSource::Walk::className(CadEntity& e, Kind kind) {
    // Only e_ keeps its class name from one entity to the next; parent_ always gets it written.
    if (&e == &e_) {
        // e_'s class name is written only when its type's changes; those of
        // polylines and of types of no kind depend on more than their type.
        const bool byType = kind != Kind::Polyline && kind != Kind::Other;
        // Same type as the last entity in e_: its class name already stands.
        if (byType && classHeld_ == entityType_) {
            lastSubclass_ = {};
            return;
        }
        // Polylines and unknown kinds store Other, so the next entity of any type always writes
        // its class name again.
        classHeld_ = byType ? entityType_ : CadEntityType::Other;
    }
    switch (kind) {
    case Kind::Line: setInPlace(e.className, "AcDbLine"); break;
    case Kind::Point: setInPlace(e.className, "AcDbPoint"); break;
    case Kind::Circle: setInPlace(e.className, "AcDbCircle"); break;
    case Kind::Arc: setInPlace(e.className, "AcDbArc"); break;
    case Kind::Ellipse: setInPlace(e.className, "AcDbEllipse"); break;
    case Kind::LwPolyline: setInPlace(e.className, "AcDbPolyline"); break;
    case Kind::Polyline:
        // The first flag that matches wins: flags 72 (64 and 8) give a polyface mesh, and flags 8
        // alone a 3D polyline.
        setInPlace(e.className, (e.flags & 64)   ? "AcDbPolyFaceMesh"
                                : (e.flags & 16) ? "AcDbPolygonMesh"
                                : (e.flags & 8)  ? "AcDb3dPolyline"
                                                 : "AcDb2dPolyline");
        break;
    case Kind::Face: setInPlace(e.className, "AcDbFace"); break;
    case Kind::Solid: setInPlace(e.className, e.type == "TRACE" ? "AcDbTrace" : "AcDbSolid"); break;
    case Kind::Text: setInPlace(e.className, "AcDbText"); break;
    case Kind::MText: setInPlace(e.className, "AcDbMText"); break;
    case Kind::AttDef: setInPlace(e.className, "AcDbAttributeDefinition"); break;
    case Kind::Attrib: setInPlace(e.className, "AcDbAttribute"); break;
    case Kind::Insert: setInPlace(e.className, e.type == "MINSERT" ? "AcDbMInsertBlock" : "AcDbBlockReference"); break;
    case Kind::Dimension: setInPlace(e.className, "AcDbDimension"); break;
    case Kind::Hatch: setInPlace(e.className, "AcDbHatch"); break;
    case Kind::Spline: setInPlace(e.className, "AcDbSpline"); break;
    case Kind::Viewport: setInPlace(e.className, "AcDbViewport"); break;
    case Kind::Other: {
        // The class its last subclass marker names, else one made from its type.
        if (!lastSubclass_.empty() && lastSubclass_ != "AcDbEntity") e.className.assign(lastSubclass_);
        else {
            // For example, type "WIPEOUT" gives "AcDbWipeout", and an empty type gives "AcDb".
            e.className = "AcDb";
            bool upper = true;
            for (char c : e.type) {
                e.className += upper ? c : char(std::tolower(static_cast<unsigned char>(c)));
                upper = false;
            }
        }
        break;
    }
    }
    // Cleared so a subclass marker never carries over to the next entity.
    lastSubclass_ = {};
}

void CadSource::Walk::deliver(CadEntity& e, CadEntityType t) {
    placeInWorld(e, t);
    // Block entities are appended to the last BLOCK record's definition, whose box is made later.
    if (e.space == CadSpace::Block) {
        // Boxes of block entities are made when the whole drawing is read
        // (an insert's box needs the blocks it places).
        s_.blocks_.back().entities.push_back(e);
        return;
    }
    s_.finishBox(e, 0, t);
    // A whole-entity caller gets e; a lazy caller gets a CadWalkEntity that already holds it, so
    // no replay is needed.
    if (onEntity_) (*onEntity_)(e);
    else (*onWalked_)(CadWalkEntity(*this, &e));
}


}  // namespace kvr::cad
