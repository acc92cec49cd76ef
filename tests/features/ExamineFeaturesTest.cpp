#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ExamineFeatures.h"
#include "FeatureCodeTestDefs.h"
#include "Interaction.h"
#include "TestSupport.h"

using namespace feature_Render;

namespace {

// After sorting, the definitions are: points 1 MH, 2 ST, 3 TP, 4 TREE;
// lines 1-3 EDGE, 4 FE, 5 KERB (smoothing 2, text X 1.5, parallel).
const std::vector<std::string> Codes = {
    "",                     // element 0
    "KERB/ST/<A>/TLX2",     // 1
    "TREE/S3",              // 2
    "KERB/<B>",             // 3
    "FE/<C>",               // 4
    "KERB/-9",              // 5: leads to point -4
    "KERB/2",               // 6: leads to point 8
    "TREE",                 // 7: not interpreted (flag)
    "KERB",                 // 8
    "fe/<D>/TLX5",          // 9
    "KERB/<E>/-20",         // 10: the vertex leads outside, so does its marker
    "KERB/3 KERB/4",        // 11: both vertices lead outside
    "TREE",                 // 12
};

class ExamineFeaturesTest : public ::testing::Test {
protected:
    void build(kvr::ui::KVR_Progometer* progress = nullptr, int32_t skipFlags = 0) {
        for (size_t i = 1; i < Codes.size(); ++i) codes[int64_t(i)] = Codes[i];
        FeatureBuildInput in{codes, [&](int32_t i) { return i == 7 || skipFlags ? skipFlags | 0x8000000 : 0; }, 12, 1, 12};
        ExamineFeatures(in, defs.points, defs.pointCount, defs.lines, defs.lineCount, progress, items, cancelled, flags);
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& s : kvr::test::ui().shown()) out.push_back(s.text);
        return out;
    }
    std::vector<int32_t> pointDefs() const {
        std::vector<int32_t> out;
        for (int i = 1; i <= items.PointFeatureItemCount; ++i) out.push_back(items.PointFeatureItems[i].DefIndex);
        return out;
    }
    kvr::test::FeatureCodeDefs defs;
    kvr::PagedArray<std::string> codes;
    FeatureItemTables items;
    bool cancelled = true;
    kvr::PagedArray<int16_t> flags;
};

TEST_F(ExamineFeaturesTest, FinalOrderOfPointAndLineItems) {
    build();
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(messages(), (std::vector<std::string>{badLinkMessage(5), badLinkMessage(10), badLinkMessage(11),
                                                    badLinkMessage(11)}));
    EXPECT_EQ(badLinkMessage(5), "Line originating at Line 5\r\npoints to a non existent point.\r\nWill ignore it.");

    // Markers of KERB (line 5), markers of FE (line 4), then the trees.
    ASSERT_EQ(items.PointFeatureItemCount, 7);
    struct P {
        int32_t def, lineDef, point, link;
        float textX;
    };
    const P want[] = {{-3, 5, 1, 0, 2}, {-3, 5, 3, 0, 2}, {-3, 5, 10, 0, 2}, {-3, 4, 4, 0, 0},
                      {-3, 4, 9, 0, 5}, {4, 0, 2, 0, 0.1f}, {4, 0, 12, 0, 0.1f}};
    for (int i = 1; i <= 7; ++i) {
        const auto& p = items.PointFeatureItems[i];
        const P& w = want[i - 1];
        EXPECT_EQ(p.DefIndex, w.def) << i;
        EXPECT_EQ(p.LineDefIndex, w.lineDef) << i;
        EXPECT_EQ(p.PointNumber, w.point) << i;
        EXPECT_EQ(p.Link, w.link) << i;  // the marker of point 10 led outside: 0, no message
        // The carried offset of KERB stops where FE's markers begin.
        EXPECT_FLOAT_EQ(p.TextOffsetX, w.textX) << i;
    }

    // KERB's one linked vertex goes first; FE follows.
    ASSERT_EQ(items.LineFeatureItemCount, 6);
    struct L {
        int32_t def, point, link, curve;
    };
    const L lines[] = {{5, 6, 8, 2}, {5, 1, 0, 2}, {5, 3, 0, -1}, {5, 8, 0, -1}, {4, 4, 0, -1}, {4, 9, 0, -1}};
    for (int i = 1; i <= 6; ++i) {
        const auto& v = items.LineFeatureItems[i];
        EXPECT_EQ(v.DefIndex, lines[i - 1].def) << i;
        EXPECT_EQ(v.PointNumber, lines[i - 1].point) << i;
        EXPECT_EQ(v.Link, lines[i - 1].link) << i;
        EXPECT_EQ(v.CurveKind, lines[i - 1].curve) << i;
    }
}

