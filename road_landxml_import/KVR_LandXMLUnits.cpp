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
constexpr std::array<std::string_view, 5> AngularUnits = {"unset", "radians", "grads", "decimal degrees", "ddmmss"};

template <size_t N>
bool setCode(const std::array<std::string_view, N>& texts, std::string_view value, size_t period, int16_t& code) {
    for (size_t i = 0; i < N; ++i)
        if (texts[i] == value) {
            code = static_cast<int16_t>(i % period);
            return true;
        }
    return false;
}

}  // namespace

void KVR_LandXML::ImportLandXML_Units(bool& metric, int16_t& angularUnit, int16_t& linearUnit) {
    if (!loaded_) return;
    kvr::ui::HourglassCursor busy;
    const pugi::xml_node units = LandXmlText::firstElementNamed(document_, "Units");
    LandXmlText::forEachElement(units, [&](const pugi::xml_node& u) {
        metric = LandXmlText::localName(u) != "Imperial";
        for (pugi::xml_attribute a = u.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = LandXmlText::localName(a);
            if (name == "linearUnit") setCode(LinearUnits, LandXmlText::lowerCase(a.value()), 4, linearUnit);
            else if (name == "angularUnit") setCode(AngularUnits, LandXmlText::lowerCase(a.value()), 5, angularUnit);
            else if (name == "directionUnit") setCode(AngularUnits, a.value(), 5, angularUnit);
        }
    });
}
