// The LandXML reader's alignments: every Alignment with the lines, curves
// and spirals of its geometry and their Start, End, Center and PI points.
// Every element and every point is read from empty, so nothing an earlier
// element set reaches a later one.
#include "Errors.h"
#include "Interaction.h"
#include "KVR_LandXML.h"
#include "LandXmlText.h"
#include "LandXmlWalk.h"
#include "RtError.h"

using LandXml::LandXMLAlignmentPoint;
using LandXmlText::leadingNumber;
using LandXmlText::localName;

namespace {

// Attribute names match in exact case here, unlike curve and alignment names. Unknown names are
// skipped, and a repeated name keeps its last value.
void readPoint(const pugi::xml_node& e, LandXMLAlignmentPoint& p) {
    // Without this reset, any field the element does not give would keep the value of the point
    // the caller passed in.
    p = LandXMLAlignmentPoint{};
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = localName(a);
        const char* v = a.value();
        // Enumerated attributes go through the value lists, which give 0 for text they do not
        // hold. name, desc, code, pntRef and timeStamp keep the raw text.
        if (n == "name") p.name = v;
        else if (n == "desc") p.desc = v;
        else if (n == "code") p.code = v;
        else if (n == "state") p.state = KVR_LandXML::stateValue(v);
        else if (n == "pntRef") p.pntRef = v;
        else if (n == "pointGeometry") p.pointGeometry = KVR_LandXML::pointGeometryValue(v);
        else if (n == "DTMAttribute") p.dtmAttribute = KVR_LandXML::dtmAttributeValue(v);
        else if (n == "timeStamp") p.timeStamp = v;
        else if (n == "role") p.role = KVR_LandXML::roleValue(v);
    }
    std::string_view fields[3];
    const size_t count = LandXmlText::splitFields(LandXmlText::textOf(e), fields, 3);
    double* target[3] = {&p.northing, &p.easting, &p.elevation};
    // The text gives up to three fields, in northing, easting, elevation order. Fields past the
    // count keep the value of the reset: for "1000.5 2000.25" the count is 2, so elevation is not
    // written.
    for (size_t i = 0; i < count; ++i) *target[i] = leadingNumber(fields[i]);
}

// Only these eight names, in exact case, fill a line. dir, length and staStart go through
// leadingNumber, state through the state list, and the rest stay text.
void readLine(std::string_view n, const char* v, LandXml::AlignmentLine& r) {
    if (n == "desc") r.desc = v;
    else if (n == "dir") r.dir = leadingNumber(v);
    else if (n == "length") r.length = leadingNumber(v);
    else if (n == "name") r.name = v;
    else if (n == "staStart") r.staStart = leadingNumber(v);
    else if (n == "state") r.state = KVR_LandXML::stateValue(v);
    else if (n == "oID") r.oID = v;
    else if (n == "note") r.note = v;
}

// Names match in exact case, except that totalY and totalX are also taken all lower-case. If both
// spellings appear, the later attribute overwrites the earlier one.
void readSpiral(std::string_view n, const char* v, LandXml::AlignmentSpiral& r) {
    if (n == "length") r.length = leadingNumber(v);
    else if (n == "radiusEnd") r.radiusEnd = leadingNumber(v);
    else if (n == "radiusStart") r.radiusStart = leadingNumber(v);
    else if (n == "rot") r.rot = KVR_LandXML::rotationValue(v);
    else if (n == "spiType") r.spiType = KVR_LandXML::spiralTypeValue(v);
    else if (n == "chord") r.chord = leadingNumber(v);
    else if (n == "constant") r.constant = leadingNumber(v);
    else if (n == "desc") r.desc = v;
    else if (n == "dirEnd") r.dirEnd = leadingNumber(v);
    else if (n == "dirStart") r.dirStart = leadingNumber(v);
    else if (n == "name") r.name = v;
    else if (n == "theta") r.theta = leadingNumber(v);
    else if (n == "totalY" || n == "totaly") r.totalY = leadingNumber(v);
    else if (n == "totalX" || n == "totalx") r.totalX = leadingNumber(v);
    else if (n == "staStart") r.staStart = leadingNumber(v);
    else if (n == "state") r.state = KVR_LandXML::stateValue(v);
    else if (n == "tanLong") r.tanLong = leadingNumber(v);
    else if (n == "tanShort") r.tanShort = leadingNumber(v);
    else if (n == "oID") r.oID = v;
}

