// The value lists of the LandXML reader, each an ordered table of texts and
// codes tried in turn; and the copy of paged point labels into flat arrays.
#include <span>

#include "KVR_LandXML.h"
#include "RtText.h"

namespace {

// One text and its code; a list may give two texts the same code.
struct ValueEntry {
    std::string_view text;
    int32_t code;
};

// exact compares byte for byte. anyCase folds only A to Z, so every other character must match
// exactly.
enum class Match { exact, anyCase };

// Texts of unequal length fail before any character is compared.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The code of the first text that equals the whole text; 0 when none does.
int32_t lookUp(std::string_view text, std::span<const ValueEntry> list, Match match) {
    // When two texts could match, list order decides. A miss returns 0, which in many lists below
    // is also the code of a real entry, so the two cannot be told apart: rotationValue gives 0 for
    // both "cw" and "left".
    for (const ValueEntry& e : list)
        if (match == Match::exact ? e.text == text : sameIgnoringCase(e.text, text)) return e.code;
    return 0;
}

}  // namespace

// Exact case: "Point" gives 1, but "point" misses and gives 0.
int32_t KVR_LandXML::pointGeometryValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"Point", 1}, {"Curve", 2}};
    return lookUp(text, list, Match::exact);
}

// Codes start at 1, so 0 marks text the list does not hold.
int32_t KVR_LandXML::sideValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"right", 1}, {"left", 2}, {"both", 3}};
    return lookUp(text, list, Match::anyCase);
}

// Codes run 1 to 4, and 0 marks unlisted text, which the alignment reader stores as the state all
// the same.
int32_t KVR_LandXML::stateValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"abandoned", 1}, {"destroyed", 2}, {"existing", 3}, {"proposed", 4}};
    return lookUp(text, list, Match::anyCase);
}

// Any case is taken, so "Storm" gives 2.
int32_t KVR_LandXML::networkTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"sanitary", 1}, {"storm", 2}, {"water", 3}, {"other", 4}};
    return lookUp(text, list, Match::anyCase);
}

// Both "dd.mm.ss" and "decimal dd.mm.ss" give 4. No entry has code 0, so 0 only marks a miss.
int32_t KVR_LandXML::angularUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"radians", 1}, {"grads", 2}, {"decimal degrees", 3}, {"dd.mm.ss", 4}, {"decimal dd.mm.ss", 4}};
    return lookUp(text, list, Match::anyCase);
}

// Multi-word texts must match their spaces too: "Cover and Box" gives 2, while "cover-and-box"
// gives 0.
int32_t KVR_LandXML::markProtectionValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"cover", 1}, {"cover and box", 2}, {"fence enclosure", 3}, {"marker post", 4}, {"no protection", 5}, {"other", 6}, {"quadripod", 7}, {"unknown", 8}};
    return lookUp(text, list, Match::anyCase);
}

// Codes 1 to 15 follow list order, and 0 marks unlisted text.
int32_t KVR_LandXML::beaconTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"cairn", 1}, {"chimney", 2}, {"large quadripod", 3}, {"lighthouse", 4}, {"marine beacon", 5}, {"mast", 6}, {"mast with targets", 7}, {"no beacon", 8}, {"other", 9}, {"pillar", 10}, {"post", 11}, {"small quadripod", 12}, {"tower", 13}, {"tripod", 14}, {"unknown", 15}};
    return lookUp(text, list, Match::anyCase);
}

// Codes 1 to 4, and any letter case is taken.
int32_t KVR_LandXML::markTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"standard", 1}, {"wall", 2}, {"proximity", 3}, {"nondestructive", 4}};
    return lookUp(text, list, Match::anyCase);
}

// Only "ccw", in any case, gives 1; "cw" and every unlisted text give 0.
int32_t KVR_LandXML::rotationValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"cw", 0}, {"ccw", 1}};
    return lookUp(text, list, Match::anyCase);
}

// anyCase lets "daylight" match "dayLight" for 2; a miss gives 0, the code of inner.
int32_t KVR_LandXML::boundaryTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"inner", 0}, {"outer", 1}, {"dayLight", 2}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the code of determinebyfeature.
int32_t KVR_LandXML::dtmAttributeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"determinebyfeature", 0}, {"donotinclude", 1}, {"spot", 2}, {"spotandbreak", 3}, {"void", 4}, {"drapevoid", 5}, {"breakvoid", 6}, {"island", 7}, {"boundary", 8}, {"contour", 9}, {"feature", 10}, {"ground", 11}, {"xsection", 12}, {"user", 13}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "offset elevation".
int32_t KVR_LandXML::distanceTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"offset elevation", 0}, {"slope distance", 1}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "final surface".
int32_t KVR_LandXML::surfaceStageValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"final surface", 0}, {"datum", 1}, {"intermediate", 2}};
    return lookUp(text, list, Match::anyCase);
}

