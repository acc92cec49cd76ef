// The volume result store: merging bands by depth, the depths seen, refusals,
// lookups, totals and the totals under a depth selection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "VolumeResults.h"

namespace {

// One depth band: its depth, volume, plan area and surface area.
struct Band {
    double depth, volume, plan, surface;
};

// The top indexes are size - 1, so an empty side gets -1. The lists carry no spare slot, unlike
// the records getDepthBands returns.
VolumeBands record(const std::vector<Band>& cut, const std::vector<Band>& fill = {}) {
    VolumeBands b;
    for (const Band& x : cut) {
        b.cutDepths.push_back(x.depth);
        b.cutVolumes.push_back(x.volume);
        b.cutPlanAreas.push_back(x.plan);
        b.cutSurfaceAreas.push_back(x.surface);
    }
    for (const Band& x : fill) {
        b.fillDepths.push_back(x.depth);
        b.fillVolumes.push_back(x.volume);
        b.fillPlanAreas.push_back(x.plan);
        b.fillSurfaceAreas.push_back(x.surface);
    }
    b.maxCutBand = static_cast<int32_t>(cut.size()) - 1;
    b.maxFillBand = static_cast<int32_t>(fill.size()) - 1;
    return b;
}

// Checks that GetDepths reports each top index as one less than its list size, with no spare slot,
// then returns the cut depths.
std::vector<double> cutDepths(const VolumeResults& r) {
    std::vector<double> cd, fd;
    int32_t mc = 0, mf = 0;
    r.GetDepths(cd, mc, fd, mf);
    EXPECT_EQ(mc, static_cast<int32_t>(cd.size()) - 1);
    EXPECT_EQ(mf, static_cast<int32_t>(fd.size()) - 1);
    return cd;
}

}  // namespace

TEST(VolumeResultStore, BandsMergeByTheirThreeDecimalDepth) {
    VolumeResults r;
    // 1.0004 and 1.0001 both read "1.000": one band holding the sums, named by
    // the last depth merged.
    ASSERT_TRUE(r.addVolumes(record({{1.0004, 10, 4, 5}}), 0, 1, 2, 0, nullptr));
    // 1.0001 joins the 1.0004 band. Volume 10 + 2.5 = 12.5, plan area 4 + 1 = 5 and surface area 5
    // + 1.5 = 6.5; the band then takes the depth 1.0001.
    ASSERT_TRUE(r.addVolumes(record({{1.0001, 2.5, 1, 1.5}, {2, 7, 3, 3}}), 0, 1, 2, 0, nullptr));
    // The two signs of a depth below half a millimetre share the 0.000 band.
    ASSERT_TRUE(r.addVolumes(record({}, {{-0.0004, 1, 1, 1}, {0.0004, 2, 2, 2}}), 0, 1, 2, 0, nullptr));

    const VolumeBands b = r.location(0)->getDepthBands(1, 2);
    ASSERT_EQ(b.maxCutBand, 1);
    EXPECT_DOUBLE_EQ(b.cutDepths[0], 1.0001);
    EXPECT_DOUBLE_EQ(b.cutVolumes[0], 12.5);
    EXPECT_DOUBLE_EQ(b.cutPlanAreas[0], 5);
    EXPECT_DOUBLE_EQ(b.cutSurfaceAreas[0], 6.5);
    EXPECT_DOUBLE_EQ(b.cutDepths[1], 2);
    // The fill depths -0.0004 and 0.0004 became one band, with volumes 1 + 2 = 3 and depth 0.0004
    // from the later arrival.
    ASSERT_EQ(b.maxFillBand, 0);
    EXPECT_DOUBLE_EQ(b.fillDepths[0], 0.0004);
    EXPECT_DOUBLE_EQ(b.fillVolumes[0], 3);
    // One spare slot after the bands, holding 0.
    ASSERT_EQ(b.cutDepths.size(), 3u);
    EXPECT_EQ(b.cutDepths[2], 0);
    EXPECT_EQ(b.cutVolumes[2], 0);
    EXPECT_EQ(b.fillVolumes.size(), 2u);
}

