// The event and details texts of the history list: the sentences of the
// editing kinds, the nine-field rule, gradient names and bearings, numbers
// with "." whatever the locale, and details that are odd or huge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EventDetailsText.h"
#include "HistoryBytes.h"
#include "JobSettings.h"
#include "RtError.h"
#include "TestSupport.h"

using namespace Lib_History;
using historytest::event;

namespace {

// One row of the table: the event's group and type, its raw details, and the two expected texts.
// An empty eventText only requires the event text not to be empty.
struct Case {
    int group, type;
    std::string details, eventText, detailsText;
};

// acos(0) is pi/2, a right angle in radians, from which the 90 and 12.5 degree bearings below are
// built.
const double HalfPi = std::acos(0.0);

}  // namespace

TEST(EventDetailsText, TheSentencesOfEachKindFollowTheirFields) {
    // Bearings in these cases print in radians with seven decimals, so 1.5707963267949 shows as
    // 1.5707963.
    kvr::BearingFormat = 1;  // radians: "0.0000000"
    const std::vector<Case> cases = {
        // The nine-field rule: exactly eight commas show the last part.
        {14, 0, "a,b,c,d,e,f,g,h,i", "Note", "i"},
        {14, 0, "a,b,c,d,e,f,g,h", "Note", "a,b,c,d,e,f,g,h"},
        {14, 0, "a,b,c,d,e,f,g,h,i,j", "Note", "a,b,c,d,e,f,g,h,i,j"},
        {14, 0, "the survey was checked", "Note", "the survey was checked"},
        {14, 0, ",,,,,,,,", "Note", ""},
        // Drag Point.
        {5, 3, "P12,100,200,50.5,110,205,50.5", "Drag-Point",
         "Drag Point from Original Eastings 100.000 Original Northing 200.000 Original Level 50.500\r\n"
         "Drag Point to New Eastings 110.000 New Northing 205.000 New Level 50.500"},
        {5, 3, "P12,100", "Drag-Point", "Drag Point from Original Eastings 100.000 "},
        {5, 3, "P12", "Drag-Point", ""},
        {5, 3, "P12,,,,110", "Drag-Point", "Drag Point from \r\nDrag Point to New Eastings 110.000 "},
        // Change and Delete take f0 raw, and only for type 4.
        {3, 4, "2.5", "Change-Drawing Units", "Factor 2.5"},
        {3, 2, "2.5", "", ""},
        {4, 4, "10.25", "", "Over 10.25"},
        {4, 1, "10.25", "", ""},
        // Edit type 5: clockwise only above 0.
        {6, 5, "100,200,0,0,0,1", "", ""},
        {6, 5, "100,200,1.5707963267949,0,0,-1", "",
         "Rotated 1.5707963 Anti Clockwise Around East 100.000 North 200.000"},
        {6, 5, "100.25,-200,1,0,0,1", "", "Rotated 1.0000000 Clockwise Around East 100.250 North -200.000"},
        {6, 2, "100,200,1,0,0,1", "", ""},
        // Shift: by coordinates, observations, stretch, tilt, transform.
        {19, 2, "1,2,3", "", "Shifted by Eastings 1.000 Northing 2.000 Level 3.000"},
        {19, 2, ",2,", "", "Shifted by Northing 2.000 "},
        {19, 2, "5", "", ""},
        {19, 4, "1.5,,0", "", "Shifted by Target Height 1.500 "},
        {19, 4, "1,2,0.5,0,0,0,-1", "",
         "Shifted by Target Height 1.000 Slope Distance 2.000 Vertical Angle 0.5000000 Vertical Angle Clockwise"},
        {19, 4, "1,2,0.5", "",
         "Shifted by Target Height 1.000 Slope Distance 2.000 Vertical Angle 0.5000000 Vertical Angle Anti Clockwise"},
        {19, 7, "1,2,1.5", "", "Stretch East Origin 1.000 North Origin 2.000 Scalefactor 1.500"},
        {19, 10, "1,2,3,4,0,2", "",
         "Shifted by East Origin 1.000 North Origin 2.000 Gradient N->S 3.000 Gradient E->W 4.000 Gradient Type "
         "mm:Km (x/y) * 1000000"},
        {19, 10, "1,2", "",
         "Shifted by East Origin 1.000 North Origin 2.000 Gradient N->S 0.000 Gradient E->W 0.000 Gradient Type "
         "1:n (x/y)"},
        {19, 11, "0,0,0,0,0,0,0,0,0,0", "", ""},
        {19, 11, "1,1,5,6,7,1,1.5707963267949,1,2.5,1", "",
         "Selected Points Only\r\nShift, X= 5, Y= 6, Z= 7\r\nRotate by 1.5707963\r\nScale by 2.5\r\nTilt\r\n"},
        {19, 11, "0,0,0,0,0,0,0,0,0,0,1,2,3,4,5,6,7,8,9,11,12,13,14,15,16,17,18,19", "",
         "Old 1, X=1, Y=2, Z=3\r\nOld 2, X=4, Y=5, Z=6\r\nOld 3, X=7, Y=8, Z=9\r\n"
         "New 1, X=11, Y=12, Z=13\r\nNew 2, X=14, Y=15, Z=16\r\nNew 3, X=17, Y=18, Z=19\r\n"},
        {19, 5, "1,2,3", "", ""},
        // Outside the groups: the tracking name, the details, or the number.
        {0, 0, "save file", "Save File", "save file"},
        {0, 0, "xyz", "xyz", "xyz"},
        {0, 0, "", "0", ""},
        {30, 0, "", "30", ""},
        // Numbers that do not read are 0, and an overflow too.
        {19, 2, "abc,1E999,-0.0001", "", "Shifted by Eastings 0.000 Northing 0.000 Level 0.000"},
    };
    for (const Case& c : cases) {
        // The trace names each case by group/type and its details, since the rows have no names of
        // their own.
        SCOPED_TRACE(std::to_string(c.group) + "/" + std::to_string(c.type) + " " + c.details);
        std::string ev, det;
        // Each case is a lone event with file and user 0 and a fixed stamp; only the group, type
        // and details vary.
        eventTexts(event(0, 0, c.group, c.type, 46000.0, c.details), ev, det);
        if (!c.eventText.empty()) EXPECT_EQ(ev, c.eventText);
        EXPECT_FALSE(ev.empty());
        EXPECT_EQ(det, c.detailsText);
    }
}

