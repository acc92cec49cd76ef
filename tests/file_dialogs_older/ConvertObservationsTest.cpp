// Field-data records reduced to one point each for the previews.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "JobSettings.h"
#include "NstReader.h"
#include "ProgramSettings.h"
#include "STRINGsGeometry.h"
#include "TestSupport.h"
#include "mFileOpen.h"

namespace fs = std::filesystem;
using DirectXHelper::FieldObservation;
using DirectXHelper::ModelPointRecord;

namespace {

// Record kinds, passed in each record's flag.
constexpr int32_t Station = 0x4000000, Reference = 0x8000000, Orientation = 0xC000000, Known = 0x10000000,
                  OnString = 0x20000000, Observed = 0x30000000;
constexpr double HalfPi = std::numbers::pi / 2;

// One input record. The meaning of v1 to v3 depends on the flag. height is the instrument height
// of a Station and the target height of an Observed point, and -999 marks it as missing. label
// becomes PtNo.
struct Rec {
    int32_t flag;
    double v1, v2, v3;
    float height;
    std::string label, code;
};

// count starts at -1 and ok at false, so a test can tell whether the conversion wrote them.
struct Converted {
    kvr::PagedArray<std::string> labels, codes;
    kvr::PagedArray<double> X, Y, Z;
    int32_t count = -1;
    bool ok = false;
};

// Copies the records into 1-based paged arrays sized with pageOf(n), then converts records first
// to last; a negative last means all n. The output arrays start with outputPages pages, so the
// growth tests can see whether the conversion enlarged them.
Converted convert(const std::vector<Rec>& recs, int32_t first = 1, int32_t last = -1, int32_t outputPages = 0) {
    kvr::PagedArray<ModelPointRecord> records;
    kvr::PagedArray<FieldObservation> observations;
    kvr::PagedArray<std::string> codes;
    const int32_t n = static_cast<int32_t>(recs.size());
    records.redim(kvr::pageOf(n));
    observations.redim(kvr::pageOf(n));
    codes.redim(kvr::pageOf(n));
    for (int32_t i = 1; i <= n; ++i) {
        const Rec& r = recs[size_t(i - 1)];
        records[i].flag = r.flag;
        records[i].Target = r.height;
        records[i].PtNo = r.label;
        observations[i] = FieldObservation{r.v1, r.v2, r.v3};
        codes[i] = r.code;
    }
    Converted c;
    for (auto* a : {&c.X, &c.Y, &c.Z}) a->redim(outputPages);
    c.labels.redim(outputPages);
    c.codes.redim(outputPages);
    mFileOpen::ConvertObservations(records, observations, codes, first, last < 0 ? n : last, c.labels, c.codes, c.X,
                                   c.Y, c.Z, c.count, c.ok, nullptr);
    return c;
}

void expectPoint(const Converted& c, int32_t i, double e, double n, double z, const std::string& where) {
    EXPECT_NEAR(c.X[i], e, 1e-6) << where << " point " << i;
    EXPECT_NEAR(c.Y[i], n, 1e-6) << where << " point " << i;
    EXPECT_NEAR(c.Z[i], z, 1e-6) << where << " point " << i;
}

}  // namespace

// Worked example for point 6: the reading of 0.5 + pi, less the orientation of 0.5, bears pi
// (south); a zenith angle of pi/3 over 10 gives 10 sin(pi/3) across and 10 cos(pi/3) = 5 up. The
// level is 50 + 1.5 instrument - 2.5 target + 5 = 54.
TEST(ConvertObservations, EachKindGivesItsPoint) {
    // Station at (1000, 2000, 50) with instrument height 1.5; reference due
    // north; the orientation shot reads 0.5 to the reference, so a reading of
    // 0.5 + pi/2 points due east.
    const auto c = convert({
        {Station, 1000, 2000, 50, 1.5f, "", "STN"},
        {Reference, 1000, 2100, 55, 0, "", "REF"},
        {Orientation, 0.5, 0, 0, 0, "", "BS"},
        {Observed, 0.5 + HalfPi, HalfPi, 10, 1.5f, "101", "  KERB  "},
        {Observed, 0.5, HalfPi, 20, 1.5f, "102", "WALL"},
        {Observed, 0.5 + std::numbers::pi, std::numbers::pi / 3, 10, 2.5f, "103", " TREE"},
        {Known, 700, 800, 9, 0, "104", " PEG "},
    });
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.count, 7);
    expectPoint(c, 1, 1000, 2000, 50, "station");
    expectPoint(c, 2, 1000, 2100, 55, "reference");
    // The orientation shot is placed at the reference point.
    expectPoint(c, 3, 1000, 2100, 55, "orientation shot");
    expectPoint(c, 4, 1010, 2000, 50, "east");
    expectPoint(c, 5, 1000, 2020, 50, "north");
    expectPoint(c, 6, 1000, 2000 - 10 * std::sin(std::numbers::pi / 3), 50 + 1.5 - 2.5 + 5, "south, looking down");
    expectPoint(c, 7, 700, 800, 9, "known");
    // Index 0 is padding for the 1-based arrays. Observed codes come out trimmed, while the Known
    // point's " PEG " keeps its spaces. Only observed points keep a label; the Known point's "104"
    // is not written.
    const std::vector<std::string> codes = {"", "STN", "REF", "BS", "KERB", "WALL", "TREE", " PEG "};
    const std::vector<std::string> labels = {"", "", "", "", "101", "102", "103", ""};
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(c.codes[i], codes[size_t(i)]) << i;
        EXPECT_EQ(c.labels[i], labels[size_t(i)]) << i;
    }
}

