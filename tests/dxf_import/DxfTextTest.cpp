#include "DxfText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "DXFEntityRecord.h"

using kvr::dxf::DxfText;

// Copies share one string; each holder keeps it alive on its own, and a
// moved-from or emptied holder reads as an empty string.
TEST(DxfText, CopiesShareAndOutliveTheirSource) {
    std::vector<DxfText> held;
    {
        DxfText name(std::string("CONTINUOUS"));
        for (int i = 0; i < 3; ++i) held.push_back(name);
        EXPECT_EQ(&held[0].str(), &held[2].str()) << "one string between the copies";
        DxfText moved(std::move(name));
        EXPECT_TRUE(name.empty());
        EXPECT_EQ(name, "");
        held[1] = moved;
        held[1] = held[1];
    }
    for (const DxfText& t : held) EXPECT_EQ(t, "CONTINUOUS");
    held[0] = DxfText("DASHED");
    EXPECT_EQ(held[0], "DASHED");
    EXPECT_EQ(held[2], std::string("CONTINUOUS"));
    EXPECT_FALSE(held[0] == held[2]);
    EXPECT_TRUE(DxfText() == DxfText(""));
    EXPECT_EQ(DxfText().c_str(), std::string());
}

// Entries taken from a list with room reserved keep their strings when the
// list grows past the room and moves.
TEST(DxfText, EntriesKeepTheirStringsWhenTheListMoves) {
    kvr::dxf::DXFEntityLists lists;
    lists.reserveFor(40);
    for (int i = 0; i < 100; ++i) {
        kvr::dxf::DXFEntityRecord e;
        e.setText("T" + std::to_string(i));
        e.setFont("Arial");
        lists.add(e);
    }
    ASSERT_EQ(lists.No_Entities, 100);
    ASSERT_EQ(lists.EntityList.size(), 101u);
    EXPECT_TRUE(lists.EntityList[0].Text().empty()) << "entry 0 is never used";
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(lists.EntityList[size_t(i)].Text(), "T" + std::to_string(i - 1)) << i;
    EXPECT_EQ(lists.EntityList[100].Font(), "Arial");
}

// Entries share their strings and rarer numbers until one of them changes
// its own: the others keep what they held.
TEST(DxfText, ACopiedEntryChangesAloneAndASharedOneStaysAsTheOtherHeldIt) {
    kvr::dxf::DXFEntityRecord a;
    a.setLineType("DASHED");
    a.setText("Door");
    a.setHeightOrScaleX(2.5f);
    kvr::dxf::DXFEntityRecord b = a;
    b.setText("Window");
    b.setScaleY(3);
    EXPECT_EQ(a.Text(), "Door");
    EXPECT_EQ(a.ScaleY(), 0.0f);
    EXPECT_EQ(b.Text(), "Window");
    EXPECT_EQ(b.LineType(), "DASHED");
    EXPECT_EQ(b.HeightOrScaleX(), 2.5f);
    kvr::dxf::DXFEntityRecord c;
    c.X = 4;
    c.shareDetailsOf(b);
    a = std::move(b);
    a.setFont("Arial");
    EXPECT_EQ(c.Text(), "Window");
    EXPECT_TRUE(c.Font().empty());
    EXPECT_EQ(a.Font(), "Arial");
    EXPECT_EQ(c.X, 4.0f);
    EXPECT_TRUE(kvr::dxf::DXFEntityRecord().LineType().empty());
}

