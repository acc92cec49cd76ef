// The LandXML reader's unit settings.
#include <array>

#include "Interaction.h"
#include "KVR_LandXML.h"
#include "LandXmlText.h"
#include "LandXmlWalk.h"

namespace {

// Linear units: the same code stands for an imperial and a metric unit.
constexpr std::array<std::string_view, 8> LinearUnits = {"foot", "ussurveyfoot", "inch", "mile",
                                                          "millimeter", "centimeter", "meter", "kilometer"};
// Angular units and their codes; the schemas of LandXML 1.x and 2.0 name
// degrees, minutes and seconds "decimal dd.mm.ss".
struct AngularUnit {
    std::string_view text;
    int16_t code;
};
// Two texts share code 4, so either spelling sets the same unit.
constexpr std::array<AngularUnit, 6> AngularUnits = {
    {{"unset", 0}, {"radians", 1}, {"grads", 2}, {"decimal degrees", 3}, {"ddmmss", 4}, {"decimal dd.mm.ss", 4}}};

// Sets code to the index of the first equal text, modulo period; a miss returns false and leaves
// code unchanged. With period 4, "meter" at index 6 gives 2, the same code as "inch".
template <size_t N>
bool setCode(const std::array<std::string_view, N>& texts, std::string_view value, size_t period, int16_t& code) {
    for (size_t i = 0; i < N; ++i)
        if (texts[i] == value) {
            code = static_cast<int16_t>(i % period);
            return true;
        }
    return false;
}

// Every entry is tried, but the texts differ, so at most one sets code. A miss leaves code
// unchanged.
void setAngular(std::string_view value, int16_t& code) {
    for (const AngularUnit& u : AngularUnits)
        if (u.text == value) code = u.code;
}

}  // namespace

void KVR_LandXML::ImportLandXML_Units(bool& metric, int16_t& angularUnit, int16_t& linearUnit) {
    // With nothing loaded, or with no matching attributes, the outputs keep whatever the caller
    // passed in.
    if (!loaded_) return;
    kvr::ui::HourglassCursor busy;
    const pugi::xml_node units = LandXmlText::firstElementNamed(document_, "Units");
    LandXmlText::forEachElement(units, [&](const pugi::xml_node& u) {
        // Any child not named Imperial sets metric, and with several children the last one
        // decides.
        metric = LandXmlText::localName(u) != "Imperial";
        for (pugi::xml_attribute a = u.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = LandXmlText::localName(a);
            // linearUnit and angularUnit are lowered before matching, but directionUnit is
            // compared as written, so only lower-case text matches it. Both write angularUnit, so
            // the later attribute wins.
            if (name == "linearUnit") setCode(LinearUnits, LandXmlText::lowerCase(a.value()), 4, linearUnit);
            else if (name == "angularUnit") setAngular(LandXmlText::lowerCase(a.value()), angularUnit);
            else if (name == "directionUnit") setAngular(a.value(), angularUnit);
        }
    });
}