TEST(ConvertObservations, TargetHeightsCarryAndSetUpsWithoutHeightGiveNoLevel) {
    struct Case {
        const char* name;
        std::vector<Rec> recs;
        std::vector<double> levels;  // of the observed points, from record 2 on
    };
    // Worked levels: before any set-up, a zenith of 0 over 4 rises straight up to level 4. With a
    // station at 50, instrument height 1.5 and target 2, the level is 50 + 1.5 - 2 = 49.5, and the
    // next -999 reuses the 2. With no target height, 1.5 - 1.5 gives 50. A -999 instrument height
    // leaves the level at -999 whatever the targets.
    const Case cases[] = {
        {"observations before any set-up are reduced from 0, 0, 0",
         {{Observed, 0, HalfPi, 10, 0, "1", "A"}, {Observed, HalfPi, 0, 4, 0, "2", "A"}},
         {0, 4}},
        {"a missing target height carries the one before",
         {{Station, 0, 0, 50, 1.5f, "", ""}, {Observed, 0, HalfPi, 10, 2, "1", ""},
          {Observed, 0, HalfPi, 10, -999, "2", ""}},
         {49.5, 49.5}},
        {"no target height since the set-up takes the instrument height",
         {{Station, 0, 0, 50, 1.5f, "", ""}, {Observed, 0, HalfPi, 10, -999, "1", ""}},
         {50}},
        {"no instrument height and no target heights",
         {{Station, 0, 0, 50, -999, "", ""}, {Observed, 0, HalfPi, 10, -999, "1", ""}},
         {-999}},
        {"no instrument height, with target heights",
         {{Station, 0, 0, 50, -999, "", ""}, {Observed, 0, HalfPi, 10, 1.2f, "1", ""},
          {Observed, 0, HalfPi, 10, 1.5f, "2", ""}},
         {-999, -999}},
    };
    for (const auto& k : cases) {
        const auto c = convert(k.recs);
        ASSERT_TRUE(c.ok) << k.name;
        // When the first record is the set-up, the observed levels start at record 2.
        const int32_t firstObserved = k.recs[0].flag == Station ? 2 : 1;
        for (size_t j = 0; j < k.levels.size(); ++j)
            EXPECT_NEAR(c.Z[firstObserved + int32_t(j)], k.levels[j], 1e-6) << k.name;
    }
    const auto before = convert(cases[0].recs);
    expectPoint(before, 1, 0, 10, 0, "north of the origin");
}

TEST(ConvertObservations, FirstEqualsLastAndTheGrowthFormula) {
    // Each Known record's easting is its record number, so X[i] must equal i.
    std::vector<Rec> recs(250, Rec{Known, 1, 2, 3, 0, "", "K"});
    for (size_t i = 0; i < recs.size(); ++i) recs[i].v1 = double(i + 1);

    // With first equal to last, count reports 7 (the last record), only X[7] is written, and X[6]
    // keeps its zero.
    const auto one = convert(recs, 7, 7);
    EXPECT_EQ(one.count, 7);
    EXPECT_TRUE(one.ok);
    EXPECT_EQ(one.X[7], 7);
    EXPECT_EQ(one.X[6], 0);

    const auto small = convert(std::vector<Rec>(recs.begin(), recs.begin() + 150), 1, -1, 1);
    EXPECT_EQ(small.X.lastPage(), 1) << "150 records fit pages 0 and 1";
    EXPECT_EQ(small.count, 150);

    // 250 records, starting from one output page, make every output array grow to last page 5, as
    // the message's formula gives: round(500 / 199) = 3, plus 2.
    const auto grown = convert(recs, 1, -1, 1);
    EXPECT_EQ(grown.X.lastPage(), 5) << "round(2 x 250 / 199) + 2";
    for (auto* a : {&grown.Y, &grown.Z}) EXPECT_EQ(a->lastPage(), 5);
    EXPECT_EQ(grown.labels.lastPage(), 5);
    EXPECT_EQ(grown.codes.lastPage(), 5);
    EXPECT_EQ(grown.X[250], 250);
    EXPECT_EQ(grown.count, 250);

    EXPECT_EQ(mFileOpen::grownLastPage(200, 1, 250), 5);
    EXPECT_EQ(mFileOpen::grownLastPage(100, 100, 100), 2) << "no division by zero at the first record";
    EXPECT_EQ(mFileOpen::grownLastPage(100, 1, 100), 3);
}