// The compact list gives back every entry exactly as it was added, whatever
// its kind, flags, strings and coordinates (signed zeros and runs that share
// everything but their coordinates included), and keeps one shared record
// for a run of vertices.
TEST(DXFEntityStore, GivesBackEveryEntryAsItWasAddedAndARunSharesOneRecord) {
    std::mt19937 random(93);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const float values[] = {0.0f, -0.0f, 1.5f, -2.25e7f, 3.4e38f, 1e-40f};
    std::vector<kvr::dxf::DXFEntityRecord> plain(1);
    kvr::dxf::DXFEntityLists lists;
    lists.reserveFor(64);
    kvr::dxf::DXFEntityRecord last;
    for (int i = 0; i < 3000; ++i) {
        kvr::dxf::DXFEntityRecord e;
        if (pick(3) == 0) {
            e = last;  // the same as the entry before, but for its coordinates
            if (pick(2)) e.setText("U" + std::to_string(i));  // or its text too
        } else {
            e.RadiusOrRotation = values[pick(6)];
            e.Colour = pick(2) ? 0xFFFFFF : pick(256);
            e.IsCircle = pick(4) == 0 ? kvr::dxf::DxfTrue : 0;
            e.IsVertex = pick(2) ? kvr::dxf::DxfTrue : 0;
            e.IsInsert = pick(4) == 0 ? kvr::dxf::DxfTrue : 0;
            e.IsText = pick(4) == 0 ? kvr::dxf::DxfTrue : 0;
            e.LayerNo = int16_t(pick(3) - 1);
            e.VAlign = int16_t(pick(4));
            if (pick(2)) e.setText("T" + std::to_string(pick(5)));
            if (pick(3) == 0) e.setLineType("DASHED");
            if (pick(3) == 0) e.setScaleY(values[pick(6)]);
        }
        e.X = values[pick(6)], e.Y = values[pick(6)], e.Z = values[pick(6)];
        e.StartsLine = pick(2) ? kvr::dxf::DxfTrue : 0;
        lists.add(e);
        plain.push_back(e);
        last = e;
    }
    ASSERT_EQ(lists.EntityList.size(), plain.size());
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    for (size_t i = 0; i < plain.size(); ++i) {
        const kvr::dxf::DXFEntityRecord got = lists.EntityList[i];
        const kvr::dxf::DXFEntityRecord& want = plain[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(bits(got.X), bits(want.X));
        EXPECT_EQ(bits(got.Y), bits(want.Y));
        EXPECT_EQ(bits(got.Z), bits(want.Z));
        EXPECT_EQ(bits(got.RadiusOrRotation), bits(want.RadiusOrRotation));
        EXPECT_EQ(std::make_tuple(int(got.Colour), int(got.IsCircle), int(got.IsVertex), int(got.IsInsert),
                                  int(got.IsText), int(got.StartsLine), got.LayerNo, got.VAlign),
                  std::make_tuple(int(want.Colour), int(want.IsCircle), int(want.IsVertex), int(want.IsInsert),
                                  int(want.IsText), int(want.StartsLine), want.LayerNo, want.VAlign));
        EXPECT_EQ(got.Text(), want.Text());
        EXPECT_EQ(got.LineType(), want.LineType());
        EXPECT_EQ(bits(got.ScaleY()), bits(want.ScaleY()));
    }

    // A run: one shared record for all its vertices.
    kvr::dxf::DXFEntityStore run;
    kvr::dxf::DXFEntityRecord vertex;
    vertex.IsVertex = kvr::dxf::DxfTrue;
    vertex.LayerNo = 3;
    const uint32_t shared = run.share(vertex);
    for (int k = 0; k <= 100; ++k) run.pushPoint(float(k), float(-k), 0, k == 0, shared);
    EXPECT_EQ(run.sharedCount(), 2u) << "entry 0's and the run's";
    EXPECT_EQ(run[1].StartsLine, kvr::dxf::DxfTrue);
    EXPECT_EQ(run[101].X, 100.0f);
    EXPECT_EQ(run[101].LayerNo, 3);
    EXPECT_EQ(run[101].StartsLine, 0);
    // Room made for a run and filled afterwards.
    const size_t at = run.grow(300);
    for (size_t k = 0; k < 300; ++k) run.setPoint(at + k, 1.0f, float(k), 2.0f, k == 0, shared);
    ASSERT_EQ(run.size(), 402u);
    EXPECT_EQ(run[102].StartsLine, kvr::dxf::DxfTrue);
    EXPECT_EQ(std::make_tuple(run[401].X, run[401].Y, run[401].Z, run[401].StartsLine, int(run[401].LayerNo)),
              std::make_tuple(1.0f, 299.0f, 2.0f, 0, 3));
    EXPECT_EQ(run[101].X, 100.0f) << "what was there before the room stays";
}

// The points of an arc kept as its steps read back as the very floats the
// conversion makes point by point, whichever order they are read in, with
// other entries and other arcs (the same steps, other transforms and units,
// room made and filled) between them.
TEST(DXFEntityStore, ArcPointsReadBackAsTheConversionMadeThemInAnyOrder) {
    std::mt19937 random(930);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    kvr::dxf::DXFEntityStore store;
    std::vector<kvr::dxf::DXFEntityRecord> plain(1);
    const kvr::dxf::ExtrusionTransform transforms[] = {{}, {0, 0, -1}, {0.1, 0.3, 0.9}};
    kvr::dxf::DXFEntityRecord vertex;
    vertex.IsVertex = kvr::dxf::DxfTrue;
    for (int i = 0; i < 400; ++i) {
        vertex.LayerNo = int16_t(i % 3);
        const uint32_t shared = store.share(vertex);
        if (i % 5 == 4) {
            // Room made for a run and filled afterwards.
            const size_t at = store.grow(3);
            for (size_t k = 0; k < 3; ++k) {
                kvr::dxf::DXFEntityRecord e = vertex;
                e.X = float(i), e.Y = float(k), e.Z = 1.5f, e.StartsLine = k == 0 ? kvr::dxf::DxfTrue : 0;
                store.setPoint(at + k, e.X, e.Y, e.Z, k == 0, shared);
                plain.push_back(e);
            }
            continue;
        }
        const double cx = uniform(-1e6, 1e6), cy = uniform(-1e6, 1e6), radius = uniform(0.01, 500);
        const double start = i % 7 == 0 ? 10.0 : uniform(-720, 720), end = i % 7 == 0 ? 80.0 : uniform(-720, 720);
        const kvr::dxf::ArcSteps steps = kvr::dxf::arcSteps(cx, cy, radius, start, end, i % 2 ? 400 : 37);
        const auto& transform = transforms[i % 3];
        const double unit = i % 4 == 0 ? 0.001 : 1.0;
        store.pushArc(cx, cy, radius, steps, transform, unit, shared);
        kvr::dxf::forEachArcPoint(cx, cy, radius, steps, transform, [&](double x, double y, int32_t k) {
            kvr::dxf::DXFEntityRecord e = vertex;
            e.X = float(x * unit), e.Y = float(y * unit), e.Z = 0, e.StartsLine = k == 0 ? kvr::dxf::DxfTrue : 0;
            plain.push_back(e);
        });
        kvr::dxf::DXFEntityRecord e = vertex;
        e.X = float(-i), e.Y = 2.5f, e.Z = -0.0f;
        store.pushPoint(e.X, e.Y, e.Z, false, shared);
        plain.push_back(e);
    }
    ASSERT_EQ(store.size(), plain.size());
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    auto same = [&](size_t i) {
        const kvr::dxf::DXFEntityRecord got = store[i];
        const kvr::dxf::DXFEntityRecord& want = plain[i];
        return bits(got.X) == bits(want.X) && bits(got.Y) == bits(want.Y) && bits(got.Z) == bits(want.Z) &&
               got.StartsLine == want.StartsLine && got.IsVertex == want.IsVertex && got.LayerNo == want.LayerNo;
    };
    std::vector<size_t> order(plain.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (const char* how : {"forward", "backward", "shuffled"}) {
        if (how[0] == 'b') std::reverse(order.begin(), order.end());
        if (how[0] == 's') std::shuffle(order.begin(), order.end(), random);
        size_t wrong = 0, first = 0;
        for (size_t i : order)
            if (!same(i) && wrong++ == 0) first = i;
        EXPECT_EQ(wrong, 0u) << how << ", first at entry " << first;
    }
}
