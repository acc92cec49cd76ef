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

// A structure is read into the first entry of each pair; the second takes
// the same values when the structure is stored.
using Entry = LandXml::PipeStructureEntry;

constexpr size_t TextWidth = 32;

// The attributes of the Struct element itself.
void readStructAttributes(const pugi::xml_node& s, Entry& r) {
    for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = localName(a);
        const char* v = a.value();
        if (n == "name") r.name = LandXmlText::fixedText(v, TextWidth);
        else if (n == "desc") r.description[0] = LandXmlText::fixedText(v, TextWidth);
        else if (n == "elevRim") r.rimElevation[0] = leadingNumber(v);
        else if (n == "elevSump") r.sumpElevation[0] = leadingNumber(v);
        else if (n == "length" || n == "slope") r.length[0] = leadingNumber(v);
    }
}

// A child of a Struct: its attributes, then the position its text gives
// when it is the structure's centre or shape.
void readStructChild(const pugi::xml_node& c, Entry& r) {
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = localName(a);
        const char* v = a.value();
        if (n == "pipeNetType" || n == "refPipe") r.description[0] = LandXmlText::fixedText(v, TextWidth);
        else if (n == "diameter") r.diameter[0] = leadingNumber(v);
        else if (n == "thickness") r.thickness[0] = leadingNumber(v);
        else if (n == "elev") r.invertElevation[0] = leadingNumber(v);
    }
    const std::string_view name = localName(c);
    if (name != "Center" && name != "CircStruct" && name != "RectStruct") return;
    std::string_view fields[3];
    const size_t count = LandXmlText::splitFields(LandXmlText::textOf(c), fields, 3);
    double* target[3] = {&r.northing[0], &r.easting[0], &r.rimElevation[0]};
    for (size_t i = 0; i < count; ++i) *target[i] = leadingNumber(fields[i]);
}

// Both entries of every pair hold the value read.
void mirrorPairs(Entry& e) {
    const auto mirror = [](auto& pair) { pair[1] = pair[0]; };
    mirror(e.code);
    mirror(e.easting);
    mirror(e.northing);
    mirror(e.rimElevation);
    mirror(e.sumpElevation);
    mirror(e.description);
    mirror(e.diameter);
    mirror(e.thickness);
    mirror(e.length);
    mirror(e.invertElevation);
    mirror(e.spareText);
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
    std::vector<Entry> records;
    bool goOn = true;
    // PipeNetworks > PipeNetwork > Structs > Struct.
    LandXmlText::forEachElement(list, [&](const pugi::xml_node& network) {
        LandXmlText::forEachElement(network, [&](const pugi::xml_node& group) {
            LandXmlText::forEachElement(group, [&](const pugi::xml_node& s) {
                if (!goOn || localName(s) != "Struct") return;
                goOn = run.step([&] {
                    Entry r;
                    readStructAttributes(s, r);
                    LandXmlText::forEachElement(s, [&](const pugi::xml_node& c) { readStructChild(c, r); });
                    mirrorPairs(r);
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
    records.resize(keep);
    structures_ = std::move(records);
    // The tables hold at least the one entry they are set up with.
    if (structures_.empty()) structures_.emplace_back();
    structCount_ = static_cast<int16_t>(keep);
    return structCount_ > 0;
}
