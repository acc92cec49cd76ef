// The LandXML reader's pipe-network structures. Each Struct element makes
// one structure from its own attributes and its children (Center, CircStruct,
// RectStruct, Invert...); pipes and network headers are not structures and
// are passed over. An import that finds a PipeNetworks element replaces what
// an earlier one stored.
#include <limits>

#include "Errors.h"
#include "Interaction.h"
#include "KVR_LandXML.h"
#include "LandXmlText.h"
#include "LandXmlWalk.h"
#include "RtError.h"

using LandXmlText::leadingNumber;
using LandXmlText::localName;

namespace {

// One structure as it is read.
struct PipeStructRecord {
    std::string name;
    int16_t spareCode = 0;
    double easting = 0;
    double northing = 0;
    double rimElevation = 0;
    double sumpElevation = 0;
    std::string description;
    double diameter = 0;
    double thickness = 0;
    double length = 0;
    double invertElevation = 0;
};

constexpr size_t TextWidth = 32;

// The attributes of the Struct element itself.
void readStructAttributes(const pugi::xml_node& s, PipeStructRecord& r) {
    for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = localName(a);
        const char* v = a.value();
        if (n == "name") r.name = LandXmlText::fixedText(v, TextWidth);
        else if (n == "desc") r.description = LandXmlText::fixedText(v, TextWidth);
        else if (n == "elevRim") r.rimElevation = leadingNumber(v);
        else if (n == "elevSump") r.sumpElevation = leadingNumber(v);
        else if (n == "length" || n == "slope") r.length = leadingNumber(v);
    }
}

// A child of a Struct: its attributes, then the position its text gives
// when it is the structure's centre or shape.
void readStructChild(const pugi::xml_node& c, PipeStructRecord& r) {
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = localName(a);
        const char* v = a.value();
        if (n == "pipeNetType" || n == "refPipe") r.description = LandXmlText::fixedText(v, TextWidth);
        else if (n == "diameter") r.diameter = leadingNumber(v);
        else if (n == "thickness") r.thickness = leadingNumber(v);
        else if (n == "elev") r.invertElevation = leadingNumber(v);
    }
    const std::string_view name = localName(c);
    if (name != "Center" && name != "CircStruct" && name != "RectStruct") return;
    std::string_view fields[3];
    const size_t count = LandXmlText::splitFields(LandXmlText::textOf(c), fields, 3);
    double* target[3] = {&r.northing, &r.easting, &r.rimElevation};
    for (size_t i = 0; i < count; ++i) *target[i] = leadingNumber(fields[i]);
}

LandXml::PipeStructureEntry entryOf(const PipeStructRecord& r) {
    LandXml::PipeStructureEntry e;
    e.name = r.name;
    e.code = {r.spareCode, r.spareCode};
    e.easting = {r.easting, r.easting};
    e.northing = {r.northing, r.northing};
    e.rimElevation = {r.rimElevation, r.rimElevation};
    e.sumpElevation = {r.sumpElevation, r.sumpElevation};
    e.description = {r.description, r.description};
    e.diameter = {r.diameter, r.diameter};
    e.thickness = {r.thickness, r.thickness};
    e.length = {r.length, r.length};
    e.invertElevation = {r.invertElevation, r.invertElevation};
    return e;
}

}  // namespace

bool KVR_LandXML::ImportLandXML_PipeNetwork() {
    if (!loaded_) return structCount_ > 0;
    kvr::ui::HourglassCursor busy;
    const pugi::xml_node list = LandXmlText::firstElementNamed(document_, "PipeNetworks");
    if (!list) return structCount_ > 0;
    structures_.assign(1, LandXml::PipeStructureEntry{});
    structCount_ = 0;
    itemCount_ = 0;

    Errors::StepRunner run = Errors::StepRunner::forFile(fileName_, Title);
    std::vector<PipeStructRecord> records;
    bool goOn = true;
    // PipeNetworks > PipeNetwork > Structs > Struct.
    LandXmlText::forEachElement(list, [&](const pugi::xml_node& network) {
        LandXmlText::forEachElement(network, [&](const pugi::xml_node& group) {
            LandXmlText::forEachElement(group, [&](const pugi::xml_node& s) {
                if (!goOn || localName(s) != "Struct") return;
                goOn = run.step([&] {
                    PipeStructRecord r;
                    readStructAttributes(s, r);
                    LandXmlText::forEachElement(s, [&](const pugi::xml_node& c) { readStructChild(c, r); });
                    records.push_back(std::move(r));
                });
            });
        });
    });
    if (!goOn) return false;

    // The count is 16-bit: more structures than it holds is an overflow.
    size_t keep = records.size();
    if (!run.step([&] {
            if (records.size() > size_t(std::numeric_limits<int16_t>::max())) {
                keep = size_t(std::numeric_limits<int16_t>::max());
                kvr::rt::raise(kvr::rt::Overflow);
            }
        }))
        return false;
    structures_.clear();
    structures_.reserve(keep + 1);
    for (size_t i = 0; i < keep; ++i) structures_.push_back(entryOf(records[i]));
    // The tables hold at least the one entry they are set up with.
    if (structures_.empty()) structures_.emplace_back();
    structCount_ = static_cast<int16_t>(keep);
    return structCount_ > 0;
}
