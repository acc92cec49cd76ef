// The value lists: every text of every list gives its code; lists that ignore
// letter case match any mix of capitals, the others only the text as
// written; nothing is trimmed; no match gives 0 (curve types: 2).
#include <cctype>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "KVR_LandXML.h"
#include "TestSupport.h"

namespace {

// One row per parameterised run: the list function under test, whether it ignores letter case, and
// its texts paired with the codes it should give.
struct ValueListCase {
    const char* name;
    // The function under test: it takes a text and gives that list's code for it.
    int32_t (*list)(std::string_view);
    // Chooses how firstCode compares texts: upper-cased on both sides when true, exactly as
    // written when false.
    bool anyCase;
    // Order matters, because firstCode stops at the first entry that matches.
    std::vector<std::pair<std::string, int32_t>> entries;
};
// Google Test calls this to print a parameter, so a failing run shows the list's name rather than
// the bytes of the struct.
void PrintTo(const ValueListCase& c, std::ostream* os) { *os << c.name; }

// Takes its argument by value and upper-cases the copy, so a caller can pass a temporary or keep
// its own string unchanged.
std::string upper(std::string s) {
    // The cast to unsigned char keeps bytes above 127 inside the range std::toupper accepts.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Each list with its texts and codes in the order they are tried.
const std::vector<ValueListCase> lists = {
    {"pointGeometryValue", KVR_LandXML::pointGeometryValue, false, {{"Point", 1}, {"Curve", 2}}},
    {"sideValue", KVR_LandXML::sideValue, true, {{"right", 1}, {"left", 2}, {"both", 3}}},
    {"stateValue", KVR_LandXML::stateValue, true, {{"abandoned", 1}, {"destroyed", 2}, {"existing", 3}, {"proposed", 4}}},
    {"networkTypeValue", KVR_LandXML::networkTypeValue, true, {{"sanitary", 1}, {"storm", 2}, {"water", 3}, {"other", 4}}},
    {"angularUnitValue", KVR_LandXML::angularUnitValue, true, {{"radians", 1}, {"grads", 2}, {"decimal degrees", 3}, {"dd.mm.ss", 4}}},
    {"markProtectionValue", KVR_LandXML::markProtectionValue, true, {{"cover", 1}, {"cover and box", 2}, {"fence enclosure", 3}, {"marker post", 4}, {"no protection", 5}, {"other", 6}, {"quadripod", 7}, {"unknown", 8}}},
    {"beaconTypeValue", KVR_LandXML::beaconTypeValue, true, {{"cairn", 1}, {"chimney", 2}, {"large quadripod", 3}, {"lighthouse", 4}, {"marine beacon", 5}, {"mast", 6}, {"mast with targets", 7}, {"no beacon", 8}, {"other", 9}, {"pillar", 10}, {"post", 11}, {"small quadripod", 12}, {"tower", 13}, {"tripod", 14}, {"unknown", 15}}},
    {"markTypeValue", KVR_LandXML::markTypeValue, true, {{"standard", 1}, {"wall", 2}, {"proximity", 3}, {"nondestructive", 4}}},
    {"rotationValue", KVR_LandXML::rotationValue, true, {{"cw", 0}, {"ccw", 1}}},
    {"boundaryTypeValue", KVR_LandXML::boundaryTypeValue, true, {{"inner", 0}, {"outer", 1}, {"dayLight", 2}}},
    {"dtmAttributeValue", KVR_LandXML::dtmAttributeValue, true, {{"determinebyfeature", 0}, {"donotinclude", 1}, {"spot", 2}, {"spotandbreak", 3}, {"void", 4}, {"drapevoid", 5}, {"breakvoid", 6}, {"island", 7}, {"boundary", 8}, {"contour", 9}, {"feature", 10}, {"ground", 11}, {"xsection", 12}, {"user", 13}}},
    {"distanceTypeValue", KVR_LandXML::distanceTypeValue, true, {{"offset elevation", 0}, {"slope distance", 1}}},
    {"surfaceStageValue", KVR_LandXML::surfaceStageValue, true, {{"final surface", 0}, {"datum", 1}, {"intermediate", 2}}},
    {"channelShapeValue", KVR_LandXML::channelShapeValue, true, {{"true-v", 0}, {"rounded-v", 1}, {"rounded-trapezoidal", 2}, {"flat-trapezoidal", 3}}},
    {"imperialAreaUnitValue", KVR_LandXML::imperialAreaUnitValue, true, {{"acre", 0}, {"squarefoot", 1}, {"squareinch", 2}, {"squaremiles", 3}}},
    {"imperialFlowUnitValue", KVR_LandXML::imperialFlowUnitValue, false, {{"US gallonPerDay", 0}, {"IMP gallonPerDay", 1}, {"cubicFeetDay", 2}, {"US gallonPerMinute", 3}, {"IMP gallonPerMinute", 4}, {"acreFeetDay", 5}, {"cubicFeetSecond", 6}}},
    {"imperialLinearUnitValue", KVR_LandXML::imperialLinearUnitValue, true, {{"foot", 0}, {"ussurveyfoot", 1}, {"inch", 2}, {"mile", 3}}},
    {"imperialPressureUnitValue", KVR_LandXML::imperialPressureUnitValue, true, {{"inchhg", 0}, {"inhg", 1}}},
    {"temperatureUnitValue", KVR_LandXML::temperatureUnitValue, true, {{"fahrenheit", 2}, {"kelvin", 1}, {"celsius", 0}}},
    {"imperialVelocityUnitValue", KVR_LandXML::imperialVelocityUnitValue, true, {{"feetpersecond", 0}, {"milesperhour", 1}}},
    {"imperialVolumeUnitValue", KVR_LandXML::imperialVolumeUnitValue, false, {{"US gallon", 0}, {"IMP gallon", 1}, {"cubicInch", 2}, {"cubicFeet", 3}, {"cubicYard", 4}, {"acreFeet", 5}}},
    {"inOutValue", KVR_LandXML::inOutValue, true, {{"in", 0}, {"out", 1}}},
    {"constructionStatusValue", KVR_LandXML::constructionStatusValue, true, {{"existing", 0}, {"improvement", 1}, {"new", 2}}},
    {"transitionTypeValue", KVR_LandXML::transitionTypeValue, true, {{"straight line", 0}, {"partial tangent", 1}, {"symmetrical reverse curve", 2}, {"asymmetrical reverse curve", 3}}},
    {"metricAreaUnitValue", KVR_LandXML::metricAreaUnitValue, false, {{"hectare", 0}, {"squareMeter", 1}, {"squareMillimeter", 2}, {"squareCentimeter", 3}}},
    {"metricLinearUnitValue", KVR_LandXML::metricLinearUnitValue, false, {{"millimeter", 0}, {"centimeter", 1}, {"meter", 2}, {"kilometer", 3}}},
    {"metricFlowUnitValue", KVR_LandXML::metricFlowUnitValue, false, {{"cubicMeterSecond", 0}, {"literPerSecond", 1}, {"literPerMinute", 2}}},
    {"metricPressureUnitValue", KVR_LandXML::metricPressureUnitValue, false, {{"HPA", 0}, {"milliBars", 1}, {"mmHG", 2}, {"millimeterHG", 3}}},
    {"metricVelocityUnitValue", KVR_LandXML::metricVelocityUnitValue, false, {{"metersPerSecond", 0}, {"kilometersPerHour", 1}}},
    {"metricVolumeUnitValue", KVR_LandXML::metricVolumeUnitValue, false, {{"cubicMeter", 0}, {"liter", 1}, {"hectareMeter", 2}}},
    {"controlClassValue", KVR_LandXML::controlClassValue, false, {{"benchmark", 0}, {"central", 1}, {"reference", 2}, {"rural", 3}, {"standard traverse", 4}, {"urban standard traverse", 5}}},
    {"parcelClassValue", KVR_LandXML::parcelClassValue, true, {{"standard", 0}, {"volumetric", 1}, {"stratum", 2}, {"restricted", 3}, {"other", 4}}},
    {"parcelStateValue", KVR_LandXML::parcelStateValue, true, {{"affected", 0}, {"created", 1}, {"encroached", 2}, {"extinguished", 3}, {"referenced", 4}, {"proposed", 5}, {"existing", 6}, {"adjoining", 7}}},
    {"pavementTypeValue", KVR_LandXML::pavementTypeValue, true, {{"high type", 0}, {"intermediate type", 1}, {"low type", 2}}},
    {"observationPurposeValue", KVR_LandXML::observationPurposeValue, true, {{"normal", 0}, {"check", 1}, {"backsight", 2}, {"foresight", 3}, {"traverse", 4}, {"sideshot", 5}, {"resection", 6}, {"levelloop", 7}, {"digitallevel", 8}, {"remoteelevation", 9}, {"recipricalobservation", 10}, {"topo", 11}, {"cutsheets", 12}, {"asbuilt", 13}}},
    {"signTypeValue", KVR_LandXML::signTypeValue, true, {{"regulatory", 0}, {"guide", 1}, {"warning", 2}, {"specificservice", 3}, {"tourist", 4}, {"recreation cultural", 5}, {"emergencymanagement", 6}}},
    {"terrainTypeValue", KVR_LandXML::terrainTypeValue, true, {{"flat", 0}, {"rolling", 1}, {"mountainous", 2}}},
    {"usableGradedValue", KVR_LandXML::usableGradedValue, true, {{"usable", 0}, {"graded", 1}}},
    {"surfaceMaterialSubsetValue", KVR_LandXML::surfaceMaterialSubsetValue, true, {{"turf", 7}, {"gravel", 8}, {"paved", 9}, {"composite", 12}}},
    {"rightLeftValue", KVR_LandXML::rightLeftValue, true, {{"right", 1}, {"left", 2}}},
    {"spiralTypeValue", KVR_LandXML::spiralTypeValue, false, {{"biquadratic", 0}, {"bloss", 1}, {"clothoid", 2}, {"cosine", 3}, {"cubic", 4}, {"sinusoid", 5}, {"revBiquadratic", 6}, {"revBloss", 7}, {"revCosine", 8}, {"revSinusoid", 9}, {"sineHalfWave", 10}, {"biquadraticParabola", 11}, {"cubicParabola", 12}, {"japaneseCubic", 13}, {"radioid", 14}, {"weinerBogen", 15}}},
    {"increasingDecreasingValue", KVR_LandXML::increasingDecreasingValue, true, {{"increasing", 0}, {"decreasing", 1}}},
    {"areaBoundaryTypeValue", KVR_LandXML::areaBoundaryTypeValue, true, {{"outer", 0}, {"void", 1}, {"island", 2}}},
    {"surfaceKindValue", KVR_LandXML::surfaceKindValue, true, {{"tin", 0}, {"grid", 1}}},
    {"gridCompositeValue", KVR_LandXML::gridCompositeValue, true, {{"grid", 0}, {"composite", 1}}},
    {"roleValue", KVR_LandXML::roleValue, true, {{"measured", 0}, {"to stake out", 1}, {"staked Out", 2}, {"calculated", 3}, {"assistance Point", 4}, {"user entered point", 5}, {"Control Point", 6}}},
    {"dataSourceValue", KVR_LandXML::dataSourceValue, true, {{"compiled", 0}, {"computed", 1}, {"surveyed", 2}}},
    {"pointSurveyValue", KVR_LandXML::pointSurveyValue, true, {{"monument", 0}, {"control", 1}, {"sideshot", 2}}},
    {"volumeMethodValue", KVR_LandXML::volumeMethodValue, true, {{"averageendarea", 0}, {"prismoidal", 1}}},
    {"crossSectionSurfaceTypeValue", KVR_LandXML::crossSectionSurfaceTypeValue, true, {{"road surface", 0}, {"road subsurface", 1}, {"road shoulder", 2}, {"road foreSlope", 3}, {"road backSlope", 4}, {"road curb gutter", 5}, {"bridge surface", 6}, {"bridge body", 7}, {"sidewalk", 8}, {"ground", 9}, {"ditch", 10}, {"wall", 11}, {"channel", 12}, {"bike facilities", 13}, {"obstruction offset", 14}, {"longitudinal barrier", 15}, {"sound barrier", 16}, {"bridge abutment", 17}, {"vertical pillar", 18}}},
    {"referencePositionValue", KVR_LandXML::referencePositionValue, true, {{"center", 0}, {"left edgre", 1}, {"right edge", 2}}},
    {"surfaceMaterialValue", KVR_LandXML::surfaceMaterialValue, true, {{"pavement high type", 0}, {"pavement intermediate type", 1}, {"pavement low type", 2}, {"soil", 3}, {"concrete", 4}, {"stone", 5}, {"riprap", 6}, {"turf", 7}, {"gravel", 8}, {"paved", 9}, {"metal", 10}, {"metal grate", 11}, {"composite", 12}, {"timber", 13}, {"other", 14}}},
    {"centerlineZoneValue", KVR_LandXML::centerlineZoneValue, true, {{"centerline", 0}, {"zone", 1}}},
    {"dependenceValue", KVR_LandXML::dependenceValue, true, {{"dependent", 0}, {"independent", 1}}},
    {"finalSurfaceSubgradeValue", KVR_LandXML::finalSurfaceSubgradeValue, true, {{"finalSurface", 0}, {"subgrade", 1}}},
    {"parallelLinearValue", KVR_LandXML::parallelLinearValue, true, {{"parallel", 0}, {"linear", 1}}},
    {"slopeOrDistanceValue", KVR_LandXML::slopeOrDistanceValue, true, {{"slope", 0}, {"vertical distance", 1}}},};

// The fixture adds nothing. It exists so that TEST_P and INSTANTIATE_TEST_SUITE_P can run the test
// once for each ValueListCase.
class ValueList : public testing::TestWithParam<ValueListCase> {};

// For every entry the list is probed four ways: as written, upper-cased, with a leading blank and
// with a trailing blank.
TEST_P(ValueList, GivesEachTextItsCode) {
    const ValueListCase& c = GetParam();
    // The first entry with a text wins when a text comes twice.
    const auto firstCode = [&c](const std::string& text) {
        // The expected code comes from the table itself, using the same comparison the list is
        // said to use.
        for (const auto& [t, code] : c.entries)
            if (c.anyCase ? upper(t) == upper(text) : t == text) return code;
        // The int32_t cast makes both returns deduce the same type as code, so the lambda compiles
        // with one return type.
        return int32_t(0);
    };
    for (const auto& [text, code] : c.entries) {
        // The expected value is firstCode(text), not the entry's own code, so a text listed twice
        // is expected to give the earlier code.
        EXPECT_EQ(c.list(text), firstCode(text)) << text;
        // For a list that keeps case, the upper-cased text usually matches nothing. For example,
        // upper("Point") is "POINT", which is not in pointGeometryValue's table, so the expected
        // code is 0. For sideValue, "RIGHT" matches "right" and gives 1.
        EXPECT_EQ(c.list(upper(text)), firstCode(upper(text))) << upper(text);
        // Even lists that ignore case must not match once a blank is added, because the lists do
        // no trimming.
        EXPECT_EQ(c.list(" " + text), 0) << "leading blank: " << text;
        EXPECT_EQ(c.list(text + " "), 0) << "trailing blank: " << text;
    }
    // A text that is in no table must give 0 for every list here.
    EXPECT_EQ(c.list("not listed"), 0);
    // The empty text also gives 0 for every list in the table. curveTypeValue, which falls back to
    // 2, is left out of the table and checked below instead.
    EXPECT_EQ(c.list(""), 0);
}

// The name generator turns each case's name into the test's suffix, e.g.
// EveryList/ValueList.GivesEachTextItsCode/sideValue. The names are distinct, valid identifiers,
// so Google Test accepts them.
INSTANTIATE_TEST_SUITE_P(EveryList, ValueList, testing::ValuesIn(lists),
                         [](const auto& info) { return std::string(info.param.name); });

// Single probes that the table-driven test cannot express: mixed capitals, spellings missing from
// a table, and the curve-type list.
TEST(ValueLists, MatchCaseAsEachListSays) {
    // Each row names the function, the text passed to it and the code it must give.
    const struct {
        int32_t (*list)(std::string_view);
        const char* text;
        int32_t code;
    } rows[] = {
        {KVR_LandXML::stateValue, "Proposed", 4},
        {KVR_LandXML::pointGeometryValue, "point", 0},
        {KVR_LandXML::roleValue, "control point", 6},
        {KVR_LandXML::roleValue, "CONTROL POINT", 6},
        {KVR_LandXML::roleValue, "staked out", 2},
        {KVR_LandXML::temperatureUnitValue, "kelvin", 1},
        {KVR_LandXML::temperatureUnitValue, "fahrenheit", 2},
        {KVR_LandXML::surfaceMaterialSubsetValue, "paved", 9},
        {KVR_LandXML::spiralTypeValue, "Clothoid", 0},
        {KVR_LandXML::spiralTypeValue, "clothoid", 2},
        {KVR_LandXML::curveTypeValue, "ARC", 1},
        {KVR_LandXML::curveTypeValue, "chord", 2},
        {KVR_LandXML::curveTypeValue, "", 2},
        {KVR_LandXML::referencePositionValue, "left edge", 1},
        {KVR_LandXML::referencePositionValue, "Left Edge", 1},
        {KVR_LandXML::referencePositionValue, "left edgre", 1},
        {KVR_LandXML::referencePositionValue, "right edge", 2},
    };
    // The row's text is streamed after each check, so a failure shows which probe went wrong.
    for (const auto& r : rows) EXPECT_EQ(r.list(r.text), r.code) << r.text;
}

// flattenPointLabels copies paged point labels and notes into flat vectors up to an end index, and
// fills slots with no data with empty strings.
TEST(FlattenPointLabels, CopiesLabelsAndTrimmedTextsAndLeavesTheRestEmpty) {
    kvr::PagedArray<DirectXHelper::ModelPointRecord> points;  // one page: 0 to 99
    // Notes are kept in a separate paged array, indexed in step with the points.
    kvr::PagedArray<std::string> texts;
    // Only slots 7 and 99 are given data. Every other slot, including those past the first page,
    // should come out empty.
    points[7].PtNo = "P7";
    points[99].PtNo = "P99";
    // Spaces on both sides, two before and one after, should both be removed.
    texts[7] = "  word ";
    // The tabs are here to show which characters the trimming leaves alone.
    texts[99] = "\tkept\t";
    // labels starts with a stale entry and notes starts empty. The call must overwrite the first
    // and fill the second.
    std::vector<std::string> labels{"old"}, notes;
    // The last argument is the highest index copied, so indices 0 through 150 are produced.
    KVR_LandXML::flattenPointLabels(points, texts, labels, notes, 150);
    // 151 entries, not 150: index 150 itself is included.
    ASSERT_EQ(labels.size(), 151u);
    ASSERT_EQ(notes.size(), 151u);
    // The stale "old" entry is replaced by the empty label of point 0, which has no data.
    EXPECT_EQ(labels[0], "");
    EXPECT_EQ(labels[7], "P7");
    // "  word " loses its two leading spaces and one trailing space.
    EXPECT_EQ(notes[7], "word");
    // Slot 99 is the last slot of the page the points live on, so it is still copied.
    EXPECT_EQ(labels[99], "P99");
    EXPECT_EQ(notes[99], "\tkept\t");  // only spaces are trimmed
    // Index 150 lies beyond any page that was written, yet it is still present and empty.
    EXPECT_EQ(labels[150], "");
    // Slot 120 checks the notes past the written page as well.
    EXPECT_EQ(notes[120], "");
}

}  // namespace