// The hyphens must be present: "true v" misses and gives 0.
int32_t KVR_LandXML::channelShapeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"true-v", 0}, {"rounded-v", 1}, {"rounded-trapezoidal", 2}, {"flat-trapezoidal", 3}};
    return lookUp(text, list, Match::anyCase);
}

// Only the plural "squaremiles" gives 3.
int32_t KVR_LandXML::imperialAreaUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"acre", 0}, {"squarefoot", 1}, {"squareinch", 2}, {"squaremiles", 3}};
    return lookUp(text, list, Match::anyCase);
}

// Exact case and spacing are needed: "US gallonPerDay" gives 0, and "us gallonperday" also gives
// 0, as a miss.
int32_t KVR_LandXML::imperialFlowUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"US gallonPerDay", 0}, {"IMP gallonPerDay", 1}, {"cubicFeetDay", 2}, {"US gallonPerMinute", 3}, {"IMP gallonPerMinute", 4}, {"acreFeetDay", 5}, {"cubicFeetSecond", 6}};
    return lookUp(text, list, Match::exact);
}

// Any case is taken, so "Foot" gives 0.
int32_t KVR_LandXML::imperialLinearUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"foot", 0}, {"ussurveyfoot", 1}, {"inch", 2}, {"mile", 3}};
    return lookUp(text, list, Match::anyCase);
}

// "inchhg" and "inhg" get different codes.
int32_t KVR_LandXML::imperialPressureUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"inchhg", 0}, {"inhg", 1}};
    return lookUp(text, list, Match::anyCase);
}

// List order differs from code order, but the texts are unique, so only the codes matter: "Kelvin"
// gives 1.
int32_t KVR_LandXML::temperatureUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"fahrenheit", 2}, {"kelvin", 1}, {"celsius", 0}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "feetpersecond".
int32_t KVR_LandXML::imperialVelocityUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"feetpersecond", 0}, {"milesperhour", 1}};
    return lookUp(text, list, Match::anyCase);
}

// Exact case: "cubicfeet" misses and gives 0, the code of "US gallon".
int32_t KVR_LandXML::imperialVolumeUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"US gallon", 0}, {"IMP gallon", 1}, {"cubicInch", 2}, {"cubicFeet", 3}, {"cubicYard", 4}, {"acreFeet", 5}};
    return lookUp(text, list, Match::exact);
}

// "IN" and "Out" are taken in any case.
int32_t KVR_LandXML::inOutValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"in", 0}, {"out", 1}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "existing".
int32_t KVR_LandXML::constructionStatusValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"existing", 0}, {"improvement", 1}, {"new", 2}};
    return lookUp(text, list, Match::anyCase);
}

// Codes 0 to 3 in list order.
int32_t KVR_LandXML::transitionTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"straight line", 0}, {"partial tangent", 1}, {"symmetrical reverse curve", 2}, {"asymmetrical reverse curve", 3}};
    return lookUp(text, list, Match::anyCase);
}

// Exact case: "squaremeter" misses and gives 0, the hectare code.
int32_t KVR_LandXML::metricAreaUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"hectare", 0}, {"squareMeter", 1}, {"squareMillimeter", 2}, {"squareCentimeter", 3}};
    return lookUp(text, list, Match::exact);
}

// Exact case: "Meter" misses and gives 0, the same as millimeter.
int32_t KVR_LandXML::metricLinearUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"millimeter", 0}, {"centimeter", 1}, {"meter", 2}, {"kilometer", 3}};
    return lookUp(text, list, Match::exact);
}

// Exact case is needed for all three texts.
int32_t KVR_LandXML::metricFlowUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"cubicMeterSecond", 0}, {"literPerSecond", 1}, {"literPerMinute", 2}};
    return lookUp(text, list, Match::exact);
}

// Only the upper-case "HPA" matches; "hPa" misses, and the miss still gives 0.
int32_t KVR_LandXML::metricPressureUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"HPA", 0}, {"milliBars", 1}, {"mmHG", 2}, {"millimeterHG", 3}};
    return lookUp(text, list, Match::exact);
}

// Exact case: "MetersPerSecond" misses.
int32_t KVR_LandXML::metricVelocityUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"metersPerSecond", 0}, {"kilometersPerHour", 1}};
    return lookUp(text, list, Match::exact);
}

