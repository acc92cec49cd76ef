// The loader's triangulating path: texts, progress, cancel and the messages
// for points that cannot be triangulated.
#include <gtest/gtest.h>

#include "Interaction.h"
#include "ModelTriangulation.h"
#include "TestSupport.h"
#include "TinTestSupport.h"

using kvr::test::modelOf;
using kvr::test::Pt;

namespace {

class RecordingStatus : public kvr::ui::StatusLine {
public:
    std::vector<std::string> texts;
    void setSimpleText(const std::string& text) override {
        StatusLine::setSimpleText(text);
        texts.push_back(text);
    }
};

class RecordingProgress : public kvr::ui::KVR_Progometer {
public:
    std::vector<int> percents;
    int starts = 0, finishes = 0;
    void start() override {
        KVR_Progometer::start();
        ++starts;
    }
    void finish() override {
        KVR_Progometer::finish();
        ++finishes;
    }
    void setPercentDone(int p) override {
        KVR_Progometer::setPercentDone(p);
        percents.push_back(p);
    }
};

std::vector<Pt> squareWithCentreAndAGap() {
    return {{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}, {5, 5, 5}, {3, 7, -999}};
}

TEST(TriangulateModel, GivesASurfaceOverTheLevelledPoints) {
    auto m = modelOf(squareWithCentreAndAGap());
    RecordingStatus status;
    RecordingProgress progress;
    int16_t highest = 255;
    std::string name = "/job/SITE.GPF";
    RenderEngine::triangulateModel(m, highest, name, true, &status, &progress);
    EXPECT_EQ(name, "/job/SITE.GPF");
    EXPECT_EQ(m.NumTri, 4);
    EXPECT_EQ(highest, 1);
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        EXPECT_EQ(m.EdCon[t], -1);
        EXPECT_EQ(m.EdLayers[t], 0);
        for (int k = 1; k <= 3; ++k) EXPECT_NE(m.EdTri.at(t, k), 6);
    }
    EXPECT_EQ(kvr::test::checkNetwork(m), "");
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Calculating convex hull", "Calculating triangles"}));
    EXPECT_EQ(status.Style(), 1);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.finishes, 1);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_EQ(progress.percents.back(), 100);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    EXPECT_FALSE(kvr::test::ui().hourglass());
}

TEST(TriangulateModel, PointsThatCannotBeTriangulatedAreRefusedWithAMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Pt> pts;
        std::string message;
    } cases[] = {
        {"two levelled points", {{0, 0, 1}, {5, 5, -999}, {9, 0, 2}},
         "The selected file contains less than 3 points with valid levels and could not be triangulated."},
        {"NaN levels", {{0, 0, nan}, {5, 5, nan}, {9, 0, 2}, {1, 1, nan}},
         "The selected file contains less than 3 points with valid levels and could not be triangulated."},
        {"on one line", {{0, 0, 1}, {5, 5, 1}, {9, 9, 2}, {1, 1, 1}},
         "Unable to triangulate these points. Could not form the convex hull."},
        {"at one position", {{2, 2, 1}, {2, 2, 3}, {2, 2, 2}},
         "Unable to triangulate these points. Could not form the convex hull."},
    };
    for (const auto& c : cases) {
        kvr::test::ui().reset();
        auto m = modelOf(c.pts);
        RecordingProgress progress;
        int16_t highest = 255;
        std::string name = "/job/SITE.GPF";
        RenderEngine::triangulateModel(m, highest, name, true, nullptr, &progress);
        EXPECT_EQ(name, "") << c.name;
        EXPECT_EQ(m.NumTri, 0) << c.name;
        EXPECT_EQ(highest, 255) << c.name;
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u) << c.name;
        const auto& box = kvr::test::ui().shown()[0];
        EXPECT_EQ(box.text, c.message) << c.name;
        EXPECT_EQ(box.title, "Quorvel");
        EXPECT_EQ(box.style, kvr::ui::vbExclamation);
    }
}

TEST(TriangulateModel, CancelEndsTheRunAndAbandonsTheOpen) {
    std::vector<Pt> pts;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) pts.push_back({i * 1.0 + (j % 3) * 0.1, j * 1.0, 1});
    auto m = modelOf(pts);
    RecordingProgress progress;
    progress.onPercent = [&](int p) {
        if (p >= 40) progress.setCancel(true);
    };
    int16_t highest = 255;
    std::string name = "/job/SITE.GPF";
    RenderEngine::triangulateModel(m, highest, name, true, nullptr, &progress);
    EXPECT_EQ(name, "");
    EXPECT_EQ(m.NumTri, 0);
    EXPECT_EQ(progress.percents.back(), 40);
    EXPECT_EQ(progress.finishes, 1);
}

TEST(TriangulateModel, IncompletePointReadAbandonsTheOpen) {
    auto m = modelOf(squareWithCentreAndAGap());
    RecordingProgress progress;
    int16_t highest = 255;
    std::string name = "/job/SITE.GPF";
    RenderEngine::triangulateModel(m, highest, name, false, nullptr, &progress);
    EXPECT_EQ(name, "");
    EXPECT_EQ(m.NumTri, 0);
}

}  // namespace
