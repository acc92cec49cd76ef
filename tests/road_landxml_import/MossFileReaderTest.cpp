// Reading whole GENIO files into the road-design string tables.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "GenioTestFiles.h"
#include "ModalDriver.h"
#include "MossFileReader.h"
#include "MossTables.h"
#include "OptionDlg.h"
#include "TestSupport.h"

namespace {

using namespace ThreeDRend;
using kvr::test::columns;
using kvr::test::lines;

// Gives each test its own temporary directory. The alignment member is the name readMossFile fills
// when it asks for one and reads back on the next call, so reading twice through one MossFiles
// lets the second read name its sections without asking.
struct MossFiles {
    kvr::test::TempDir dir;
    std::string alignment;
    // Writes the text as raw bytes under the temporary directory and returns the full path; the
    // file name in it is what a faulty read's message quotes.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        kvr::test::writeBytes(path, text);
        return path;
    }
    // Every read goes through a real file, so the reader's own line counting is exercised; a test
    // that gives no options passes MossReadOptions{}.
    void read(const std::string& name, const std::string& text, const MossReadOptions& options = {}) {
        readMossFile(write(name, text), alignment, options);
    }
};

// A 3-dimension string of n points along x, one line per point.
std::vector<std::string> cString(const std::string& label, int n, double x0 = 0, double level = 10) {
    // The header line opens the string and each following line is one point at y 100 and the given
    // level, so cString("C001", 3) gives points at x 0, 1 and 2.
    std::vector<std::string> out{"080," + label + ",,,0,0,0,3,-1,-1"};
    for (int i = 0; i < n; ++i) out.push_back(columns({x0 + i, 100, level}));
    return out;
}

// Takes the left list by value and appends to that copy, so tests can chain layout, string blocks
// and raw lines in one expression without changing layout.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The two header lines most tests put before their strings; the bearing tests write only the first
// one.
const std::vector<std::string> layout{"001 FORMAT(3F10.3)", "017,RADI"};

TEST(MossFileReader, FillsTheTablesAndNamesSectionsOnce) {
    MossFiles f;
    // M001, dimension 6 with two points, takes point numbers 1 and 2, and C001 takes 3 to 5; the
    // 082 block gives one section with no alignment name.
    const auto text = lines(layout + kvr::test::mString("M001", {{10, 20, 1, 0, 1.5, 0}, {20, 20, 1, 10, 1.5, 0}}) +
                            cString("C001", 3) + std::vector<std::string>{"082,,,", "    50.000         1", "   1.000   2.000"});
    // Answers the single question for that nameless section's alignment; the same answer ends up
    // in f.alignment.
    kvr::test::ui().queueInput(std::string("G001"));
    f.read("a.gen", text);
    auto& t = mossTables();
    ASSERT_EQ(t.stringCount, 2);
    EXPECT_EQ(t.strings[1].label, "M001");
    EXPECT_EQ(t.strings[1].dimension, 6);
    EXPECT_EQ(t.strings[1].firstIndex, 1);
    EXPECT_EQ(t.strings[1].lastIndex, 2);
    EXPECT_EQ(t.strings[2].firstIndex, 3);
    EXPECT_EQ(t.strings[2].lastIndex, 5);
    // Only M001's two points have detail records, and point 2 refers to the second one, whose
    // chainage 10 comes from the point data.
    EXPECT_EQ(t.string6Count, 2);
    EXPECT_EQ(t.points[2].detailIndex, 2);
    EXPECT_DOUBLE_EQ(t.string6Points.at(2).chainage, 10);
    ASSERT_EQ(t.sectionCount, 1);
    EXPECT_EQ(t.sections.at(1).alignment, "G001");
    EXPECT_EQ(f.alignment, "G001");
    EXPECT_GT(t.pointUpper(), t.pointCount);

    // A second import: only its strings are listed, the numbering goes on and
    // its nameless sections take the name given before, without a question.
    f.read("b.gen", text);
    // After the second read the list holds only b.gen's two strings, but points go on after 5, so
    // M001 now starts at 6; detail records go from 2 to 4 and sections from 1 to 2.
    ASSERT_EQ(t.stringCount, 2);
    EXPECT_EQ(t.strings[1].firstIndex, 6);
    EXPECT_EQ(t.string6Count, 4);
    EXPECT_EQ(t.sectionCount, 2);
    EXPECT_EQ(t.sections.at(2).alignment, "G001");
}