// Exact case: "Liter" misses and gives 0, the cubicMeter code.
int32_t KVR_LandXML::metricVolumeUnitValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"cubicMeter", 0}, {"liter", 1}, {"hectareMeter", 2}};
    return lookUp(text, list, Match::exact);
}

// Exact case: "Benchmark" misses, and the miss gives 0, the same as "benchmark".
int32_t KVR_LandXML::controlClassValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"benchmark", 0}, {"central", 1}, {"reference", 2}, {"rural", 3}, {"standard traverse", 4}, {"urban standard traverse", 5}};
    return lookUp(text, list, Match::exact);
}

// A miss gives 0, the same as "standard".
int32_t KVR_LandXML::parcelClassValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"standard", 0}, {"volumetric", 1}, {"stratum", 2}, {"restricted", 3}, {"other", 4}};
    return lookUp(text, list, Match::anyCase);
}

// Codes 0 to 7 follow list order.
int32_t KVR_LandXML::parcelStateValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"affected", 0}, {"created", 1}, {"encroached", 2}, {"extinguished", 3}, {"referenced", 4}, {"proposed", 5}, {"existing", 6}, {"adjoining", 7}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "high type".
int32_t KVR_LandXML::pavementTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"high type", 0}, {"intermediate type", 1}, {"low type", 2}};
    return lookUp(text, list, Match::anyCase);
}

// The texts must match in full, spelling included, and any letter case is taken.
int32_t KVR_LandXML::observationPurposeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"normal", 0}, {"check", 1}, {"backsight", 2}, {"foresight", 3}, {"traverse", 4}, {"sideshot", 5}, {"resection", 6}, {"levelloop", 7}, {"digitallevel", 8}, {"remoteelevation", 9}, {"recipricalobservation", 10}, {"topo", 11}, {"cutsheets", 12}, {"asbuilt", 13}};
    return lookUp(text, list, Match::anyCase);
}

// "recreation cultural" needs its space.
int32_t KVR_LandXML::signTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"regulatory", 0}, {"guide", 1}, {"warning", 2}, {"specificservice", 3}, {"tourist", 4}, {"recreation cultural", 5}, {"emergencymanagement", 6}};
    return lookUp(text, list, Match::anyCase);
}

// Codes 0 to 2 follow list order.
int32_t KVR_LandXML::terrainTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"flat", 0}, {"rolling", 1}, {"mountainous", 2}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "usable".
int32_t KVR_LandXML::usableGradedValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"usable", 0}, {"graded", 1}};
    return lookUp(text, list, Match::anyCase);
}

// These codes equal those of the same texts in surfaceMaterialValue: turf 7, gravel 8, paved 9,
// composite 12. A miss gives 0.
int32_t KVR_LandXML::surfaceMaterialSubsetValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"turf", 7}, {"gravel", 8}, {"paved", 9}, {"composite", 12}};
    return lookUp(text, list, Match::anyCase);
}

// Codes start at 1, so 0 marks a miss.
int32_t KVR_LandXML::rightLeftValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"right", 1}, {"left", 2}};
    return lookUp(text, list, Match::anyCase);
}

// Exact case: "clothoid" gives 2, but "Clothoid" misses and gives 0, the biquadratic code, which
// the spiral reader stores as spiType.
int32_t KVR_LandXML::spiralTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"biquadratic", 0}, {"bloss", 1}, {"clothoid", 2}, {"cosine", 3}, {"cubic", 4}, {"sinusoid", 5}, {"revBiquadratic", 6}, {"revBloss", 7}, {"revCosine", 8}, {"revSinusoid", 9}, {"sineHalfWave", 10}, {"biquadraticParabola", 11}, {"cubicParabola", 12}, {"japaneseCubic", 13}, {"radioid", 14}, {"weinerBogen", 15}};
    return lookUp(text, list, Match::exact);
}

// A miss gives 0, the same as "increasing".
int32_t KVR_LandXML::increasingDecreasingValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"increasing", 0}, {"decreasing", 1}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "outer".
int32_t KVR_LandXML::areaBoundaryTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"outer", 0}, {"void", 1}, {"island", 2}};
    return lookUp(text, list, Match::anyCase);
}

// "TIN" gives 0, as does any miss.
int32_t KVR_LandXML::surfaceKindValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"tin", 0}, {"grid", 1}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "grid".
int32_t KVR_LandXML::gridCompositeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"grid", 0}, {"composite", 1}};
    return lookUp(text, list, Match::anyCase);
}