TEST(VolumeResultStore, DepthBandsOfAPairRoundTripAndEmptySidesReadMinusOne) {
    VolumeResults r;
    // Location 3 with pair (0,0) has only a cut side.
    ASSERT_TRUE(r.addVolumes(record({{0.5, 1, 2, 3}, {1.0, 4, 5, 6}}), 3, 0, 0, 0, nullptr));
    const VolumeBands b = r.location(3)->getDepthBands(0, 0);
    // The empty fill side reads -1 yet still carries its single zero slot.
    EXPECT_EQ(b.maxFillBand, -1);
    EXPECT_EQ(b.fillDepths, std::vector<double>{0});

    VolumeResults again;
    // A record as returned by getDepthBands, spare slot included, is accepted back and yields the
    // same lists.
    ASSERT_TRUE(again.addVolumes(b, 3, 0, 0, 0, nullptr));
    const VolumeBands c = again.location(3)->getDepthBands(0, 0);
    EXPECT_EQ(c.cutDepths, b.cutDepths);
    EXPECT_EQ(c.cutVolumes, b.cutVolumes);
    EXPECT_EQ(c.cutPlanAreas, b.cutPlanAreas);
    EXPECT_EQ(c.cutSurfaceAreas, b.cutSurfaceAreas);
    EXPECT_EQ(c.maxFillBand, -1);

    // A pair, finished surface or location without results gives an empty record.
    for (const VolumeBands& e : {r.location(3)->getDepthBands(0, 9), r.location(3)->getDepthBands(7, 0),
                                 r.location(3)->getDepthBands(-1, 0), r.location(3)->getDepthBands(0, 300)}) {
        // Lookups that miss read top indexes 0 with empty lists, unlike the -1 and single slot of
        // an empty side within a stored pair.
        EXPECT_TRUE(e.cutDepths.empty());
        EXPECT_EQ(e.maxCutBand, 0);
        EXPECT_EQ(e.maxFillBand, 0);
    }
}

TEST(VolumeResultStore, TheDepthsSeenAreTheUnionInOrderOfFirstArrival) {
    VolumeResults r;
    // A first result with a single band keeps its depth (never a made-up 0).
    ASSERT_TRUE(r.addVolumes(record({{3, 1, 1, 1}}), 0, 0, 0, 0, nullptr));
    // With one band in the whole store, the depth list is exactly {3}.
    EXPECT_EQ(cutDepths(r), (std::vector<double>{3}));
    // Lists of 3, 5 and 4 bands, and a shorter list with new depths: every
    // depth seen, each once by its band key.
    ASSERT_TRUE(r.addVolumes(record({{0.5, 1, 1, 1}, {1, 1, 1, 1}, {1.5, 1, 1, 1}}), 0, 0, 0, 0, nullptr));
    ASSERT_TRUE(r.addVolumes(
        record({{0.5, 1, 1, 1}, {1, 1, 1, 1}, {1.5, 1, 1, 1}, {2, 1, 1, 1}, {2.5, 1, 1, 1}}), 1, 0, 1, 0, nullptr));
    // 1.0002 shares the 1.000 key with 1, so only 2 is new among these depths.
    ASSERT_TRUE(r.addVolumes(record({{0.5, 1, 1, 1}, {1.0002, 1, 1, 1}, {1.5, 1, 1, 1}, {2, 1, 1, 1}}), 1, 2, 1,
                             0, nullptr));
    ASSERT_TRUE(r.addVolumes(record({{7, 1, 1, 1}}, {{-1, 1, 1, 1}}), 1, 2, 1, 0, nullptr));
    // Depths are gathered store-wide over locations 0 and 1: 3 from the first result, then 0.5, 1
    // and 1.5, then 2 and 2.5, and 7 last.
    EXPECT_EQ(cutDepths(r), (std::vector<double>{3, 0.5, 1, 1.5, 2, 2.5, 7}));
    std::vector<double> cd, fd;
    int32_t mc = 0, mf = 0;
    r.GetDepths(cd, mc, fd, mf);
    // The fill side saw only -1, so its top index is 0.
    EXPECT_EQ(mf, 0);
    EXPECT_EQ(fd, std::vector<double>{-1});
}

