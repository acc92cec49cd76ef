// Reading design strings from .NST files: sections, fields and counts, rail
// lines and cants, reuse and reload by mode and file time, and every way a
// read can fail, each leaving the table sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "JobSettings.h"
#include "NstReader.h"
#include "ProgramSettings.h"
#include "RailSettings.h"
#include "STRINGs.h"
#include "StringTable.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace DesignStrings;
using NEWSTRNG::readDesignString;

namespace {

// Lines joined with CR LF.
std::string crlf(std::initializer_list<const char*> lines) {
    // Every line, the last included, ends in CR LF.
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
}

// Shows the parser's rules. "[ HORIZONTAL]", with its leading blank, does not open horizontal, so
// its 999 row is not counted among the 5 elements. "[left vertical]" works in lower case.
// "[CANTS]" here gives the left carriageway its row at 100. Of the line-file lines the later one
// is kept, without its extra field. "Null" and "NULL" read as empty.
const std::string RoadFile = crlf({
    "",
    "FORMAT - KVR NEW STRING FILE VERSION 2",
    "ignored before any section",
    "; a comment",
    "[HORIZONTAL ALIGNMENT]",
    "0,0,1000,2000,0.5,0,0",
    "100,100,1050,2086.6,0.5,0,0",
    "160, 160 ,1080,2140,0.6,300,0",
    "280,280,1150,2230,1.0,9999999.999,18000",
    "400,400,1250,2300",
    "[ HORIZONTAL]",
    "999,999,9,9,9,9,9",
    "[]",
    "[left vertical]",
    "0,50,0",
    "200,52,-5000",
    "400,51,0",
    "[RIGHT VERTICAL ALIGNMENT]",
    "0,49.5,0",
    "400,50.5,0",
    "[VERTICAL ALIGNMENT POSITION]",
    "0,-3.5,-0.5,3.5,0.5",
    "200,Null,,4,0.5,0.01,NULL",
    "[CANTS]",
    "100, 2.5, 3.65",
    "[RIGHT CARRIAGEWAY]",
    "100,-2.5,3.65,-4,1,2",
    "[LEFT VERGE]",
    "50,-4,1.2",
    "60,-4,1.2,0.15,10,2,0.1,-3",
    "[RIGHT VERGE]",
    "60,-4,1.2,0.15,10,2,0.1,-3",
    "[LEFT BATTER",
    "70,-50,3,0.2",
    "[CENTRE VERGE]",
    " ;not a comment,1",
    "[LINE FILE]",
    "first.lin",
    "second.lin,extra",
    "[GAUGE]",
    "1.2",
});

// A rail file in the 2.1 format. Its cants become carriageway crossfalls and widths, as the rail
// test checks.
const std::string RailFile = crlf({
    "FORMAT - KVR RAIL STRING FILE VERSION 2.1",
    "[HORIZONTAL]",
    "0,0,0,0,0,0,0",
    "500,500,0,500,0,0,0",
    "[VERTICAL ALIGNMENT POSITION]",
    "LEFT RAIL = TRUE",
    "[CANTS]",
    "120,0.15",
    "130,,0.7",
    "[RIGHT CARRIAGEWAY]",
    "120,5,1",
});

class NstReader : public ::testing::Test {
protected:
    // The contract name makes site.ini in the job folder the job's settings file, from which the
    // gauge tests read.
    void SetUp() override {
        kvr::JobFolder = job.str();
        kvr::ContractName = "site";
    }
    void write(const std::string& name, const std::string& text, const std::string& ext = ".NST",
               const fs::path& folder = {}) {
        const fs::path dir = (folder.empty() ? job.path() : folder) / name;
        fs::create_directories(dir);
        // Binary mode keeps the CR LF exactly as given.
        std::ofstream(dir / (name + ext), std::ios::binary) << text;
    }
    struct Result {
        int slot = -9;
        bool ok = false;
        int error = 0;
    };
    // The default folder is kvr::JobFolder, which SetUp points at the temp folder.
    Result read(const std::string& name, bool alignmentOnly = false, int mode = 2, const std::string& folder = {}) {
        Result r;
        readDesignString(folder.empty() ? kvr::JobFolder : folder, name, alignmentOnly, mode, r.slot, r.ok, r.error);
        return r;
    }
    static int slotsInUse() {
        int n = 0;
        for (bool b : table().stringInUse) n += b;
        return n;
    }
    kvr::test::TempDir job;
};

TEST_F(NstReader, ReadsEverySectionIntoTheTable) {
    write("ROAD1", RoadFile);
    const auto r = read("road1");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.error, 0);
    const int s = r.slot;
    auto& t = table();
    EXPECT_EQ(t.stringName[size_t(s)], "road1");
    EXPECT_FALSE(t.stringAlignmentOnly[size_t(s)]);
    EXPECT_TRUE(t.stringFileDate[size_t(s)].has_value());
    EXPECT_EQ(t.horizontalElementCount[size_t(s)], 5);
    EXPECT_EQ(t.horizontal.chainOrigin(s, 3), 160);
    EXPECT_EQ(t.horizontal.sRad(s, 3), 300);
    // The fourth row's seventh field is 18000.
    EXPECT_EQ(t.horizontal.sRL(s, 4), 18000);
    EXPECT_EQ(t.horizontal.eOrigin(s, 5), 1250);
    EXPECT_EQ(t.horizontal.Borigin(s, 5), 0);  // a short line leaves the rest 0
    EXPECT_EQ(t.leftVerticalCount[size_t(s)], 3);
    EXPECT_EQ(t.leftVertical.curveRadius(s, 2), -5000);
    EXPECT_EQ(t.rightVerticalCount[size_t(s)], 2);
    EXPECT_EQ(t.rightVertical.level(s, 2), 50.5);
    // Position rows: texts as read; "Null" empty; level adjusts only from 7 fields.
    EXPECT_EQ(t.vapCount[size_t(s)], 2);
    EXPECT_EQ(t.vap.vapLeftOffset(s, 1).text(), "-3.5");
    EXPECT_TRUE(t.vap.vapLeftLevelAdjust(s, 1).isEmpty());
    EXPECT_EQ(t.vap.vapLeftOffset(s, 2).text(), "");
    EXPECT_EQ(t.vap.vapLeftLevelAdjust(s, 2).text(), "0.01");
    EXPECT_EQ(t.vap.vapRightLevelAdjust(s, 2).text(), "");
    // Cross-section groups.
    const auto& lc = t.cross[LeftCarriageway];
    EXPECT_EQ(lc.count[size_t(s)], 1);
    EXPECT_EQ(lc.chainage(s, 1), 100);
    EXPECT_EQ(lc.xfall(s, 1, 1).text(), "2.5");
    EXPECT_EQ(lc.width(s, 1, 1).text(), "3.65");
    EXPECT_TRUE(lc.xfall(s, 2, 1).isText() && lc.xfall(s, 2, 1).text().empty());
    const auto& rc = t.cross[RightCarriageway];
    EXPECT_EQ(rc.xfall(s, 3, 1).text(), "2");
    // "100,-2.5,3.65,-4,1,2" has five fields after the chainage: two pairs and a lone crossfall 2,
    // whose width is empty.
    EXPECT_EQ(rc.width(s, 3, 1).text(), "");  // an even field count ends in an empty width
    const auto& lv = t.cross[LeftVerge];
    EXPECT_EQ(lv.count[size_t(s)], 2);
    EXPECT_EQ(lv.resoil(s, 1, 1).text(), "");
    // "60,-4,1.2,0.15,10,2,0.1,-3" fills strips of three: (-4,1.2,0.15), (10,2,0.1), then a lone
    // -3 as strip 3.
    EXPECT_EQ(lv.xfall(s, 3, 2).text(), "-3");  // a lone crossfall makes a strip
    const auto& rv = t.cross[RightVerge];
    EXPECT_EQ(rv.xfall(s, 3, 1).text(), "-3");  // the same rule on the right
    // "[LEFT BATTER" has no closing bracket: its line belongs to the section
    // before, the right verge.
    EXPECT_EQ(t.cross[LeftBatter].count[size_t(s)], 0);
    EXPECT_EQ(rv.count[size_t(s)], 2);
    EXPECT_EQ(rv.chainage(s, 2), 70);
    // A line with a blank before ";" is data.
    EXPECT_EQ(t.cross[CentreVerge].count[size_t(s)], 1);
    EXPECT_EQ(t.cross[CentreVerge].xfall(s, 1, 1).text(), "1");
    EXPECT_EQ(t.lineFileName[size_t(s)], "second.lin");
    EXPECT_FALSE(kvr::test::ui().hourglass());
}

