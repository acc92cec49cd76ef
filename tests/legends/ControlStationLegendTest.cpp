// The control-station legend: records read from hand-made "controls.stn" and
// "controls.mor", the three subtypes, the columns by name and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DialogState.h"
#include "LegendTestSupport.h"
#include "RtNumber.h"
#include "ScriptedInteraction.h"

using namespace kvr::legends::test;

namespace {

// A record with its tabs shown as "|".
std::string shown(const std::string& record) {
    // The copy keeps the tab-separated record intact while giving the comparisons a readable "|"
    // form.
    std::string out = record;
    for (char& c : out)
        if (c == '\t') c = '|';
    return out;
}

// count starts at -7 so a test can see when readControlStations leaves it alone. Records sit from
// index 1 up, so stations.at(i) throws if fewer than count + 1 are returned.
std::vector<std::string> records(int32_t& count) {
    std::vector<std::string> stations;
    count = -7;
    KVRLegend::readControlStations(stations, count);
    std::vector<std::string> out;
    for (int32_t i = 1; i <= count; ++i) out.push_back(shown(stations.at(static_cast<size_t>(i))));
    return out;
}

// The second line pads its numbers with blanks. The third quotes a name containing a comma, which
// must stay one field and read "ST,3".
const char* const ThreeStations = "STN1,1000,2000,50.1234\r\nSTN2, 1010.5 ,2005.25,51.125\r\n\"ST,3\",1020,2010,52\r\n";

std::vector<std::string> allRows(const KVRTable& t) {
    std::vector<std::string> rows;
    for (int r = 1; r <= t.rowCount(); ++r) rows.push_back(rowTexts(t, r));
    return rows;
}

}  // namespace

