// The report query over a store filled as the volume code fills it: plain
// and derived items, factors, depth limits and cycles; and a host that fills
// two locations and checks totals against sums worked out from its own rows.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ReportItem.h"
#include "RtFile.h"
#include "TestSupport.h"
#include "VolumeResults.h"

namespace {

// Pair (fin, orig) of location 0: a cut band at depth 1 and at depth 2, one fill band.
VolumeBands pairRecord(double cut1, double cut2, double plan, double fill) {
    VolumeBands b;
    b.cutDepths = {1, 2};
    b.cutVolumes = {cut1, cut2};
    b.cutPlanAreas = {plan, plan};
    b.cutSurfaceAreas = {plan + 1, plan + 1};
    b.maxCutBand = 1;
    b.fillDepths = {1};
    b.fillVolumes = {fill};
    b.fillPlanAreas = {plan / 2};
    b.fillSurfaceAreas = {plan};
    b.maxFillBand = 0;
    return b;
}

reportItem plain(const std::string& name, std::vector<int16_t> sec, std::vector<int16_t> ter,
                 std::vector<std::string> headings) {
    reportItem ri;
    ri.Name = name;
    ri.initialise();
    for (int16_t s : sec) ri.AddSecondary(s);
    for (int16_t t : ter) ri.AddTertiary(t);
    for (const auto& h : headings) ri.AddHeading(h);
    return ri;
}

const std::string Cut = "Cut m\u00b3", Fill = "Fill m\u00b3", CutPlan = "Cut plan Area m\u00b2";

}  // namespace

TEST(VolumeReportQuery, PlainItemsSumTheirPairsHeadingsAndFactors) {
    VolumeResults r;
    ASSERT_TRUE(r.addVolumes(pairRecord(10, 5, 4, 3), 0, 1, 5, 0, nullptr));   // cut 15, plan 8
    ASSERT_TRUE(r.addVolumes(pairRecord(20, 1, 6, 2), 0, 2, 5, 0, nullptr));   // cut 21, plan 12
    ASSERT_TRUE(r.addVolumes(pairRecord(100, 0, 0, 0), 0, 1, 6, 0, nullptr));  // another original
    const std::vector<const reportItem*> none;

    reportItem item = plain("A", {1, 2}, {5}, {Cut});
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, item, none), 36);
    item.AddHeading(CutPlan);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, item, none), 56);
    item.FactorMethod = 1;
    item.setMultiplyer(0.5);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, item, none), 28);

    struct Case {
        const char* what;
        int16_t method;
        double expected;
    } factors[] = {{"no factor", 0, 56}, {"finished dip (never stored)", 2, 0}, {"original dip", 3, 0},
                   {"UserVar1 unset reads 1", 4, 56}, {"UserVar2 set to 2", 5, 112}, {"unknown method", 9, 56}};
    r.location(0)->setUserVar2(2);
    for (const Case& c : factors) {
        SCOPED_TRACE(c.what);
        item.FactorMethod = c.method;
        EXPECT_DOUBLE_EQ(r.QueryVolume(0, item, none), c.expected);
    }

    // Headings match by the words they contain, in order; others add nothing.
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, plain("B", {1}, {5}, {"my cut metres", "volume"}), none), 15);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, plain("C", {1}, {5}, {Fill, "Fill plan Area m\u00b2"}), none), 3 + 2);
    // Depth limits: only the depth-2 cut bands.
    reportItem limited = plain("D", {1, 2}, {5}, {Cut});
    limited.AddDepth(2);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, limited, none), 6);
    // Surfaces outside 0 to 255, missing lists and locations count nothing.
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, plain("E", {300, -1, 1}, {5}, {Cut}), none), 15);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, plain("F", {}, {5}, {Cut}), none), 0);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, plain("G", {1}, {}, {Cut}), none), 0);
    EXPECT_DOUBLE_EQ(r.QueryVolume(256, item, none), 0);
    EXPECT_DOUBLE_EQ(r.QueryVolume(-1, item, none), 0);
    EXPECT_DOUBLE_EQ(r.QueryVolume(3, item, none), 0);
    EXPECT_DOUBLE_EQ(VolumeResults{}.QueryVolume(0, item, none), 0);
    // A plain item that was never given its lists fails as an object without them.
    reportItem bare;
    EXPECT_EQ(kvr::test::errorNumberOf([&] { r.QueryVolume(0, bare, none); }), 91);
}