TEST_F(ExamineFeaturesTest, CancelLeavesTheItemsInPointOrder) {
    kvr::ui::KVR_Progometer progress;
    progress.onPercent = [&](int p) {
        if (p >= 50) progress.setCancel(true);
    };
    build(&progress);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(progress.finished());
    EXPECT_EQ(progress.PercentDone(), 50);
    EXPECT_EQ(pointDefs(), (std::vector<int32_t>{-3, 4, -3, -3}));  // points 1 to 6, unsorted
    EXPECT_EQ(items.LineFeatureItemCount, 4);
    EXPECT_EQ(messages(), std::vector<std::string>{badLinkMessage(5)});
    // Offsets are still carried: the marker of point 1 takes its own; the tree
    // between the markers stops the carry, so point 3's marker keeps its own.
    EXPECT_FLOAT_EQ(items.PointFeatureItems[1].TextOffsetX, 2);
    EXPECT_FLOAT_EQ(items.PointFeatureItems[3].TextOffsetX, 1.5f);
}

TEST_F(ExamineFeaturesTest, SkippedPointsGiveNoItemsAndProgressReachesTheEnd) {
    kvr::ui::KVR_Progometer progress;
    build(&progress, 0x4000000);
    EXPECT_EQ(items.PointFeatureItemCount, 0);
    EXPECT_EQ(items.LineFeatureItemCount, 0);
    EXPECT_EQ(progress.PercentDone(), 100);
    EXPECT_FALSE(cancelled);
}

TEST_F(ExamineFeaturesTest, NoDefinitionsGiveNoItems) {
    defs.pointCount = defs.lineCount = 0;
    items.PointFeatureItemCount = 3;
    build();
    EXPECT_EQ(items.PointFeatureItemCount, 0);
    EXPECT_EQ(items.LineFeatureItemCount, 0);
    EXPECT_TRUE(messages().empty());
}

// The error box of a failing point: the user mends the code (as one would
// mend a file) and answers; the box's title is kept.
class MendingUser final : public kvr::ui::Interaction {
public:
    MendingUser(kvr::PagedArray<std::string>& codes, int answer) : codes_(codes), answer_(answer) {}
    int msgBox(const std::string&, int, const std::string& title) override {
        titles.push_back(title);
        codes_[1] = "TREE KERB/H7";
        return answer_;
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void beep() override {}
    void setHourglass(bool) override {}
    void setStatusText(const std::string&) override {}
    std::vector<std::string> titles;

private:
    kvr::PagedArray<std::string>& codes_;
    int answer_;
};

TEST_F(ExamineFeaturesTest, RetryAfterAnErrorDoesNotDuplicateThePointsItems) {
    struct Row {
        int answer;
        int32_t points, lines;
    };
    // Retry runs the mended point once more from the items it had before;
    // Ignore keeps what the point made and goes on; Abort leaves without the
    // unfinished point's items.
    for (const Row& row : {Row{kvr::ui::vbRetry, 2, 1}, Row{kvr::ui::vbIgnore, 2, 1}, Row{kvr::ui::vbAbort, 0, 0}}) {
        items.clear();
        kvr::PagedArray<std::string> c;
        c[1] = "TREE KERB/H1E999";
        c[2] = "TREE";
        MendingUser user(c, row.answer);
        kvr::ui::setInteraction(&user);
        FeatureBuildInput in{c, [](int32_t) { return 0; }, 2, 1, 2};
        ExamineFeatures(in, defs.points, defs.pointCount, defs.lines, defs.lineCount, nullptr, items, cancelled, flags);
        kvr::ui::setInteraction(&kvr::test::ui());
        EXPECT_EQ(items.PointFeatureItemCount, row.points) << row.answer;
        EXPECT_EQ(items.LineFeatureItemCount, row.lines) << row.answer;
        EXPECT_EQ(user.titles, std::vector<std::string>{"Error in Examining Features"});
        if (row.answer == kvr::ui::vbRetry) EXPECT_FLOAT_EQ(items.LineFeatureItems[1].Height, 7);
    }
}

}  // namespace