TEST_F(NstReader, GrowthPastTheFirstBoundKeepsRows) {
    std::string text = "FORMAT - KVR NEW STRING FILE VERSION 2\r\n[HORIZONTAL]\r\n";
    for (int i = 1; i <= 11; ++i) text += std::to_string(i * 10) + ",0,0,0,0,0,0\r\n";
    text += "[LEFT VERTICAL]\r\n";
    for (int i = 1; i <= 21; ++i) text += std::to_string(i) + ",1,0\r\n";
    write("LONG", text);
    // A value in another slot's row 10. Growing the arrays must keep it.
    table().horizontal.chainStart(4, 10) = 77;
    const auto r = read("LONG");
    ASSERT_TRUE(r.ok);
    // 11 horizontal rows raise the upper bound to 21, and 21 vertical rows raise it to 31.
    EXPECT_EQ(table().horizontal.upper(), 21);
    EXPECT_EQ(table().leftVertical.upper(), 31);
    EXPECT_EQ(table().horizontal.chainStart(r.slot, 11), 110);
    EXPECT_EQ(table().horizontal.chainStart(4, 10), 77);
}

TEST_F(NstReader, RailStringWithCantsBecomesRoadForm) {
    write("RAIL1", RailFile);
    const auto r = read("RAIL1");
    ASSERT_TRUE(r.ok);
    const int s = r.slot;
    auto& t = table();
    const auto& lc = t.cross[LeftCarriageway];
    const auto& rc = t.cross[RightCarriageway];
    ASSERT_EQ(lc.count[size_t(s)], 2);
    // The cant 0.15 over the gauge 1.507 is a crossfall of about 10.003 %.
    ASSERT_TRUE(lc.xfall(s, 1, 1).isNumber());
    const double x = lc.xfall(s, 1, 1).toNumber();
    // 10.003 matches tan(asin(0.15/1.507))·100: the cant over the gauge is taken as a sine. The
    // width is the gauge's horizontal half at that slope.
    EXPECT_NEAR(x, 10.003, 0.001);
    const double half = std::cos(std::atan(x / 100)) * 1.507 * 0.5;
    EXPECT_NEAR(lc.width(s, 1, 1).toNumber(), half, 1e-12);
    // The right side mirrors the left crossfall. Its rows follow the cant chainages, ending at
    // 130, rather than "120,5,1".
    EXPECT_NEAR(rc.xfall(s, 1, 1).toNumber(), -x, 1e-12);
    EXPECT_EQ(rc.count[size_t(s)], 2);
    EXPECT_EQ(rc.chainage(s, 2), 130);
    // An empty cant gives crossfall 0 and half the gauge.
    EXPECT_EQ(lc.xfall(s, 1, 2).toNumber(), 0);
    // 0.7535 is 1.507/2. The 0.7 in "130,,0.7" does not set it.
    EXPECT_NEAR(lc.width(s, 1, 2).toNumber(), 0.7535, 1e-12);
    // Left rail: the profiles sit on the rails.
    EXPECT_EQ(t.vapCount[size_t(s)], 2);
    // With a left rail line, each cant row gives a position row with the profiles at minus and
    // plus the half width.
    EXPECT_NEAR(t.vap.vapLeftOffset(s, 1).toNumber(), -half, 1e-12);
    EXPECT_NEAR(t.vap.vapRightOffset(s, 1).toNumber(), half, 1e-12);
    EXPECT_EQ(t.vap.vapChainage(s, 2), 130);
    EXPECT_FALSE(t.vapLowRail[size_t(s)]);
}