TEST(VolumeReportQuery, DerivedItemsCombineNamedItemsAndCyclesCountZero) {
    VolumeResults r;
    ASSERT_TRUE(r.addVolumes(pairRecord(10, 5, 4, 3), 0, 1, 5, 0, nullptr));
    reportItem a = plain("A", {1}, {5}, {Cut});   // 15
    reportItem b = plain("B", {1}, {5}, {Fill});  // 3
    reportItem d;
    d.Name = "D";
    d.ItemDerived = true;
    d.AddItemsToAdd("A");
    d.AddItemsToSubtract("B");
    std::vector<const reportItem*> all{&a, &b, &d};

    struct Case {
        int16_t method;
        double multiplier;
        double expected;
    } cases[] = {{0, 0, 12}, {1, 2, 24}, {3, 0, 0}};
    for (const Case& c : cases) {
        d.FactorMethod = c.method;
        d.setMultiplyer(c.multiplier);
        EXPECT_DOUBLE_EQ(r.QueryVolume(0, d, all), c.expected) << c.method;
    }
    d.FactorMethod = 0;

    // Every item of a listed name counts; names compare with letter case.
    reportItem a2 = plain("A", {1}, {5}, {CutPlan});  // 8
    reportItem lower = plain("a", {1}, {5}, {Cut});
    all = {&a, &b, &d, &a2, &lower};
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, d, all), 15 + 8 - 3);

    // An item naming itself adds nothing for that entry.
    d.AddItemsToAdd("D");
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, d, all), 20);

    // A adds B, B adds A: the item met again on its own path counts 0.
    reportItem x, y;
    x.Name = "X";
    x.ItemDerived = true;
    x.AddItemsToAdd("Y");
    x.AddItemsToAdd("A");
    y.Name = "Y";
    y.ItemDerived = true;
    y.AddItemsToAdd("X");
    y.AddItemsToAdd("B");
    const std::vector<const reportItem*> cyclic{&x, &y, &a, &b};
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, x, cyclic), 3 + 15);
    EXPECT_DOUBLE_EQ(r.QueryVolume(0, y, cyclic), 15 + 3);
}