TEST(MossFileReader, CoordinateStringsOnlyStartAfreshAndLongLabelsStayOneString) {
    MossFiles f;
    f.read("a.gen", lines(layout + cString("ROAD1", 4)));
    auto& t = mossTables();
    ASSERT_EQ(t.stringCount, 1) << "a label longer than 4 characters is still one string";
    EXPECT_EQ(t.strings[1].lastIndex, 4);
    // A second file of coordinate strings alone starts the point numbering afresh: C002 begins at
    // 1 and only its two points are counted, unlike the second read of the first test.
    f.read("b.gen", lines(layout + cString("C002", 2)));
    EXPECT_EQ(t.strings[1].firstIndex, 1);
    EXPECT_EQ(t.pointCount, 2);
}

TEST(MossFileReader, WindowKeepsTheFirstPointOutsideAndRestartsOnReturn) {
    MossFiles f;
    MossReadOptions o;
    o.inWindowOnly = true;
    o.xMin = 2.5;
    std::vector<std::string> ls = layout;
    ls.push_back("080,C001,,,0,0,0,3,-1,-1");
    // With xMin 2.5, x 3 and 4 lie inside, 1 is the first point outside, 0 is outside too, and 5
    // comes back inside; all six points are stored.
    for (double x : {3.0, 4.0, 1.0, 0.0, 5.0, 6.0}) ls.push_back(columns({x, 100, 10}));
    f.read("w.gen", lines(ls), o);
    auto& t = mossTables();
    // The pieces are points 1 to 3 (x 3, 4, 1) and 4 to 6 (x 0, 5, 6).
    ASSERT_EQ(t.stringCount, 2);
    std::vector<double> xs;
    for (int i = 1; i <= t.pointCount; ++i) xs.push_back(t.points[size_t(i)].x);
    EXPECT_EQ(xs, (std::vector<double>{3, 4, 1, 0, 5, 6}));
    EXPECT_EQ(t.strings[2].firstIndex, 4) << "the piece that comes back starts at the last point outside";
}

TEST(MossFileReader, DroppedLevelsMarkBreaksWithoutTouchingCoordinates) {
    MossFiles f;
    MossReadOptions o;
    o.skipNoLevel = true;
    std::vector<std::string> ls = layout;
    ls.push_back("080,C001,,,0,0,0,3,-1,-1");
    ls.push_back(columns({1, 100, 10}));
    // The middle point, with level -999, is the one left out, so two points remain, at x 1 and 3.
    ls.push_back(columns({2, 100, -999}));
    ls.push_back(columns({3, 100, 10}));
    f.read("b.gen", lines(ls), o);
    auto& t = mossTables();
    // Instead of storing it, the reader flags the point before with breakAfter and the point after
    // with breakBefore.
    ASSERT_EQ(t.pointCount, 2);
    EXPECT_TRUE(t.points[1].breakAfter);
    EXPECT_TRUE(t.points[2].breakBefore);
    EXPECT_DOUBLE_EQ(t.points[2].y, 100) << "the break is no negated northing";
}