// Each station gets seventeen tab-separated fields. The history line at the same position in
// controls.mor supplies fields 5 to 17; a station with no history line gets the empty tail, with
// "(none)" and 1.000.
TEST(ControlStations, RecordsOfSeventeenFieldsFromBothFiles) {
    LegendFolders folders;
    const std::string none = "|||||||(none)|||1.000|0.000|0.000";  // fields 4 to 16
    struct Case {
        const char* name;
        std::string stn, mor;
        std::vector<std::string> expected;
    };
    // History lines pair with stations by order, not by name. The code "T" gives Trig and "S"
    // gives Spirit; "t" and "X" give nothing. Dates such as "12JAN2022" and "2021-03-05" show as
    // dd/mm/yyyy, and "hello" shows blank. The field after the two numbers shows 0 or a missing
    // value as 1.000. With an empty related string, those two numbers stay blank, as for A's "9,9"
    // and for "3,5".
    const std::vector<Case> cases = {
        {"one history line for three stations", ThreeStations,
         "T,Corner pin,STN0,STN2,05/03/2021,12JAN2022,JB,Road A,12.3456,7,0,1.5,-2\r\n",
         {"STN1|1000.000|2000.000|50.123|Corner pin|Trig|STN0|STN2|05/03/2021|12/01/2022|JB|Road A|12.346|7.000|"
          "1.000|1.500|-2.000",
          "STN2|1010.500|2005.250|51.125|" + none, "ST,3|1020.000|2010.000|52.000|" + none}},
        {"codes compared exactly, dates in any recognised form",
         "A,1,2,3\r\nB,1,2,3\r\nC,1,2,3\r\n",
         "t,,,,2021-03-05,5 Mar 2021,,,9,9,2.5\r\nS,d,,,hello,,,R,,x1\r\nX\r\n",
         {"A|1.000|2.000|3.000|||||05/03/2021|05/03/2021||(none)|||2.500|0.000|0.000",
          "B|1.000|2.000|3.000|d|Spirit||||||R|0.000|0.000|1.000|0.000|0.000",
          "C|1.000|2.000|3.000||||||||(none)|||1.000|0.000|0.000"}},
        // A short line never takes the values of the line before.
        {"short lines leave their missing fields empty", "LONG,1,2,3\r\nSHORT\r\n",
         "T,desc,a,b,01/01/2020,02/01/2020,me,S1,1,2,3,4,5\r\nS\r\n",
         {"LONG|1.000|2.000|3.000|desc|Trig|a|b|01/01/2020|02/01/2020|me|S1|1.000|2.000|3.000|4.000|5.000",
          "SHORT|0.000|0.000|0.000||Spirit||||||(none)|||1.000|0.000|0.000"}},
        {"letters and quotes in number fields", "Q,\"12,5\",abc,7x\r\n", ",,,,,,,,\"3,5\",\r\n",
         {"Q|12.000|0.000|7.000||||||||(none)|||1.000|0.000|0.000"}},
        {"no history file", "A,1,2,3\r\n", "", {"A|1.000|2.000|3.000|" + none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the history first stops one case's controls.mor from leaking into the next,
        // such as the "no history file" case.
        std::filesystem::remove(folders.job / "controls.mor");
        folders.jobFile("controls.stn", c.stn);
        // An empty history text means no file at all, not an empty one.
        if (!c.mor.empty()) folders.jobFile("controls.mor", c.mor);
        int32_t count = 0;
        EXPECT_EQ(records(count), c.expected);
        EXPECT_EQ(count, int32_t(c.expected.size()));
    }
    // Neither file: the count is left as it was; only the history: no stations.
    std::filesystem::remove(folders.job / "controls.stn");
    std::filesystem::remove(folders.job / "controls.mor");
    int32_t count = 0;
    // With neither file, readControlStations returns before touching count, so it stays at -7.
    EXPECT_TRUE(records(count).empty());
    EXPECT_EQ(count, -7);
    folders.jobFile("controls.mor", "T\r\n");
    // A history with no stations file yields zero records and sets count to 0.
    EXPECT_TRUE(records(count).empty());
    EXPECT_EQ(count, 0);
    // Reading normal or missing files leaves the busy cursor off and shows no message box.
    EXPECT_FALSE(kvr::test::ui().hourglass());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(ControlStations, NumbersShowAsTheirLeadingNumberToThreeDecimals) {
    LegendFolders folders;
    // Texts of every shape a number field takes, against the platform's own
    // "0.000" form of the field's leading number.
    std::vector<std::string> texts = {"0", "-0", "-0.000", "007", "0.5", ".5", "-.5", "5.", "-", ".", "12.3456",
                                      "1.0005", "-1.0005", "2.675", "999999999999.999", "9999999999999.5",
                                      "1e3", "1E-2", "&H1F", "12abc", "1 000", "--1", "+3", "0.0004", "-0.0004",
                                      "500123.125", "6000000.5"};
    // A fixed seed for this linear congruential step makes the 300 extra texts the same on every
    // run. Each has an optional minus, up to 13 digits, and a point followed by up to four digits.
    // A point with no digits after it gives texts like "5.".
    uint32_t seed = 7;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string t = (seed >> 20) % 3 == 0 ? "-" : "";
        const int whole = int((seed >> 8) % 14), decimals = int((seed >> 4) % 6);
        for (int k = 0; k < whole; ++k) t += char('0' + (seed >> (k % 24)) % 10);
        if (decimals) t += ".";
        for (int k = 0; k < decimals - 1; ++k) t += char('0' + (seed >> (k + 3)) % 10);
        texts.push_back(t);
    }
    std::string stn;
    // The same text fills all three number fields, so one expected form checks easting, northing
    // and level together.
    for (const std::string& t : texts) stn += "S," + t + "," + t + "," + t + "\r\n";
    folders.jobFile("controls.stn", stn);
    std::vector<std::string> stations;
    int32_t count = 0;
    KVRLegend::readControlStations(stations, count);
    ASSERT_EQ(count, int32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string expected = kvr::rt::formatFixed(kvr::rt::Val(texts[i]), 3);
        // The prefix covers "S|" plus each field and its tab. For "1.000" that is 2 + 3 × 6 = 20
        // characters.
        EXPECT_EQ(shown(stations[i + 1]).substr(0, 2 + 3 * (expected.size() + 1)),
                  "S|" + expected + "|" + expected + "|" + expected + "|")
            << texts[i];
    }
}

TEST(ControlStations, ErrorsNameTheFileBeingReadAndTheAnswerDecides) {
    LegendFolders folders;
    folders.jobFile("controls.stn", "A,1,2,3\r\nB,4,5,6\r\n");
    // A year beyond the calendar: reported while the history is read; Ignore
    // leaves that date empty and goes on.
    folders.jobFile("controls.mor", "T,d,,,01JAN99999,02/01/2020\r\n");
    // The date error raises one box; the queued Ignore answer lets reading go on with that date
    // blank.
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    int32_t count = 0;
    // Only the bad first date is dropped. The second date, 02/01/2020, stays, and station B is
    // read normally.
    EXPECT_EQ(records(count),
              (std::vector<std::string>{"A|1.000|2.000|3.000|d|Trig||||02/01/2020||(none)|||1.000|0.000|0.000",
                                        "B|4.000|5.000|6.000||||||||(none)|||1.000|0.000|0.000"}));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find("Read Control Stations File"), std::string::npos);
    // A history file that cannot be read: the box names it; Cancel leaves.
    kvr::test::ui().reset();
    std::filesystem::remove(folders.job / "controls.mor");
    // A folder under the file's name makes the open fail, so the failure path runs.
    std::filesystem::create_directory(folders.job / "controls.mor");
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    // Cancel ends the read with no records, even though controls.stn itself is fine.
    EXPECT_TRUE(records(count).empty());
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find((folders.job / "controls.mor").string()), std::string::npos);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find("Read Control Stations File"), std::string::npos);
    // The same for the stations file.
    kvr::test::ui().reset();
    std::filesystem::remove(folders.job / "controls.mor");
    std::filesystem::remove(folders.job / "controls.stn");
    // The stations file fails the same way, and its box names that path.
    std::filesystem::create_directory(folders.job / "controls.stn");
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_TRUE(records(count).empty());
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].title.find((folders.job / "controls.stn").string()), std::string::npos);
    EXPECT_FALSE(kvr::test::ui().hourglass());
}