TEST(EventDetailsText, GradientNamesCompareExactlyAndBearingsFollowTheAngleUnit) {
    const std::vector<std::pair<double, std::string>> gradients = {
        {1, "m:Km (x/y * 1000)"}, {2, "mm:Km (x/y) * 1000000"}, {3, "y/x"},     {4, "% (y/x*100)"},
        {0, "1:n (x/y)"},         {7, "1:n (x/y)"},             {1.5, "1:n (x/y)"}, {-1, "1:n (x/y)"}};
    // Only the whole numbers 1 to 4 have their own names; 0, 7, 1.5 and -1 all fall back to the
    // 1:n name.
    for (const auto& [type, name] : gradients) EXPECT_EQ(gradientTypeName(type), name) << type;

    const std::vector<std::tuple<int, double, std::string>> bearings = {
        {0, HalfPi, "090'00'00.0"},
        {0, HalfPi / 90 * 12.5, "012'30'00.0"},
        {1, HalfPi, "1.5707963"},
        {2, HalfPi, "100.00000"},
    };
    for (const auto& [format, radians, text] : bearings) {
        // Format 0 gives degrees, minutes and seconds (90 and 12.5 degrees print as 090'00'00.0
        // and 012'30'00.0), 1 gives radians to seven decimals, and 2 gives grads, where a right
        // angle is 100.
        kvr::BearingFormat = int16_t(format);
        EXPECT_EQ(detailBearing(radians), text) << format;
    }
    const std::vector<std::pair<double, std::string>> numbers = {
        {0, "0.000"}, {-0.0004, "0.000"}, {1234567.8915, "1234567.892"}, {-2.5, "-2.500"}, {0.0005, "0.001"}};
    // Numbers keep three decimals: 1234567.8915 rounds to 1234567.892 and 0.0005 to 0.001, while
    // -0.0004 prints as 0.000 with no minus sign.
    for (const auto& [value, text] : numbers) EXPECT_EQ(detailNumber(value), text) << value;
}

TEST(EventDetailsText, AListPositionOutsideTheListIsTheCallersError) {
    const std::vector<HistoryEvent> list = {event(0, 0, 14, 0, 1, "n")};
    std::string ev = "x", det = "y";
    // Position 1 is past the end of a one-element list. The call raises run-time error 9 and
    // leaves both texts empty instead of as they were.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { EventDetailsText(1, list, ev, det); }), 9);
    EXPECT_TRUE(ev.empty());
    EXPECT_TRUE(det.empty());
    // Position 0 is the list's only event, a note whose details text is the details themselves.
    EventDetailsText(0, list, ev, det);
    EXPECT_EQ(ev, "Note");
    EXPECT_EQ(det, "n");
}

TEST(EventDetailsText, HugeAndCommaOnlyDetailsGiveTheirTextsWithoutTrouble) {
    const std::string huge(100000, 'x');
    const std::string commas(100000, ',');
    std::string ev, det;
    // Every pairing of these groups and types is given a 100000-byte detail with no comma and one
    // made of commas only. Each kind's field splitting therefore meets both one unbroken field and
    // a great many empty ones.
    for (int group : {0, 5, 6, 14, 19})
        for (int type : {0, 3, 4, 5, 10, 11}) {
            eventTexts(event(0, 0, group, type, 1, huge), ev, det);
            EXPECT_FALSE(ev.empty());
            eventTexts(event(0, 0, group, type, 1, commas), ev, det);
            EXPECT_FALSE(ev.empty());
        }
    // A note's details have no commas here, so they come back whole, however long.
    eventTexts(event(0, 0, 14, 0, 1, huge), ev, det);
    EXPECT_EQ(det, huge);
}
