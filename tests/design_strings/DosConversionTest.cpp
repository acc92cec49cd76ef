// The .CON tables and the conversion of a DOS string into the new-form
// groups, group by group, with progress and cancel.
#include <cmath>

#include "ConFile.h"
#include "DosStringFixture.h"
#include "DosStringReader.h"
#include "Progometer.h"
#include "RtError.h"
#include "STRTONST.h"

using namespace dos_test;
using namespace DesignStrings;
using NEWSTRNG::ConTables;

namespace {

// Reads the OLD1 files that DosFiles writes into a slot. The xf, wd and rs helpers read the
// cross-fall, width and resoil cells of a cross group at a strip and row.
class DosConversion : public DosFiles {
protected:
    // OLD1 read into a slot, not converted.
    int load(bool withCon = true) {
        writeString("OLD1", withCon);
        int slot = -1, error = 0;
        bool ok = false;
        // reload is true, so the files are read even if a slot already holds the name.
        STRINGs::readDosString(job.str(), "OLD1", true, slot, ok, error);
        EXPECT_TRUE(ok);
        return slot;
    }
    static Cell xf(CrossGroup g, int s, int strip, int row) { return t().cross[g].xfall(s, strip, row); }
    static Cell wd(CrossGroup g, int s, int strip, int row) { return t().cross[g].width(s, strip, row); }
    static Cell rs(CrossGroup g, int s, int strip, int row) { return t().cross[g].resoil(s, strip, row); }
};

// Cells checked against numbers (within single precision) or texts.
void expectCell(const Cell& got, const Cell& want, const std::string& where) {
    // Numbers are compared within 1e-3 because the DOS values are single precision. Any other
    // cell, such as an empty text or an edge-string name, must be identical.
    if (want.isNumber()) {
        ASSERT_TRUE(got.isNumber()) << where << ": " << got.toText();
        EXPECT_NEAR(got.toNumber(), want.toNumber(), 1e-3) << where;
    } else {
        EXPECT_TRUE(identical(got, want)) << where << ": " << got.toText();
    }
}

TEST_F(DosConversion, ConFileTablesAndLookups) {
    writeString("OLD1");
    ConTables c;
    // The lower-case name old1 still reaches the OLD1 files here.
    NEWSTRNG::readConFile(job.str(), "old1", c);
    ASSERT_EQ(c.conWidening.count, 2);
    EXPECT_EQ(c.conWidening.value(2, NEWSTRNG::RightOuterWidening), 0.5);
    EXPECT_EQ(c.conLeftBatterResoil.count, 0);
    ASSERT_EQ(c.conLeftVergeResoil.count, 1);
    EXPECT_EQ(c.conLeftVergeResoil.value(1, 1), 0.1);
    ASSERT_EQ(c.conCentreVergeResoil.count, 2);
    EXPECT_EQ(c.conCentreVergeResoil.chainage(2), 50);
    EXPECT_EQ(c.conRightVergeResoil.count, 0);
    // Resoil: the first depth at and before the first row, the last beyond.
    for (const auto& [at, depth] : std::vector<std::pair<double, double>>{{5, 0.3}, {10, 0.3}, {30, 0.4}, {50, 0.5}, {60, 0.5}})
        EXPECT_NEAR(NEWSTRNG::resoilAt(c.conCentreVergeResoil, at), depth, 1e-12) << at;
    // A table with no rows gives 0.
    EXPECT_EQ(NEWSTRNG::resoilAt(c.conRightVergeResoil, 5), 0);
    // Widening: the last interval and a single row take part.
    NEWSTRNG::ConTable<5> w;
    w.count = 2;
    // rows[0] stays empty because rows are indexed from 1 up to count. Each row holds a chainage
    // followed by the widening values.
    w.rows = {{}, {0, 1, 2, 3, 4}, {100, 3, 4, 5, 6}};
    std::vector<double> v;
    // At 50, half way from chainage 0 to 100, the left inner value interpolates from 2 to 4,
    // giving 3. Before the first row it holds 2, and at or past the last it holds 4.
    for (const auto& [at, left] : std::vector<std::pair<double, double>>{{-5, 2}, {50, 3}, {100, 4}, {150, 4}}) {
        ASSERT_TRUE(NEWSTRNG::lookupWidening(w, at, {NEWSTRNG::LeftInnerWidening}, v));
        EXPECT_EQ(v[0], left) << at;
    }
    // With a single row, that row applies at any chainage, so 70 gives row 1's right outer value
    // of 4.
    w.count = 1;
    ASSERT_TRUE(NEWSTRNG::lookupWidening(w, 70, {NEWSTRNG::RightOuterWidening}, v));
    EXPECT_EQ(v[0], 4);
    w.count = 0;
    // With no rows the lookup reports failure.
    EXPECT_FALSE(NEWSTRNG::lookupWidening(w, 70, {NEWSTRNG::RightOuterWidening}, v));
}

// A malformed .CON text and the runtime error number its read must raise; name is used only to
// name the test.
struct BadCon {
    const char* name;
    std::string text;
    int error;
};

class ConFileErrors : public DosConversion, public ::testing::WithParamInterface<BadCon> {};

TEST_P(ConFileErrors, CountsThatDoNotMatchTheBodyAreAnError) {
    // Only the .CON is written; readConFile is called directly, so no .STG is needed.
    write("OLD1", ".CON", GetParam().text);
    ConTables c;
    // count is preset to 7, so the later checks prove that a failed read clears the tables rather
    // than keeping old counts.
    c.conWidening.count = 7;
    try {
        NEWSTRNG::readConFile(job.str(), "OLD1", c);
        ADD_FAILURE() << "no error";
    } catch (const kvr::rt::Error& e) {
        EXPECT_EQ(e.number(), GetParam().error);
        EXPECT_NE(e.description().find("OLD1.CON, line"), std::string::npos) << e.description();
    }
    EXPECT_EQ(c.conWidening.count, 0);
    EXPECT_EQ(c.conCentreVergeResoil.count, 0);
}

// Dropping the last centre-verge row, or a header line that is too short, gives 62. An extra row,
// or text where a number belongs, gives 13.
INSTANTIATE_TEST_SUITE_P(Cases, ConFileErrors,
                         ::testing::Values(BadCon{"RowsMissing", Con.substr(0, Con.rfind("50,0.5")), 62},
                                           BadCon{"RowsLeftOver", Con + "70,0.6\n", 13},
                                           BadCon{"NotANumber", Con.substr(0, Con.rfind("50,0.5")) + "fifty,0.5\n", 13},
                                           BadCon{"ShortHeader", "1,0\n", 62}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(DosConversion, EveryGroupOfAWholeString) {
    const int s = load();
    kvr::ui::KVR_Progometer progress;
    std::vector<int> values;
    // Every whole percentage the conversion reports is recorded, in order, for the check at the
    // end.
    progress.onPercent = [&](int v) { values.push_back(v); };
    ASSERT_TRUE(STRTONST::convertDosString(job.str(), s, &progress));
    EXPECT_TRUE(progress.finished());

    // Position: "none" on both sides gives zeros; inner widenings narrow the edges.
    ASSERT_EQ(t().vapCount[size_t(s)], 3);
    // Columns are chainage, left offset, left edge, right offset and right edge. At 50 and 100 the
    // .STG offset of 0.5, less the .CON inner widening of 0.25, gives an edge of 0.25.
    const std::vector<std::vector<double>> vap{{0, 0, 0, 0, 0}, {50, 0.5, 0.25, 0.5, 0.25}, {100, 0.5, 0.25, 0.5, 0.25}};
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(t().vap.vapChainage(s, r), vap[size_t(r - 1)][0]);
        expectCell(t().vap.vapLeftOffset(s, r), vap[size_t(r - 1)][1], "vap left " + std::to_string(r));
        expectCell(t().vap.vapLeftEdgeOffset(s, r), vap[size_t(r - 1)][2], "vap left edge " + std::to_string(r));
        expectCell(t().vap.vapRightEdgeOffset(s, r), vap[size_t(r - 1)][4], "vap right edge " + std::to_string(r));
    }

    // Carriageways: widths from offsets plus widenings; the edge string in both cells.
    struct Row {
        double c;
        Cell lx, lw, rx, rw;
    };
    // Rows follow the three offset chainages. Cross-falls exist only at 0 and 100, so row 50's
    // cross-fall cells are empty. Without the .CON the left width at row 1 is 3.5 (see the next
    // test), so the widenings add 0.75 here. The edge string KERB appears as KERB.stg.
    const std::vector<Row> cw{{0, 2.5, 4.25, -2.5, 4.25},
                              {50, Cell(""), 4.25, Cell(""), 4.75},
                              {100, 2.5, 4.25, Cell("KERB.stg"), Cell("KERB.stg")}};
    ASSERT_EQ(t().cross[LeftCarriageway].count[size_t(s)], 3);
    ASSERT_EQ(t().cross[RightCarriageway].count[size_t(s)], 3);
    for (int r = 1; r <= 3; ++r) {
        const auto& w = cw[size_t(r - 1)];
        const std::string at = "carriageway row " + std::to_string(r);
        EXPECT_EQ(t().cross[LeftCarriageway].chainage(s, r), w.c);
        expectCell(xf(LeftCarriageway, s, 1, r), w.lx, at);
        expectCell(wd(LeftCarriageway, s, 1, r), w.lw, at);
        expectCell(xf(RightCarriageway, s, 1, r), w.rx, at);
        expectCell(wd(RightCarriageway, s, 1, r), w.rw, at);
        expectCell(wd(RightCarriageway, s, 2, r), Cell(""), at);
    }

    // Left verge and batter: kerb strip, verge strip, resoil from the .CON.
    struct Verge {
        double c;
        Cell kerbX, vergeX, vergeW, vergeResoil, batterX, batterW;
    };
    // The kerb strip is always cross-fall 15000 with width 0.001 and no resoil. Verge widths 1,
    // 1.5 and 2 give cross-falls of -5 divided by the width: -5, -5/1.5 and -2.5. The resoil is
    // 0.1 on every row because the .CON left verge table has a single row.
    const std::vector<Verge> left{{0, 15000, -5, 1, 0.1, -50, Cell("")},
                                  {50, 15000, -5.0 / 1.5, 1.5, 0.1, -100, Cell("")},
                                  {100, 15000, -2.5, 2, 0.1, 0, 1.5}};
    ASSERT_EQ(t().cross[LeftVerge].count[size_t(s)], 3);
    ASSERT_EQ(t().cross[LeftBatter].count[size_t(s)], 3);
    for (int r = 1; r <= 3; ++r) {
        const auto& v = left[size_t(r - 1)];
        const std::string at = "left verge row " + std::to_string(r);
        EXPECT_EQ(t().cross[LeftVerge].chainage(s, r), v.c);
        expectCell(xf(LeftVerge, s, 1, r), v.kerbX, at);
        expectCell(wd(LeftVerge, s, 1, r), 0.001, at);
        expectCell(rs(LeftVerge, s, 1, r), 0, at);
        expectCell(xf(LeftVerge, s, 2, r), v.vergeX, at);
        expectCell(wd(LeftVerge, s, 2, r), v.vergeW, at);
        expectCell(rs(LeftVerge, s, 2, r), v.vergeResoil, at);
        expectCell(xf(LeftBatter, s, 1, r), v.batterX, at);
        expectCell(wd(LeftBatter, s, 1, r), v.batterW, at);
    }
    // Right: the batter runs to the string DITCH, at the last point too.
    ASSERT_EQ(t().cross[RightBatter].count[size_t(s)], 2);
    expectCell(xf(RightBatter, s, 1, 2), Cell("DITCH.stg"), "right batter");
    expectCell(wd(RightBatter, s, 1, 2), Cell("DITCH.stg"), "right batter");

    // Centre verge: rows at every merged chainage, width between the profile
    // lines less the inner widenings, fall from the left inner edge to the right.
    ASSERT_EQ(t().cross[CentreVerge].count[size_t(s)], 4);
    EXPECT_EQ(t().cross[CentreVerge].chainage(s, 2), 10);
    expectCell(rs(CentreVerge, s, 1, 2), 0.3, "centre verge at 10");
    EXPECT_EQ(t().cross[CentreVerge].chainage(s, 3), 50);
    expectCell(wd(CentreVerge, s, 1, 3), 0.5, "centre verge at 50");
    expectCell(xf(CentreVerge, s, 1, 3), 2.5, "centre verge at 50");
    expectCell(rs(CentreVerge, s, 1, 3), 0.5, "centre verge at 50");

    // Each step reports its whole percentages.
    EXPECT_EQ(values, (std::vector<int>{33, 66, 100, 33, 66, 100, 33, 66, 100, 50, 100, 25, 50, 75, 100}));
}

TEST_F(DosConversion, WithoutConNoWideningsNoResoilNoCentreVerge) {
    const int s = load(false);
    // The centre-verge count is preset to 4, so the 0 checked at the end shows the conversion
    // clears it when there is no .CON.
    t().cross[CentreVerge].count[size_t(s)] = 4;
    ASSERT_TRUE(STRTONST::convertDosString(job.str(), s, nullptr));
    expectCell(t().vap.vapLeftEdgeOffset(s, 2), 0.5, "vap");
    expectCell(wd(LeftCarriageway, s, 1, 1), 3.5, "width");
    expectCell(rs(LeftVerge, s, 2, 1), 0, "resoil");
    EXPECT_EQ(t().cross[CentreVerge].count[size_t(s)], 0);
}

// Cancel is set when the first step reaches 100. The position step therefore completes with 3
// rows, and no carriageway or centre-verge rows are written.
TEST_F(DosConversion, ACancelStopsAfterTheStepThatSawIt) {
    const int s = load();
    kvr::ui::KVR_Progometer progress;
    progress.onPercent = [&](int v) {
        if (v == 100) progress.setCancel(true);
    };
    EXPECT_FALSE(STRTONST::convertDosString(job.str(), s, &progress));
    // The meter still ends finished even though the conversion returns false.
    EXPECT_TRUE(progress.finished());
    EXPECT_EQ(t().vapCount[size_t(s)], 3);
    EXPECT_EQ(t().cross[LeftCarriageway].count[size_t(s)], 0);
    EXPECT_EQ(t().cross[CentreVerge].count[size_t(s)], 0);
}

// Slot work is converted into slot 4, whose horizontal count of 7 and left profile count of 5 show
// which groups the chosen aspects replace.
TEST_F(DosConversion, ChosenAspectsOnly) {
    const int work = load();
    const int s = 4;
    t().horizontalElementCount[s] = 7;
    t().leftVerticalCount[s] = 5;
    kvr::ui::KVR_Progometer progress;
    bool ok = false;
    // The alignment alone: no .CON, no cancel asked, ok.
    progress.setCancel(true);
    // The first of the eight flags is the alignment. With only it set, the left profile count of 5
    // is untouched.
    STRTONST::ConversionAspect aspects{true, false, false, false, false, false, false, false};
    STRTONST::convertDosAspects(work, s, aspects, ok, nullptr, job.str());
    EXPECT_TRUE(ok);
    EXPECT_EQ(t().horizontalElementCount[s], 2);
    EXPECT_EQ(t().horizontal.nOrigin(s, 2), 2100);
    EXPECT_EQ(t().leftVerticalCount[s], 5);
    // Road widths alone, then a cancel seen after the step.
    aspects = {false, false, false, false, true, false, false, false};
    progress.onPercent = [&](int v) {
        if (v == 100) progress.setCancel(true);
    };
    // This time the meter is passed and its callback cancels at 100, so ok is false even though
    // the carriageway rows were written.
    STRTONST::convertDosAspects(work, s, aspects, ok, &progress, job.str());
    EXPECT_FALSE(ok);
    EXPECT_EQ(t().cross[LeftCarriageway].count[s], 3);
    expectCell(wd(LeftCarriageway, s, 1, 1), 4.25, "widened from the .CON");
    EXPECT_EQ(t().vapCount[s], 0);
}

}  // namespace