TEST_F(NstReader, GaugeComesFromTheJobsSettingsFile) {
    std::ofstream(job / "site.ini") << "[rail]\r\ngauge=1.435\r\n";
    write("G", crlf({"FORMAT - KVR NEW STRING FILE VERSION 2", "[VERTICAL ALIGNMENT POSITION]", "RIGHT RAIL = true"}));
    const auto r = read("G", false, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(NEWSTRNG::railGauge, 1.435);
    ASSERT_EQ(table().vapCount[size_t(r.slot)], 1);
    // A right rail with gauge 1.435 puts the left offset at 1.435/2=0.7175. "true" counts in lower
    // case.
    EXPECT_EQ(table().vap.vapLeftOffset(r.slot, 1).toNumber(), 0.7175);
    // Without a job settings file (or a number in it) the gauge is 1.507.
    std::ofstream(job / "site.ini") << "[rail]\r\ngauge=wide\r\n";
    NEWSTRNG::readRailGauge();
    // A gauge that is not a number falls back to 1.507.
    EXPECT_EQ(NEWSTRNG::railGauge, 1.507);
}

TEST_F(NstReader, RailLinesPlaceTheProfiles) {
    std::ofstream(job / "site.ini") << "[rail]\r\ngauge=1.5\r\n";
    write("R", crlf({"FORMAT - KVR NEW STRING FILE VERSION 2", "[VERTICAL ALIGNMENT POSITION]", "LEFT RAIL = TRUE",
                     "CNTR RAIL = True", "RIGHT RAIL = FALSE", "RIGHT RAIL = TRUE", "LOW RAIL = TRUE"}));
    const auto r = read("R");
    ASSERT_TRUE(r.ok);
    const int s = r.slot;
    const auto& v = table().vap;
    ASSERT_EQ(table().vapCount[size_t(s)], 3);
    EXPECT_EQ(v.vapLeftOffset(s, 1).toNumber(), -0.75);
    EXPECT_EQ(v.vapRightEdgeOffset(s, 1).toNumber(), 0.75);
    EXPECT_EQ(v.vapLeftOffset(s, 2).toNumber(), 0);
    EXPECT_EQ(v.vapLeftOffset(s, 3).toNumber(), 0.75);
    EXPECT_EQ(v.vapRightOffset(s, 3).toNumber(), -0.75);
    EXPECT_TRUE(table().vapLowRail[size_t(s)]);
}

TEST_F(NstReader, VersionComesFromTheFolderTheStringIsReadFrom) {
    const fs::path other = job.path() / "elsewhere";
    write("RAIL1", RailFile, ".NST", other);
    // A string of the same name in the job folder has the older format.
    write("RAIL1", crlf({"FORMAT - KVR RAIL STRING FILE VERSION 2", "[CANTS]", "1,0.15"}));
    const auto r = read("RAIL1", false, 2, other.string());
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(table().cross[LeftCarriageway].xfall(r.slot, 1, 1).toNumber(), 10.003, 0.001);
    // The rail format "2" gives 2, the 2.1 one gives 3, and a missing string gives 1.
    EXPECT_EQ(NEWSTRNG::getAlignmentVersion(job.str(), "RAIL1"), 2);
    EXPECT_EQ(NEWSTRNG::getAlignmentVersion(other.string(), "RAIL1"), 3);
    EXPECT_EQ(NEWSTRNG::getAlignmentVersion(job.str(), "NONE"), 1);
}

TEST_F(NstReader, VersionWords) {
    struct {
        const char* header;
        int16_t version;
    } cases[] = {{"FORMAT - KVR NEW STRING FILE VERSION 2.1", 3},
                 {"FORMAT - KVR NEW STRING FILE VERSION 2", 2},
                 {"FORMAT - KVR NEW STRING FILE VERSION 3", 1},
                 {"FORMAT - KVR NEW STRING FILE VERSION", 1}};
    for (const auto& c : cases) {
        write("V", crlf({c.header, "[HORIZONTAL]"}));
        EXPECT_EQ(NEWSTRNG::getAlignmentVersion(job.str(), "V"), c.version) << c.header;
    }
    // With two format lines, the later one decides.
    write("V", crlf({"FORMAT - KVR NEW STRING FILE VERSION 2.1", "FORMAT - KVR NEW STRING FILE VERSION 2"}));
    EXPECT_EQ(NEWSTRNG::getAlignmentVersion(job.str(), "V"), 2);
}

TEST_F(NstReader, ReuseAndReloadByModeAndFileTime) {
    write("ROAD1", RoadFile);
    const auto first = read("ROAD1", true, 2);
    ASSERT_TRUE(first.ok);
    // An alignment-only read leaves the position rows out.
    EXPECT_EQ(table().vapCount[size_t(first.slot)], 0);
    // In memory: reused at once with error -1 for modes -1, 0, 2 and 3.
    for (int mode : {-1, 0, 2, 3}) {
        const auto again = read("ROAD1", true, mode);
        EXPECT_TRUE(again.ok);
        EXPECT_EQ(again.error, -1) << mode;
        EXPECT_EQ(again.slot, first.slot);
    }
    // Asked for the whole string: read again into the same slot.
    const auto whole = read("ROAD1", false, 0);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.slot, first.slot);
    EXPECT_EQ(table().vapCount[size_t(first.slot)], 2);
    // A newer file is read again in mode 2; an unchanged one is not.
    write("ROAD1", RoadFile + "[HORIZONTAL]\r\n500,500,0,0,0,0,0\r\n");
    // A reference, so the counts after each later read show through it.
    const auto& h = table().horizontalElementCount[size_t(first.slot)];
    // Mode 3 reuses the string even though the file was rewritten with a sixth element.
    EXPECT_EQ(read("ROAD1", false, 3).error, -1);
    EXPECT_EQ(h, 5);
    const fs::path nst = job.path() / "ROAD1" / "ROAD1.NST";
    // Moves the file time 10 s ahead, so mode 2 sees a newer file and reads the 6 elements.
    fs::last_write_time(nst, fs::last_write_time(nst) + std::chrono::seconds(10));
    EXPECT_TRUE(read("ROAD1", false, 2).ok);
    EXPECT_EQ(h, 6);
    // Mode 1 always reads again; with its files gone, mode -1 still reuses.
    write("ROAD1", RoadFile);
    EXPECT_TRUE(read("ROAD1", false, 1).ok);
    EXPECT_EQ(h, 5);
    fs::remove_all(job.path() / "ROAD1");
    const auto gone = read("ROAD1", true, -1);
    EXPECT_TRUE(gone.ok);
    EXPECT_EQ(gone.error, -1);
    // All these reads shared one slot.
    EXPECT_EQ(slotsInUse(), 1);
}