TEST(VolumeResultStore, AFreshStoreAnswersEmptyWithoutFailing) {
    VolumeResults r;
    EXPECT_EQ(r.LocationName(0), "");
    EXPECT_TRUE(cutDepths(r).empty());
    // No location exists until a result or a name creates it.
    EXPECT_EQ(r.location(0), nullptr);
    // Naming creates index 1, which location(1) below relies on.
    EXPECT_EQ(r.GetLocationIndex("NORTH"), 1);
    EXPECT_EQ(r.LocationName(1), "NORTH");
    EXPECT_EQ(r.getFinishedIndex("anything"), 0);
    EXPECT_EQ(r.getoriginalIndex("anything"), 0);
    EXPECT_FALSE(r.LocationVariablesChanged(1, 1));
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    // The new location is empty, so its totals add nothing.
    r.location(1)->CalcTotals(a, b, c, d, e, f);
    EXPECT_EQ(a + b + c + d + e + f, 0);
    EXPECT_EQ(r.location(1)->reportBenching(), 0);
}

TEST(VolumeResultStore, BadResultsAreRefusedWholeAndChangeNothing) {
    VolumeBands shortLists = record({{1, 1, 1, 1}});
    // The top index 3 claims four bands where the lists hold one.
    shortLists.maxCutBand = 3;
    VolumeBands shortVolumes = record({{1, 1, 1, 1}, {2, 1, 1, 1}});
    shortVolumes.cutVolumes.pop_back();
    const VolumeBands nanDepth = record({{1, 1, 1, 1}}, {{std::numeric_limits<double>::quiet_NaN(), 1, 1, 1}});
    const VolumeBands infDepth = record({{std::numeric_limits<double>::infinity(), 1, 1, 1}});
    const VolumeBands good = record({{1, 1, 1, 1}}, {{2, 2, 2, 2}});
    struct Case {
        const char* what;
        const VolumeBands& bands;
        int32_t loc, fin, orig;
    } cases[] = {
        {"finished 300", good, 0, 300, 0}, {"finished -1", good, 0, -1, 0}, {"original -1", good, 0, 0, -1},
        {"original 256", good, 0, 0, 256}, {"location -1", good, -1, 0, 0}, {"location 256", good, 256, 0, 0},
        {"lists shorter than the top index", shortLists, 0, 0, 0},
        {"one list shorter", shortVolumes, 0, 0, 0},
        {"a depth that is not a number", nanDepth, 0, 0, 0},
        {"an infinite depth", infDepth, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VolumeResults r;
        const EdgeCorrection edge{1, 2, 3, 4};
        // Edge correction and extra are also passed, so a refusal must drop them too.
        EXPECT_FALSE(r.addVolumes(c.bands, c.loc, c.fin, c.orig, 5, &edge));
        EXPECT_TRUE(cutDepths(r).empty());
        EXPECT_EQ(r.MaxLocation, 0);
        // After each refusal, no index at either end of 0 to 255 or beyond it shows a location, a
        // finished surface or an original surface.
        for (int32_t i : {-1, 0, 255, 256, 300}) {
            EXPECT_EQ(r.location(i), nullptr);
            EXPECT_FALSE(r.finishedUsed(i));
            EXPECT_FALSE(r.originalUsed(i));
        }
    }
    // The lower levels refuse the same way.
    volumeLocation loc;
    // Without a location number, the first index after the bands is the finished surface, so 256
    // lies out of range.
    EXPECT_FALSE(loc.addVolumes(good, 256, 0, 1, nullptr));
    EXPECT_FALSE(loc.addVolumes(nanDepth, 0, 0, 1, nullptr));
    // The refused results left neither an extra nor a finished entry behind.
    EXPECT_EQ(loc.originalExtra(0), 0);
    EXPECT_EQ(loc.finished(0), nullptr);
    volumeOriginal pair;
    EXPECT_FALSE(pair.addVolumes(shortLists));
    // The pair refused the record whole: no band remains.
    EXPECT_EQ(pair.cutBandCount(), 0u);
}

TEST(VolumeResultStore, LocationsAreFoundByTrimmedNameWithoutLetterCase) {
    VolumeResults r;
    // A result at location 4 raises MaxLocation to 4, so the next new name takes 5.
    ASSERT_TRUE(r.addVolumes(record({{1, 1, 1, 1}}), 4, 0, 0, 0, nullptr));
    EXPECT_EQ(r.MaxLocation, 4);
    EXPECT_EQ(r.GetLocationIndex("NORTH"), 5);
    // Lookup trims blanks and ignores letter case.
    EXPECT_EQ(r.GetLocationIndex(" north "), 5);
    EXPECT_EQ(r.LocationName(5), "NORTH");
    // A blank name is the unnamed index 0 and adds nothing.
    EXPECT_EQ(r.GetLocationIndex(""), 0);
    EXPECT_EQ(r.GetLocationIndex("   "), 0);
    // The blank lookups above created nothing: MaxLocation stays 5.
    EXPECT_EQ(r.MaxLocation, 5);
    // A stored name keeps its blanks.
    EXPECT_EQ(r.GetLocationIndex(" South "), 6);
    // Trimming applies only to comparison; the name is stored as given.
    EXPECT_EQ(r.LocationName(6), " South ");
    EXPECT_EQ(r.LocationName(-1), "");
    EXPECT_EQ(r.LocationName(200), "");

    // Index 255 is the last one a name can take.
    VolumeResults full;
    // 255 names take indexes 1 to 255 in turn.
    for (int i = 1; i <= 255; ++i) ASSERT_EQ(full.GetLocationIndex("L" + std::to_string(i)), i);
    // A 256th name is refused with -1 and leaves MaxLocation at 255.
    EXPECT_EQ(full.GetLocationIndex("one too many"), -1);
    EXPECT_EQ(full.MaxLocation, 255);
    EXPECT_EQ(full.GetLocationIndex("l17"), 17);
}

TEST(VolumeResultStore, TotalsSelectedTotalsAndLocationFigures) {
    VolumeResults r;
    const EdgeCorrection edge{1, 2, 3, 4};
    // Pair (1,1) gets three cut bands, one fill band and extra 2.5; pair (2,1) below gets one cut
    // band and extra 1.5, with the same correction both times.
    ASSERT_TRUE(r.addVolumes(record({{1, 10, 1, 2}, {2, 20, 2, 3}, {3, 30, 3, 4}}, {{1, 5, 6, 7}}), 0, 1, 1, 2.5,
                             &edge));
    ASSERT_TRUE(r.addVolumes(record({{2, 100, 10, 20}}), 0, 2, 1, 1.5, &edge));
    const volumeLocation& loc = *r.location(0);

    double cv = 0, fv = 0, cp = 0, fp = 0, cs = 0, fs = 0;
    loc.CalcTotals(cv, fv, cp, fp, cs, fs);
    // Cut volume 10 + 20 + 30 + 100 = 160, plan area 1 + 2 + 3 + 10 = 16, surface area 2 + 3 + 4 +
    // 20 = 29, while the fill side is the single band.
    EXPECT_DOUBLE_EQ(cv, 160);
    EXPECT_DOUBLE_EQ(fv, 5);
    EXPECT_DOUBLE_EQ(cp, 16);
    EXPECT_DOUBLE_EQ(fp, 6);
    EXPECT_DOUBLE_EQ(cs, 29);
    EXPECT_DOUBLE_EQ(fs, 7);
    // The accumulators are added to.
    loc.CalcTotals(cv, fv, cp, fp, cs, fs);
    EXPECT_DOUBLE_EQ(cv, 320);

    const DepthSelection twoAndThree{2, 3};
    // Depths 2 and 3 of pair (1,1): volume 20 + 30 = 50, plan area 2 + 3 = 5, surface area 3 + 4 =
    // 7. The fill band at depth 1 is left out.
    VolumeBands t = loc.getSelectedTotals(1, 1, &twoAndThree);
    EXPECT_DOUBLE_EQ(t.cutVolumes[0], 50);
    EXPECT_DOUBLE_EQ(t.cutPlanAreas[0], 5);
    EXPECT_DOUBLE_EQ(t.cutSurfaceAreas[0], 7);
    EXPECT_DOUBLE_EQ(t.fillVolumes[0], 0);
    EXPECT_EQ(t.maxCutBand, 0);
    // Selected totals come back as one band at index 0 with depth 0.
    EXPECT_EQ(t.cutDepths, std::vector<double>{0});
    // Two selected depths within the tolerance of one band count it once.
    const DepthSelection twice{2, 2.0000000001};
    EXPECT_DOUBLE_EQ(loc.getSelectedTotals(1, 1, &twice).cutVolumes[0], 20);
    const DepthSelection none;
    // An empty selection, like a null one, takes every band: 10 + 20 + 30 = 60.
    EXPECT_DOUBLE_EQ(loc.getSelectedTotals(1, 1, &none).cutVolumes[0], 60);
    EXPECT_DOUBLE_EQ(loc.getSelectedTotals(1, 1, nullptr).fillSurfaceAreas[0], 7);
    // Missing levels give zeros.
    for (auto [f, o] : {std::pair{9, 1}, std::pair{1, 9}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{300, 1}}) {
        const VolumeBands z = loc.getSelectedTotals(f, o, nullptr);
        EXPECT_EQ(z.cutVolumes, std::vector<double>{0});
        EXPECT_EQ(z.fillPlanAreas, std::vector<double>{0});
    }

    // 4 = 2.5 + 1.5, the extras of original 1 under both finished surfaces.
    EXPECT_DOUBLE_EQ(loc.originalExtra(1), 4);
    EXPECT_EQ(loc.highestOriginal(), 1);
    // 2 and 8 are twice the correction's first and last values, as two results each passed it.
    EXPECT_DOUBLE_EQ(loc.edgeCorrection().CutLength, 2);
    EXPECT_DOUBLE_EQ(loc.edgeCorrection().FillVolume, 8);
    EXPECT_TRUE(r.finishedUsed(1) && r.finishedUsed(2) && !r.finishedUsed(0));
    EXPECT_TRUE(r.originalUsed(1) && !r.originalUsed(2));
    std::vector<std::string> l, f, o;
    std::vector<bool> fu, ou;
    // Every list has 256 entries, one per index from 0 to 255.
    r.getSurfaces(l, f, o, fu, ou);
    EXPECT_EQ(l.size(), 256u);
    EXPECT_EQ(fu.size(), 256u);
    EXPECT_TRUE(fu[2]);
}

TEST(VolumeResultStore, UserVariablesReadOneWhileUnsetAndATornDownPairTakesNothing) {
    volumeLocation loc;
    EXPECT_EQ(loc.UserVar1(), 1);
    loc.setUserVar2(0);
    // Setting 0 still reads 1, the same as an unset variable.
    EXPECT_EQ(loc.UserVar2(), 1);
    loc.setUserVar2(2.5);
    EXPECT_EQ(loc.UserVar2(), 2.5);

    volumeOriginal pair;
    ASSERT_TRUE(pair.addVolumes(record({{1, 1, 1, 1}})));
    // After teardown, adds are refused and reads fail with error 91.
    pair.tearDown();
    EXPECT_FALSE(pair.addVolumes(record({{1, 1, 1, 1}})));
    EXPECT_EQ(kvr::test::errorNumberOf([&] { pair.getDepthBands(); }), 91);
    double a = 0;
    EXPECT_EQ(kvr::test::errorNumberOf([&] { pair.getTotals(a, a, a, a, a, a, nullptr); }), 91);
}
