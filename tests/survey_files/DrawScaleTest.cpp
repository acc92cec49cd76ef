#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "GdiDeviceContext.h"
#include "PlanDrawContext.h"
#include "RenderEngineDrawScale.h"
#include "RtError.h"
#include "TestSupport.h"

using kvr::test::errorNumberOf;

namespace {

class NoDevice : public kvr::gdi::DeviceContext {
public:
    int GetDeviceCaps(int) const override { return 0; }
};

// A picture of a given size in twips and pixels, its scale set by the test.
class Picture : public kvr::ui::DrawingSurface {
public:
    Picture(double widthTwips, double heightTwips) : w_(widthTwips), h_(heightTwips) {}
    double Width() const override { return w_; }
    double Height() const override { return h_; }
    int ClientWidth() const override { return static_cast<int>(w_ / 15); }
    int ClientHeight() const override { return static_cast<int>(h_ / 15); }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { return dc_; }

private:
    double w_, h_;
    NoDevice dc_;
};

// A section box running from a start point towards an end point.
class Box : public kvr::KVRMultiPurposeBoxInterface {
public:
    Box(double sx, double sy, double ex, double ey) : sx_(sx), sy_(sy), ex_(ex), ey_(ey) {}
    void DistanceAlong(double x, double y, double& distance) override {
        ++calls;
        const double dx = ex_ - sx_, dy = ey_ - sy_;
        distance = ((x - sx_) * dx + (y - sy_) * dy) / std::hypot(dx, dy);
    }
    int calls = 0;

private:
    double sx_, sy_, ex_, ey_;
};

}  // namespace

TEST(DrawScale, WorldToDrawingCoordinates) {
    PlanDrawContext.planScale = 2;
    EXPECT_DOUBLE_EQ(RenderEngine::ScaleToScreen(2.5), 5);
    EXPECT_DOUBLE_EQ(RenderEngine::WorldToScreenX(500000.25), 1000000.5);
    EXPECT_DOUBLE_EQ(RenderEngine::WorldToScreenY(6000000.5), -12000001);  // north of the origin: negative
    EXPECT_DOUBLE_EQ(RenderEngine::WorldToScreenY(-3), 6);
    PlanDrawContext.planOriginX = 500000;
    PlanDrawContext.planOriginY = 6000000;
    EXPECT_DOUBLE_EQ(RenderEngine::WorldToScreenX(500010.25), 20.5);
    EXPECT_NEAR(RenderEngine::WorldToScreenY(6000010.001), -20.002, 1e-9);
}

TEST(DrawScale, PixelsOfAnExtentOnThePrinterAndOnAPicture) {
    PlanDrawContext.twipsPerPixelX = 1.2f;
    PlanDrawContext.twipsPerPixelY = 2.4f;
    PlanDrawContext.planScale = 0.5;  // 2.4 and 4.8 drawing units per pixel
    double px = 0, py = 0;
    RenderEngine::CalcDrawingScale(nullptr, 120, -48, px, py);
    EXPECT_NEAR(px, 50, 1e-5);
    EXPECT_NEAR(py, 10, 1e-5);
    RenderEngine::CalcScaleForExtent(nullptr, 500000, 6000000, 500120, 6000048, px, py);
    EXPECT_NEAR(px, 50, 1e-5);
    EXPECT_NEAR(py, 10, 1e-5);

    // A picture 15000 by 7500 twips showing 1000 by −500 world units at 15 twips per pixel.
    Picture picture(15000, 7500);
    picture.Scale(500000, 6000500, 501000, 6000000);
    RenderEngine::CalcScaleForExtent(&picture, 500100, 6000100, 500350, 6000200, px, py);
    EXPECT_NEAR(px, 250, 1e-9);
    EXPECT_NEAR(py, 100, 1e-9);

    // Zero units per pixel: 1E+20 on that axis.
    picture.setScaleWidth(0);
    RenderEngine::CalcDrawingScale(&picture, 10, 10, px, py);
    EXPECT_EQ(px, 1e20);
    EXPECT_NEAR(py, 10, 1e-9);
    PlanDrawContext.twipsPerPixelY = 0;
    RenderEngine::CalcDrawingScale(nullptr, 10, 10, px, py);
    EXPECT_EQ(py, 1e20);

    // No plan scale: the division fails to the caller.
    PlanDrawContext.planScale = 0;
    EXPECT_EQ(errorNumberOf([&] { RenderEngine::CalcDrawingScale(nullptr, 1, 1, px, py); }), 11);
}