// anyCase lets "staked out" match "staked Out" for 2, and "control point" gives 6.
int32_t KVR_LandXML::roleValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"measured", 0}, {"to stake out", 1}, {"staked Out", 2}, {"calculated", 3}, {"assistance Point", 4}, {"user entered point", 5}, {"Control Point", 6}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "compiled".
int32_t KVR_LandXML::dataSourceValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"compiled", 0}, {"computed", 1}, {"surveyed", 2}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "monument".
int32_t KVR_LandXML::pointSurveyValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"monument", 0}, {"control", 1}, {"sideshot", 2}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "averageendarea".
int32_t KVR_LandXML::volumeMethodValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"averageendarea", 0}, {"prismoidal", 1}};
    return lookUp(text, list, Match::anyCase);
}

// anyCase lets "road foreslope" give 3; every text must match with its spaces.
int32_t KVR_LandXML::crossSectionSurfaceTypeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"road surface", 0}, {"road subsurface", 1}, {"road shoulder", 2}, {"road foreSlope", 3}, {"road backSlope", 4}, {"road curb gutter", 5}, {"bridge surface", 6}, {"bridge body", 7}, {"sidewalk", 8}, {"ground", 9}, {"ditch", 10}, {"wall", 11}, {"channel", 12}, {"bike facilities", 13}, {"obstruction offset", 14}, {"longitudinal barrier", 15}, {"sound barrier", 16}, {"bridge abutment", 17}, {"vertical pillar", 18}};
    return lookUp(text, list, Match::anyCase);
}

// Both "left edge" and "left edgre" give 1.
int32_t KVR_LandXML::referencePositionValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"center", 0}, {"left edge", 1}, {"left edgre", 1}, {"right edge", 2}};
    return lookUp(text, list, Match::anyCase);
}

// Codes 0 to 14 follow list order, and a miss gives 0.
int32_t KVR_LandXML::surfaceMaterialValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"pavement high type", 0}, {"pavement intermediate type", 1}, {"pavement low type", 2}, {"soil", 3}, {"concrete", 4}, {"stone", 5}, {"riprap", 6}, {"turf", 7}, {"gravel", 8}, {"paved", 9}, {"metal", 10}, {"metal grate", 11}, {"composite", 12}, {"timber", 13}, {"other", 14}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "centerline".
int32_t KVR_LandXML::centerlineZoneValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"centerline", 0}, {"zone", 1}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "dependent".
int32_t KVR_LandXML::dependenceValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"dependent", 0}, {"independent", 1}};
    return lookUp(text, list, Match::anyCase);
}

// anyCase lets "finalsurface" give 0.
int32_t KVR_LandXML::finalSurfaceSubgradeValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"finalSurface", 0}, {"subgrade", 1}};
    return lookUp(text, list, Match::anyCase);
}

// A miss gives 0, the same as "parallel".
int32_t KVR_LandXML::parallelLinearValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"parallel", 0}, {"linear", 1}};
    return lookUp(text, list, Match::anyCase);
}

// "vertical distance" needs its space.
int32_t KVR_LandXML::slopeOrDistanceValue(std::string_view text) {
    static constexpr ValueEntry list[] = {{"slope", 0}, {"vertical distance", 1}};
    return lookUp(text, list, Match::anyCase);
}

// Not a list: "arc" in any case gives 1, and every other text, empty included, gives 2, so this
// never returns 0.
int32_t KVR_LandXML::curveTypeValue(std::string_view text) { return sameIgnoringCase(text, "arc") ? 1 : 2; }

void KVR_LandXML::flattenPointLabels(const kvr::PagedArray<DirectXHelper::ModelPointRecord>& points,
                                     const kvr::PagedArray<std::string>& texts, std::vector<std::string>& labels,
                                     std::vector<std::string>& notes, int32_t n) {
    // Both vectors get n + 1 entries, indices 0 to n. A negative n gives one empty entry each, and
    // the loop does not run.
    labels.assign(size_t(std::max(n, 0)) + 1, std::string());
    notes.assign(size_t(std::max(n, 0)) + 1, std::string());
    for (int32_t j = 0; j <= n; ++j) {
        // Entries at or past an array's capacity stay empty: n = 3 with capacity 2 fills labels 0
        // and 1 and leaves 2 and 3 empty.
        if (j < points.capacity()) labels[size_t(j)] = points[j].PtNo.str();
        // Notes are trimmed, while labels are taken from PtNo.str() as they come.
        if (j < texts.capacity()) notes[size_t(j)] = kvr::rt::Trim(texts[j]);
    }
}