// Curve attributes match in any letter case: `n` comes lower-cased.
void readCurve(std::string_view n, const char* v, LandXml::AlignmentCurve& r) {
    // crvType goes through curveTypeValue, which gives 1 for arc and 2 for any other text. rot
    // gives 0 both for cw and for text the rotation list does not hold.
    if (n == "rot") r.rot = KVR_LandXML::rotationValue(v);
    else if (n == "chord") r.chord = leadingNumber(v);
    else if (n == "crvtype") r.crvType = KVR_LandXML::curveTypeValue(v);
    else if (n == "delta") r.delta = leadingNumber(v);
    else if (n == "desc") r.desc = v;
    else if (n == "dirend") r.dirEnd = leadingNumber(v);
    else if (n == "dirstart") r.dirStart = leadingNumber(v);
    else if (n == "external") r.external = leadingNumber(v);
    else if (n == "length") r.length = leadingNumber(v);
    else if (n == "midord") r.midOrd = leadingNumber(v);
    else if (n == "name") r.name = v;
    else if (n == "radius") r.radius = leadingNumber(v);
    else if (n == "stastart") r.staStart = leadingNumber(v);
    else if (n == "state") r.state = KVR_LandXML::stateValue(v);
    else if (n == "tangent") r.tangent = leadingNumber(v);
    else if (n == "oid") r.oID = v;
    else if (n == "note") r.note = v;
}

// Alignment attributes match in any letter case.
void readAlignment(const pugi::xml_node& e, LandXml::LandXMLAlignment& r) {
    // Lowering first lets staStart, STASTART and stastart all match. r is not reset here, so the
    // caller must hand in a fresh entry.
    for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
        const std::string n = LandXmlText::lowerCase(localName(a));
        const char* v = a.value();
        if (n == "name") r.name = v;
        else if (n == "length") r.length = leadingNumber(v);
        else if (n == "stastart") r.staStart = leadingNumber(v);
        else if (n == "desc") r.desc = v;
        else if (n == "oid") r.oID = v;
        else if (n == "state") r.state = KVR_LandXML::stateValue(v);
    }
}

}  // namespace

// a counts alignments from 0, where 0 is the placeholder the import sets up; k counts elements
// from 1. So a=1, k=1 is the first element of the first alignment read. Any index outside either
// range raises SubscriptOutOfRange before the access.
const LandXml::LandXMLAlignmentElement& KVR_LandXML::alignmentElement(int32_t a, int32_t k) const {
    if (a < 0 || a >= int32_t(alignmentElements_.size()) || k < 1 || k > int32_t(alignmentElements_[size_t(a)].size()))
        kvr::rt::raise(kvr::rt::SubscriptOutOfRange);
    // k - 1 turns the 1-based element number into the vector index.
    return alignmentElements_[size_t(a)][size_t(k - 1)];
}