// The record arrays are empty while records 1 to 150 are asked for, so the conversion stops,
// reports the failure and leaves ok false. The queued Cancel answers its message.
TEST(ConvertObservations, RecordsBeyondTheArraysAreReportedNotRead) {
    kvr::PagedArray<ModelPointRecord> records;
    kvr::PagedArray<FieldObservation> observations;
    kvr::PagedArray<std::string> codes, labels, codesOut;
    kvr::PagedArray<double> X, Y, Z;
    int32_t count = 0;
    bool ok = true;
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    mFileOpen::ConvertObservations(records, observations, codes, 1, 150, labels, codesOut, X, Y, Z, count, ok, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(count, 100) << "record 100 lies beyond the one page of records";
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_NE(kvr::test::ui().shown().back().title.find("Convert observations to coordinates"), std::string::npos);
}

// Writes a small design string file, ROAD1.NST, in the job's ROAD1 folder. OnString records name
// it through their code.
class DesignStringPoints : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::JobFolder = job.str();
        kvr::ContractName = "site";
        const fs::path dir = job.path() / "ROAD1";
        fs::create_directories(dir);
        std::ofstream(dir / "ROAD1.NST", std::ios::binary)
            << "FORMAT - KVR NEW STRING FILE VERSION 2\r\n[HORIZONTAL ALIGNMENT]\r\n0,0,1000,2000,0,0,0\r\n"
               "100,100,1000,2100,0,0,0\r\n";
    }
    kvr::test::TempDir job;
};

// For OnString records, v1 is the chainage, v2 the offset and v3 the level. The string is named by
// the code up to any ';', without regard to case, and an empty code keeps the string of the record
// before: record 3 lands on ROAD1, and record 6 follows the unloadable NoSuch.
TEST_F(DesignStringPoints, PlacedOnTheNamedStringAndLeftAtTheOriginWhenItCannotBeLoaded) {
    const auto c = convert({
        {OnString, 50, 2, 7, 0, "1", "ROAD1;CL"},
        {OnString, 60, -2, 8, 0, "2", "road1"},
        {OnString, 70, 0, 9, 0, "3", ""},
        {OnString, 40, 1, 10, 0, "4", "NOSUCH;X"},
        {OnString, 40, 1, 11, 0, "5", "NoSuch"},
        {OnString, 40, 1, 12, 0, "6", ""},
    });
    ASSERT_TRUE(c.ok);
    int slot = -1, error = 0;
    bool found = false;
    // Loads ROAD1 independently and computes the expected coordinates with the same chainage and
    // offset routine.
    NEWSTRNG::readDesignString(kvr::JobFolder, "ROAD1", true, 2, slot, found, error);
    ASSERT_TRUE(found);
    const double chainages[] = {50, 60, 70}, offsets[] = {2, -2, 0};
    for (int i = 0; i < 3; ++i) {
        double e = 0, n = 0, bearing = 0;
        bool ok = false;
        STRINGs::coordsFromChainageOffset(chainages[i], offsets[i], slot, e, n, ok, false, bearing);
        ASSERT_TRUE(ok);
        expectPoint(c, i + 1, e, n, 7 + i, "on ROAD1");
        // This guards against the expected and converted points both being left at the origin.
        EXPECT_GT(std::abs(e) + std::abs(n), 1000) << i;
    }
    for (int i = 4; i <= 6; ++i) expectPoint(c, i, 0, 0, 6 + i, "on a string that could not be loaded");
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(c.codes[i], "") << "neither code nor label is written";
        EXPECT_EQ(c.labels[i], "");
    }
}

TEST_F(DesignStringPoints, AChainageOutsideTheStringWarnsAndStaysAtTheOrigin) {
    // The chainage lies past the end of the string; the queued OK answers the warning that
    // follows.
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    const auto c = convert({{OnString, 500, 0, 3, 0, "1", "ROAD1"}});
    ASSERT_TRUE(c.ok);
    expectPoint(c, 1, 0, 0, 3, "outside");
    ASSERT_FALSE(kvr::test::ui().shown().empty());
    EXPECT_NE(kvr::test::ui().shown().back().text.find("is outside string."), std::string::npos);
}