TEST(ControlStations, TheLegendShowsTheSubtypesRowsInTheNamedColumns) {
    WorldPicture w;
    LegendFolders folders;
    folders.jobFile("controls.stn", ThreeStations);
    // This history line pairs with STN1 only, giving Spirit, Road A and 12.346. The other stations
    // show "(none)".
    folders.jobFile("controls.mor", "S,Pin,,,,,,Road A,12.3456\r\n");
    // The trailing comma in the column list makes a sixth column with an empty name. Here it shows
    // the number that follows the related string.
    const std::string header = "Name|Easting|Level|Leveled|Related String|";
    // allowed and the e, n and l values leave index 0 unused, matching the count passed below of
    // size - 1.
    struct Case {
        const char* name;
        int32_t subtype;
        std::vector<std::string> allowed;
        std::vector<double> e, n, l;
        std::vector<std::string> rows;
    };
    // The box runs from 1005,2000 to 1015,2008, and only STN2 at 1010.5,2005.25 lies inside it.
    // For the given list, "near" is 0.0005 from STN2 and shows STN2's own record. "far" is 0.002
    // away and gets a row built from its given name, easting and level, with the other fields
    // blank.
    const std::vector<Case> cases = {
        {"all", 0, {}, {}, {}, {},
         {"STN1|1000.000|50.123|Spirit|Road A|12.346", "STN2|1010.500|51.125||(none)|",
          "ST,3|1020.000|52.000||(none)|"}},
        {"inside the box", 1, {}, {}, {}, {}, {"STN2|1010.500|51.125||(none)|"}},
        // 0.0005 m from STN2 takes its record; 0.002 m away makes one up.
        {"a given list", 2, {"", "near", "far"}, {0, 1010.5005, 1010.502}, {0, 2005.25, 2005.25},
         {0, 51.125, 51.125},
         {"STN2|1010.500|51.125||(none)|", "far|1010.502|51.125|||"}},
        {"a given list of none", 2, {}, {}, {}, {}, {}},
        {"an unknown subtype", 7, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVRLegend legend;
        legend.create_ControlStationLegend(w.pic, 28, 1, 36, 8, "Name,Easting,Level,Leveled,Related String,", c.allowed,
                                           c.e, c.n, c.l, int32_t(c.allowed.empty() ? 0 : c.allowed.size() - 1),
                                           c.subtype, 1005, 2000, 1015, 2008);
        const KVRTable& t = *legend.table();
        std::vector<std::string> expected = {header};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(allRows(t), expected);
        // The header row is counted with the data rows, and all six named columns are present even
        // when no station qualifies.
        EXPECT_EQ(t.rowCount(), int(c.rows.size()) + 1);
        EXPECT_EQ(t.columnCount(), 6);
        EXPECT_DOUBLE_EQ(t.columnWidth(1), 6);
        EXPECT_EQ(legend.LegendType(), 5);
        EXPECT_EQ(legend.CtrlStn_Type(), c.subtype);
        EXPECT_EQ(legend.CtrlStn_MaxY(), 2008);
        legend.removeMe(w.pic);
        EXPECT_TRUE(w.blank());
    }
    // Names are compared untrimmed: " Name" matches nothing. With a chainage
    // word, the empty name matches nothing and the word shows the value.
    kvr::ChainageWord = "Chainage";
    KVRLegend legend;
    legend.create_ControlStationLegend(w.pic, 28, 1, 36, 8, "Name, Name,,Chainage", {}, {}, {}, {}, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(rowTexts(*legend.table(), 2), "STN1|<none>|<none>|12.346");
    EXPECT_EQ(rowTexts(*legend.table(), 1), "Name| Name||Chainage");
}

TEST(ControlStations, WithoutTheStationsFileNothingChanges) {
    WorldPicture w;
    LegendFolders folders;
    folders.jobFile("controls.mor", "T\r\n");
    KVRLegend legend;
    // When controls.stn is missing, nothing is built or drawn, and none of the given values is
    // kept. The box values 1 to 4 are dropped, so CtrlStn_MinX stays 0.
    legend.create_ControlStationLegend(w.pic, 28, 1, 36, 8, "Name", {}, {}, {}, {}, 0, 1, 1, 2, 3, 4);
    EXPECT_EQ(legend.table(), nullptr);
    EXPECT_FALSE(legend.isDrawn());
    EXPECT_EQ(legend.CtrlStn_Header(), "");
    EXPECT_EQ(legend.CtrlStn_Type(), 0);
    EXPECT_EQ(legend.CtrlStn_MinX(), 0);
    EXPECT_TRUE(w.blank());
}