void KVR_LandXML::ImportLandXML_Alignments() {
    // Both tables restart with one placeholder each, so real alignments begin at index 1 and the
    // two tables stay in step index for index. This runs before the loaded_ test, so a call with
    // nothing loaded still clears the last results.
    alignments_.assign(1, LandXml::LandXMLAlignment{});
    alignmentElements_.assign(1, {});
    startPoint_ = LandXMLAlignmentPoint{};
    endPoint_ = LandXMLAlignmentPoint{};
    if (!loaded_) return;
    kvr::ui::HourglassCursor busy;
    // Every read below runs as a step of this runner, and a false result from any step stops all
    // later reading.
    Errors::StepRunner run = Errors::StepRunner::forFile(fileName_, Title);

    // One Line, Curve or Spiral, filed under the latest alignment.
    const auto readGeometry = [&](const pugi::xml_node& g) {
        // Children other than Line, Curve and Spiral return true, so they are passed over without
        // stopping the walk.
        const std::string_view kind = localName(g);
        LandXml::LandXMLAlignmentElement e;
        if (kind == "Line") e.type = LandXml::LineElement;
        else if (kind == "Curve") e.type = LandXml::CurveElement;
        else if (kind == "Spiral") e.type = LandXml::SpiralElement;
        else return true;
        // The step's result becomes the walk's goOn, so a failing element stops every element
        // after it.
        return run.step([&] {
            for (pugi::xml_attribute a = g.first_attribute(); a; a = a.next_attribute()) {
                // Curve names are lowered before the call; line and spiral names are passed as
                // they stand.
                if (e.type == LandXml::LineElement) readLine(localName(a), a.value(), e.line);
                else if (e.type == LandXml::SpiralElement) readSpiral(localName(a), a.value(), e.spiral);
                else readCurve(LandXmlText::lowerCase(localName(a)), a.value(), e.curve);
            }
            // These points are fresh for each element, so a Curve without a Center child keeps a
            // default center.
            LandXMLAlignmentPoint start, end, center, pi;
            LandXmlText::forEachElement(g, [&](const pugi::xml_node& p) {
                const std::string_view n = localName(p);
                // A second child of the same name overwrites the first.
                if (n == "Start") readPoint(p, start);
                else if (n == "End") readPoint(p, end);
                else if (n == "Center") readPoint(p, center);
                else if (n == "PI") readPoint(p, pi);
            });
            // These members follow the latest element read, so after the import they hold the
            // Start and End of the last geometry element stored.
            startPoint_ = start;
            endPoint_ = end;
            // A line keeps only Start and End, a spiral adds PI, and a curve takes all four
            // points. A Center on a line or spiral is read and then dropped.
            if (e.type == LandXml::LineElement) {
                e.line.start = start;
                e.line.end = end;
            } else if (e.type == LandXml::SpiralElement) {
                e.spiral.start = start;
                e.spiral.pi = pi;
                e.spiral.end = end;
            } else {
                e.curve.start = start;
                e.curve.end = end;
                e.curve.center = center;
                e.curve.pi = pi;
            }
            // The element is filed under the last entry; geometry found before any Alignment lands
            // in placeholder 0. The count rises with each push, so it grows in step with that
            // entry's list.
            alignmentElements_.back().push_back(std::move(e));
            ++alignments_.back().elementCount;
        });
    };

    // Only the first Alignments element is read.
    const pugi::xml_node list = LandXmlText::firstElementNamed(document_, "Alignments");
    bool goOn = true;
    LandXmlText::forEachElement(list, [&](const pugi::xml_node& a) {
        if (!goOn) return;
        // Only Alignment children add an entry, but the geometry walk below runs for every child
        // and files into whichever entry is last.
        if (localName(a) == "Alignment") {
            alignments_.emplace_back();
            alignmentElements_.emplace_back();
            // The entry is added before its attributes are read, so it stays in both tables even
            // when this step fails. goOn then becomes false, which skips its geometry and every
            // later child.
            goOn = run.step([&] { readAlignment(a, alignments_.back()); });
        }
        // Geometry is looked for exactly two levels below each child, among its children's
        // children, and no deeper.
        LandXmlText::forEachElement(a, [&](const pugi::xml_node& b) {
            LandXmlText::forEachElement(b, [&](const pugi::xml_node& g) {
                // Once a step has failed, the walks still visit the remaining nodes but read
                // nothing.
                if (goOn) goOn = readGeometry(g);
            });
        });
    });
}