TEST(MossFileReader, EndOfModelMarkerAsksOnlyWithDataBehindIt) {
    for (const int answer : {kvr::ui::vbYes, kvr::ui::vbNo}) {
        MossFiles f;
        kvr::test::ui().reset();
        kvr::test::ui().queueAnswer(answer);
        // Two points, the 999 marker, then C002 with twelve more; Yes reads on to C002 and No
        // stops with C001 alone, one message either way.
        f.read("e.gen", lines(layout + cString("C001", 2) + std::vector<std::string>{"999"} + cString("C002", 12)));
        EXPECT_EQ(mossTables().stringCount, answer == kvr::ui::vbYes ? 2 : 1);
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
        EXPECT_NE(kvr::test::ui().shown()[0].text.find("An end of model marker has been encountered,"), std::string::npos);
        // Empties the tables so the second round counts from nothing.
        resetMossTables();
    }
    MossFiles f;
    kvr::test::ui().reset();
    // With no data after the marker the reader ends there and asks nothing.
    f.read("s.gen", lines(layout + cString("C001", 2) + std::vector<std::string>{"999"}));
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(MossFileReader, NoDataMessage) {
    MossFiles f;
    f.read("h.gen", lines(layout));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Reading MOSS file");
    EXPECT_EQ(mossTables().stringCount, 0);
}

TEST(MossFileReader, CancelRestoresTheCountsOfTheReadBefore) {
    MossFiles f;
    f.read("a.gen", lines(layout + kvr::test::mString("M001", {{10, 20, 1, 0, 1.5, 0}, {20, 20, 1, 10, 1.5, 0}})));
    auto& t = mossTables();
    // Counts left by the first read, which the cancelled read must bring back.
    const auto points = t.pointCount, details = t.string6Count;
    kvr::ui::KVR_Progometer progress;
    // Sets cancel the first time progress is reported, so the read stops partway through its 300
    // points.
    progress.onPercent = [&](int) { progress.setCancel(true); };
    std::vector<std::string> list;
    MossReadOptions o;
    o.progress = &progress;
    o.stringList = &list;
    f.read("b.gen", lines(layout + cString("C001", 300)), o);
    EXPECT_EQ(t.pointCount, points);
    EXPECT_EQ(t.string6Count, details);
    // The string list is left empty, not restored to M001; only the point and detail counts
    // return.
    EXPECT_EQ(t.stringCount, 0);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(progress.finished());
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

// The upper page rises in jumps: index 999 fits in page 0, index 1000 raises it to 6 and index
// 7000 to 12.
TEST(MossFileReader, DetailTablesNumberAThousandToAPage) {
    PagedTable<MossString6Point> table;
    table.reinitialise();
    table.ensure(999);
    EXPECT_EQ(table.upperPage(), 0);
    table.ensure(1000);
    EXPECT_EQ(table.upperPage(), 6);
    table.ensure(7000);
    EXPECT_EQ(table.upperPage(), 12);

    MossFiles f;
    std::vector<std::vector<double>> pts;
    // Point i+1 gets x i+1 and chainage i, so the 1000th detail record holds chainage 999 and 1001
    // records take more than page 0.
    for (int i = 0; i < 1001; ++i) pts.push_back({double(i + 1), 5, 1, double(i), 1.5, 0});
    f.read("m.gen", lines(layout + kvr::test::mString("M001", pts)));
    auto& t = mossTables();
    ASSERT_EQ(t.string6Count, 1001);
    EXPECT_DOUBLE_EQ(t.string6Points.at(1000).chainage, 999);
    EXPECT_GE(t.string6Points.upperPage(), 1);
    EXPECT_EQ(t.pointUpper(), 1002) << "the point table keeps one element beyond the last point";
}

TEST(MossFileReader, BearingOfTheFirstPointFollowsTheUnitChosenAtTheSecond) {
    MossFiles f;
    MossReadOptions o;
    // Answers every bearing question with choice 3; both points' bearing 90 must come out as π/2
    // radians, the first converted like the second.
    o.askBearing = [](const std::string&, const std::string&, const std::vector<std::string>&, int) { return 3; };
    f.read("d.gen", lines(std::vector<std::string>{"001 FORMAT(3F10.3)"} +
                          kvr::test::mString("M001", {{10, 20, 1, 0, 90, 0}, {20, 20, 1, 10, 90, 0}}, false)),
           o);
    auto& t = mossTables();
    ASSERT_EQ(t.string6Count, 2);
    EXPECT_NEAR(t.string6Points.at(1).bearing, 1.5707963, 1e-6);
    EXPECT_NEAR(t.string6Points.at(2).bearing, 1.5707963, 1e-6);
}

TEST(MossFileReader, BearingQuestionInTheOptionDialog) {
    MossFiles f;
    // Drives the modal dialog that opens when no askBearing callback is set; option 3 and OK give
    // the same result as the callback's 3 above.
    kvr::test::onModal<OptionDlg>([](OptionDlg* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Bearing Format");
        d->Option[3]->setChecked(true);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    f.read("q.gen", lines(std::vector<std::string>{"001 FORMAT(3F10.3)"} +
                          kvr::test::mString("M001", {{10, 20, 1, 0, 90, 0}, {20, 20, 1, 10, 90, 0}}, false)));
    EXPECT_NEAR(mossTables().string6Points.at(2).bearing, 1.5707963, 1e-6);
}

TEST(MossFileReader, FaultyFileLeavesTheTablesAsTheyWere) {
    MossFiles f;
    f.read("a.gen", lines(layout + cString("C001", 3)));
    auto& t = mossTables();
    f.read("bad.gen", lines(layout + cString("C002", 2) + std::vector<std::string>{"080,C003,,,0,0,0,3", "junk here and there"}));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("bad.gen, line 7"), std::string::npos) << kvr::test::ui().shown()[0].text;
    // The tables stay as the first read left them: C001 with three points, and no read still
    // marked in progress.
    EXPECT_EQ(t.stringCount, 1);
    EXPECT_EQ(t.pointCount, 3);
    EXPECT_EQ(t.strings[1].label, "C001");
    EXPECT_FALSE(t.readInProgress);
}

TEST(MossFileReader, AnErrorExitClosesTheLastString) {
    MossFiles f;
    kvr::ui::KVR_Progometer progress;
    // A throwing progress callback stands for an error during the read; the queued OK answers the
    // error box the reader shows.
    progress.onPercent = [](int) { throw std::runtime_error("broken progress display"); };
    MossReadOptions o;
    o.progress = &progress;
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    f.read("x.gen", lines(layout + cString("C001", 150)), o);
    auto& t = mossTables();
    ASSERT_EQ(t.stringCount, 1);
    // C001 is still closed at the last point stored, however many of its 150 points were read.
    EXPECT_EQ(t.strings[1].lastIndex, t.pointCount);
    EXPECT_GT(t.pointCount, 0);
    EXPECT_FALSE(t.readInProgress);
}

TEST(MossFileReader, NamedPointStringBeforeAnOrdinaryStringIsOneEntry) {
    MossFiles f;
    auto named = [](double x, double value, const std::string& name) {
        // Four numbers nine wide, then the point name, the line padded with blanks to 74
        // characters.
        std::string line = columns({x, 50, value, 0}, 9) + name;
        line.resize(74, ' ');
        return line;
    };
    f.read("n.gen", lines({"001 FORMAT(4F9.3,A8)", "017,RADI", "080,*NP1,,,0,0,0,3,-1,-1", named(1, 7, "MH1"),
                           named(2, 8, "MH2"), "080,C001,,,0,0,0,3,-1,-1", columns({5, 6, 7}, 9), columns({8, 9, 10}, 9)}));
    auto& t = mossTables();
    // *NP1 is a string entry, but its points go to namedPoints, so both strings number their
    // points from 1: C001's second point is points[2], at x 8.
    ASSERT_EQ(t.stringCount, 2);
    EXPECT_EQ(t.strings[1].label, "*NP1");
    EXPECT_EQ(t.strings[1].firstIndex, 1);
    EXPECT_EQ(t.strings[1].lastIndex, 2);
    ASSERT_EQ(t.namedPointCount, 2);
    EXPECT_EQ(t.namedPoints[2].name.substr(0, 3), "MH2");
    EXPECT_FLOAT_EQ(t.namedPoints[2].value, 8);
    EXPECT_EQ(t.strings[2].firstIndex, 1);
    EXPECT_EQ(t.strings[2].lastIndex, 2);
    EXPECT_DOUBLE_EQ(t.points[2].x, 8);
}

TEST(MossFileReader, LabelList) {
    // Entries match with surrounding blanks ignored, and M0* matches M001; an empty list matches
    // nothing.
    const std::vector<std::string> list{"M0*", " C001 "};
    EXPECT_TRUE(isLabelInList(list, "M001"));
    EXPECT_TRUE(isLabelInList(list, "C001"));
    EXPECT_FALSE(isLabelInList(list, "C002"));
    EXPECT_FALSE(isLabelInList({}, "C001"));
}

}  // namespace