struct FailCase {
    const char* name;
    const char* stringName;
    int error;
    // The number of message boxes expected.
    size_t messages = 0;  // an unreadable DOS item is shown, naming its file
};

class NstReaderFailure : public NstReader, public ::testing::WithParamInterface<FailCase> {};

TEST_P(NstReaderFailure, GivesTheErrorAndLeavesNoSlotTaken) {
    // ONLYDOS has only a .STG, with content the DOS reader rejects. This gives error 0 and one box
    // naming "ONLYDOS.". NOHEADER stops mid-header after two blank lines.
    write("ONLYDOS", "anything\r\n", ".STG");
    write("NOHEADER", crlf({"", "", "FORMAT - KVR NEW STR"}));
    write("EMPTY", "");
    fs::create_directories(job.path() / "NOFILE");
    const auto r = read(GetParam().stringName);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, GetParam().error);
    EXPECT_EQ(r.slot, -9);
    EXPECT_EQ(slotsInUse(), 0);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), GetParam().messages);
    if (!shown.empty()) EXPECT_NE(shown[0].text.find(std::string(GetParam().stringName) + "."), std::string::npos);
}

// Empty names, <NONE> in either case, .., paths that climb out, absolute paths, backslashes and
// drive prefixes all give 30920 before any file is read. So do an empty file, a cut header and a
// folder without the .NST. Only a missing folder gives 30921.
INSTANTIATE_TEST_SUITE_P(
    Cases, NstReaderFailure,
    ::testing::Values(FailCase{"Empty", "", 30920}, FailCase{"NoneUpper", "<NONE>", 30920},
                      FailCase{"NoneLower", "<none>", 30920}, FailCase{"DotDot", "..", 30920},
                      FailCase{"UpAndOver", "../ROAD1", 30920}, FailCase{"Absolute", "/etc/passwd", 30920},
                      FailCase{"Backslash", "a\\b", 30920}, FailCase{"Drive", "C:x", 30920},
                      FailCase{"NoFileInFolder", "NOFILE", 30920}, FailCase{"NoFolder", "MISSING", 30921},
                      FailCase{"DosOnly", "ONLYDOS", 0, 1}, FailCase{"CutHeader", "NOHEADER", 30920},
                      FailCase{"EmptyFile", "EMPTY", 30920}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(NstReader, NoSlotWhenEveryStringIsHeld) {
    write("ROAD1", RoadFile);
    for (int s = 0; s < SlotCount; ++s) {
        // On a fresh table slots are handed out in order 0, 1, ….
        ASSERT_EQ(STRINGs::allocateString(), s);
        table().stringName[size_t(s)] = "HELD" + std::to_string(s);
        STRINGs::holdString(s);
    }
    const auto r = read("ROAD1");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, 30922);
    // A read with no slot free must not overwrite a held string.
    for (int s = 0; s < SlotCount; ++s) EXPECT_EQ(table().stringName[size_t(s)], "HELD" + std::to_string(s));
}

TEST_F(NstReader, SixthStripFailsTheReadWhateverTheAnswer) {
    const std::string bad = crlf({"FORMAT - KVR NEW STRING FILE VERSION 2", "[HORIZONTAL]", "0,0,0,0,0,0,0",
                                  "[LEFT CARRIAGEWAY]", "10,1,1,2,2,3,3,4,4,5,5,6,6", "20,1,1"});
    write("BAD", bad);
    for (int answer : {kvr::ui::vbIgnore, kvr::ui::vbAbort, kvr::ui::vbRetry}) {
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(answer);
        const auto r = read("BAD");
        EXPECT_FALSE(r.ok) << answer;
        EXPECT_EQ(slotsInUse(), 0) << answer;
        ASSERT_GE(kvr::test::ui().shown().size(), 1u);
        EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Read design string");
        EXPECT_NE(kvr::test::ui().shown()[0].text.find("BAD.NST"), std::string::npos);
        EXPECT_NE(kvr::test::ui().shown()[0].text.find("line 5"), std::string::npos);
    }
}

TEST_F(NstReader, FailedRereadKeepsTheStringInMemoryWhole) {
    write("ROAD1", RoadFile);
    const auto good = read("ROAD1");
    ASSERT_TRUE(good.ok);
    write("ROAD1", crlf({"FORMAT - KVR NEW STRING FILE VERSION 2", "[HORIZONTAL]", "1,1,1,1,1,1,1",
                         "[RIGHT BATTER]", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18"}));
    kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
    // Mode 1 forces a reread of a file whose right batter row has 17 values after the chainage.
    // The test expects the old string to stay whole in its slot.
    const auto again = read("ROAD1", false, 1);
    EXPECT_FALSE(again.ok);
    const int s = good.slot;
    EXPECT_TRUE(table().stringInUse[size_t(s)]);
    EXPECT_EQ(table().stringName[size_t(s)], "ROAD1");
    EXPECT_EQ(table().horizontalElementCount[size_t(s)], 5);
    EXPECT_EQ(table().horizontal.chainStart(s, 1), 0);
    EXPECT_EQ(table().cross[RightBatter].count[size_t(s)], 0);
}

TEST_F(NstReader, OddInputNeverBreaksTheReader) {
    // Rows out of order, a file cut off mid-line, lower-case and unknown
    // sections, stray bytes: read as far as the lines go.
    write("ODD", "format - kvr new string file version 2\r\n[horizontal alignment]\r\n300,0,0,0,0,0,0\r\n"
                 "100,0,0,0,0,0,0\r\n[WHAT]\r\n1,2,3\r\n[horizontal]\r\n\x01\xff,\xfe\r\n50,50,5");
    const auto r = read("ODD");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(table().horizontalElementCount[size_t(r.slot)], 4);
    EXPECT_EQ(table().horizontal.chainStart(r.slot, 2), 100);
    EXPECT_EQ(table().horizontal.eOrigin(r.slot, 4), 5);
}

// Values no string file can mean: the reader's own report, naming the file
// and line, and the read ends at once (no hang on a bearing of 1e300, no bare
// overflow out of the version check).
TEST_F(NstReader, AbsurdValuesAreReportedWithTheirLine) {
    struct Case {
        const char* name;
        std::string file;
        bool reads;         // the string is read all the same (the version check only reports)
        const char* title;  // of the box
        const char* says;
        int line;
    };
    const std::string version = "FORMAT - KVR NEW STRING FILE VERSION 2";
    const Case cases[] = {
        {"BEARING", crlf({version.c_str(), "[HORIZONTAL]", "0,0,1000,2000,1e300,0,0", "100,100,1000,2100,0,0,0"}),
         false, "Error in Read design string", "bearing 1E+300 is beyond any real alignment", 3},
        {"RADIUS", crlf({version.c_str(), "[HORIZONTAL]", "0,0,1000,2000,0,0,0", "0,0,1000,2000,0,-4e16,0"}), false,
         "Error in Read design string", "radius -4E+16 is beyond any real alignment", 4},
        {"EAST", crlf({version.c_str(), "[HORIZONTAL]", "0,0,2e200,2000,0,0,0"}), false,
         "Error in Read design string", "origin easting 2E+200 is beyond any real alignment", 3},
        {"LENGTH", crlf({version.c_str(), "[HORIZONTAL]", "-5e99,0,0,0,0,0,0"}), false,
         "Error in Read design string", "start chainage -5E+99 is beyond any real alignment", 3},
        {"VERSION", crlf({"FORMAT - KVR NEW STRING FILE VERSION 1E999", "[HORIZONTAL]", "0,0,0,0,0,0,0"}), true,
         "Error in Checking alignment version", "format version 1E999 is no version", 1},
    };
    for (const Case& c : cases) {
        write(c.name, c.file);
        kvr::test::ui().reset();
        // Cancel is answered to each box. The version case still reads the string. The others fail
        // at the line given.
        kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
        const auto r = read(c.name);
        EXPECT_EQ(r.ok, c.reads) << c.name;
        const auto& shown = kvr::test::ui().shown();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].title, c.title) << c.name;
        EXPECT_NE(shown[0].text.find("Not in the correct format"), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.says), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(std::string(c.name) + ".NST, line " + std::to_string(c.line)), std::string::npos)
            << shown[0].text;
        if (!c.reads) EXPECT_EQ(slotsInUse(), 0) << c.name;
        // Frees the slot of a successful read so the next case starts with none taken.
        if (r.ok) STRINGs::clearString(r.slot);
    }
}

}  // namespace