// The code that computes volumes, played by the test: it fills a store for two
// named locations and several surface pairs with hand-made rows, asks for
// totals, selected totals and depth bands, and writes its report items.
TEST(VolumeReportQuery, AHostsStoreAgreesWithSumsOfItsOwnRows) {
    struct Row {
        int32_t loc, fin, orig;
        bool cut;
        double depth, volume, plan, surface;
    };
    VolumeResults r;
    const int32_t north = r.GetLocationIndex("North");
    const int32_t south = r.GetLocationIndex("South");
    ASSERT_EQ(north, 1);
    ASSERT_EQ(south, 2);
    std::vector<Row> rows;
    for (int32_t loc : {north, south})
        for (int32_t fin : {1, 2})
            for (int32_t orig : {4, 5, 6})
                for (int k = 0; k < 6; ++k) {
                    const double depth = 0.5 * (k % 3 + 1);
                    rows.push_back({loc, fin, orig, k % 2 == 0, depth, loc * 100.0 + fin * 10 + orig + k * 0.25,
                                    fin + k * 0.5, orig + k * 0.125});
                }
    for (const Row& row : rows) {
        VolumeBands b;
        auto& depths = row.cut ? b.cutDepths : b.fillDepths;
        depths = {row.depth};
        (row.cut ? b.cutVolumes : b.fillVolumes) = {row.volume};
        (row.cut ? b.cutPlanAreas : b.fillPlanAreas) = {row.plan};
        (row.cut ? b.cutSurfaceAreas : b.fillSurfaceAreas) = {row.surface};
        (row.cut ? b.maxFillBand : b.maxCutBand) = -1;
        ASSERT_TRUE(r.addVolumes(b, row.loc, row.fin, row.orig, 0, nullptr));
    }

    // Sums worked out directly from the rows.
    auto sum = [&](auto keep, bool cut, double Row::*field) {
        double s = 0;
        for (const Row& row : rows)
            if (row.cut == cut && keep(row)) s += row.*field;
        return s;
    };
    for (int32_t loc : {north, south}) {
        double cv = 0, fv = 0, cp = 0, fp = 0, cs = 0, fs = 0;
        r.location(loc)->CalcTotals(cv, fv, cp, fp, cs, fs);
        auto atLoc = [&](const Row& row) { return row.loc == loc; };
        EXPECT_NEAR(cv, sum(atLoc, true, &Row::volume), 1e-9);
        EXPECT_NEAR(fv, sum(atLoc, false, &Row::volume), 1e-9);
        EXPECT_NEAR(cp, sum(atLoc, true, &Row::plan), 1e-9);
        EXPECT_NEAR(fs, sum(atLoc, false, &Row::surface), 1e-9);
        for (int32_t fin : {1, 2})
            for (int32_t orig : {4, 5, 6}) {
                auto atPair = [&](const Row& row) { return atLoc(row) && row.fin == fin && row.orig == orig; };
                const DepthSelection sel{1.0, 2.0};
                const VolumeBands t = r.location(loc)->getSelectedTotals(fin, orig, &sel);
                auto selected = [&](const Row& row) { return atPair(row) && (row.depth == 1.0 || row.depth == 2.0); };
                EXPECT_NEAR(t.cutVolumes[0], sum(selected, true, &Row::volume), 1e-9);
                EXPECT_NEAR(t.fillPlanAreas[0], sum(selected, false, &Row::plan), 1e-9);
                // Depth bands: one per depth and side, in order of first arrival.
                const VolumeBands bands = r.location(loc)->getDepthBands(fin, orig);
                std::map<double, double> cutByDepth;
                for (const Row& row : rows)
                    if (atPair(row) && row.cut) cutByDepth[row.depth] += row.volume;
                ASSERT_EQ(bands.maxCutBand + 1, static_cast<int32_t>(cutByDepth.size()));
                for (int32_t i = 0; i <= bands.maxCutBand; ++i)
                    EXPECT_NEAR(bands.cutVolumes[i], cutByDepth[bands.cutDepths[i]], 1e-9);
            }
    }
    EXPECT_EQ(r.LocationName(north), "North");

    // The report: an item over two pairs of the north, and a derived net item.
    reportItem cut = plain("North cut", {1, 2}, {5}, {Cut});
    reportItem fill = plain("North fill", {1, 2}, {5}, {Fill});
    reportItem net;
    net.Name = "Net";
    net.ItemDerived = true;
    net.AddItemsToAdd("North cut");
    net.AddItemsToSubtract("North fill");
    const std::vector<const reportItem*> items{&cut, &fill, &net};
    auto pair5 = [&](const Row& row) { return row.loc == north && row.orig == 5; };
    EXPECT_NEAR(r.QueryVolume(north, net, items), sum(pair5, true, &Row::volume) - sum(pair5, false, &Row::volume),
                1e-9);

    kvr::test::TempDir dir;
    const std::string path = (dir / "report items.txt").string();
    {
        kvr::rt::SeqFile f(path, kvr::rt::FileMode::Output);
        for (const reportItem* ri : items) ri->WriteDataToFile(f);
        f.close();
    }
    const std::string bytes = kvr::test::readBytes(path);
    EXPECT_EQ(bytes.substr(0, 22), "{\r\nitem name=North cut");
    EXPECT_NE(bytes.find("headings:\r\nFill m\xb3\r\nitem derived=0"), std::string::npos);
    EXPECT_NE(bytes.find("item derived=1\r\nadd:\r\nNorth cut\r\nsubtract:\r\nNorth fill\r\ndepths\r\n}\r\n"),
              std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "}\r\n");
}