TEST(DrawScale, ClassifyPointAgainstABox) {
    // A 100 by 50 box at survey coordinates; outline 1, 2, 4, 3.
    const double x1 = 500000, y1 = 6000000, x2 = 500100, y2 = 6000000;
    const double x3 = 500000, y3 = 6000050, x4 = 500100, y4 = 6000050;
    Picture window(15000, 7500);
    struct Case {
        double x, y;
        int16_t code;
    } cases[] = {
        {500000.3, 6000000.2, 5},  {500099.8, 6000049.9, 8}, {500100.4, 5999999.9, 6}, {499999.9, 6000050.3, 7},
        {500050, 6000000.4, 1},    {500050, 6000049.6, 2},   {499999.6, 6000025, 3},    {500100.45, 6000025, 4},
        {500050, 6000025, 9},      {500000.6, 6000001, 9},   {500050, 6000051, 0},      {500101, 6000025, 0},
    };
    for (const auto& c : cases) {
        double tol = 0.5;
        EXPECT_EQ(RenderEngine::ClassifyPointInBox(window, c.x, c.y, x1, y1, x2, y2, x3, y3, x4, y4, tol), c.code)
            << c.x << ", " << c.y;
    }

    // Within the tolerance of corners 2 and 4 and of side 1-2: corner 4 wins.
    double tol = 1.5;
    EXPECT_EQ(RenderEngine::ClassifyPointInBox(window, 9.5, 0.1, 0, 0, 10, 0, 0, 1, 10, 1, tol), 8);

    // A tolerance of −1 becomes the window's scale width ÷ 200, in the caller's variable.
    window.Scale(0, 100, 1000, 0);
    tol = -1;
    EXPECT_EQ(RenderEngine::ClassifyPointInBox(window, 104, 50, 0, 0, 100, 0, 0, 100, 100, 100, tol), 4);
    EXPECT_EQ(tol, 5);
    window.Scale(0, 100, 100, 0);
    EXPECT_EQ(RenderEngine::ClassifyPointInBox(window, 104, 50, 0, 0, 100, 0, 0, 100, 100, 100, tol), 4);
}

TEST(DrawScale, SortPointsAlongABox) {
    const int32_t n = 500;
    kvr::PagedArray<double> X(5), Y(5), Z(5);
    kvr::PagedArray<std::string> Labels(5);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(0, 140), across(-5, 5);
    for (int32_t i = 1; i <= n; ++i) {
        // Points scattered about the line from (500000, 6000000) towards (500100, 6000100).
        const double d = along(random), off = across(random);
        X.at(i) = 500000 + d / std::sqrt(2.0) - off / std::sqrt(2.0);
        Y.at(i) = 6000000 + d / std::sqrt(2.0) + off / std::sqrt(2.0);
        Z.at(i) = d;  // the level remembers the distance
        Labels.at(i) = std::to_string(d);
    }
    X.at(n + 1) = -1;  // beyond the count: untouched
    Box box(500000, 6000000, 500100, 6000100);
    RenderEngine::SortPointsAlongBox(box, X, Y, Z, Labels, n);
    for (int32_t i = 1; i <= n; ++i) {
        double d = 0;
        box.DistanceAlong(X.at(i), Y.at(i), d);
        ASSERT_NEAR(d, Z.at(i), 1e-6) << i;  // each point kept its own level and label
        ASSERT_EQ(Labels.at(i), std::to_string(Z.at(i)));
        if (i > 1) ASSERT_LE(Z.at(i - 1), Z.at(i)) << i;
    }
    EXPECT_EQ(X.at(n + 1), -1);

    // Nothing to sort with 0 or 1 point.
    Box other(0, 0, 1, 0);
    kvr::PagedArray<double> A, B, C;
    kvr::PagedArray<std::string> L;
    A.at(1) = 5;
    RenderEngine::SortPointsAlongBox(other, A, B, C, L, 1);
    RenderEngine::SortPointsAlongBox(other, A, B, C, L, 0);
    EXPECT_EQ(other.calls, 0);
    EXPECT_EQ(A.at(1), 5);
}
