// The raster geometry: its edge values with its own pi literals and
// tolerances, each table with a row at survey size (E 500,000, N 6,000,000),
// the corners of a rectified picture against a direct similarity transform,
// the inscribed corners at and near 45 degrees, the table of images, and the
// drawing from a file with and without a host status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "DrawingSurface.h"
#include "GdiDeviceContext.h"
#include "Interaction.h"
#include "Progometer.h"
#include "Raster.h"
#include "RasterTestPictures.h"
#include "TestSupport.h"

namespace {

using namespace Raster;
using raster::RasterPictureBox;
// Tests for the raster geometry procedures and the drawing built on them. The small helpers
// (angle, point rotation, extremes, inscribed corners) are checked row by row against literal
// expectations. They are then chained the way drawing uses them: CheckRotationParameters gives a
// rotation from two picked point pairs, RotationOffsets turns it into picture corners, and
// CornerCoordinates turns those into world extents, which are compared with a direct similarity
// transform. The tests share globals that they set directly: LastRasterRotation, HostStatusLine,
// RasterImages with RasterImageMarks, and the test UI's queued answers and shown messages.
constexpr double E0 = 500000, N0 = 6000000;
// Used only by the extremes test, to check that these values are skipped rather than compared.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A fixed 3000 by 3000 twip surface at 15 twips per pixel, which makes it 200 by 200 pixels,
// matching its client size. hDC aborts, so any tested path that tries to paint through a device
// context stops the run instead of passing unnoticed.
class Destination final : public kvr::ui::DrawingSurface {
public:
    double Width() const override { return 3000; }
    double Height() const override { return 3000; }
    int ClientWidth() const override { return 200; }
    int ClientHeight() const override { return 200; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { std::abort(); }
};

TEST(Raster, AngleFromPositiveXUsesItsOwnPiAndTolerance) {
    struct Case {
        double x1, y1, x2, y2;
        bool ok;
        double angle;
    };
    // Expected angles use the truncated 3.1415926, not full pi, so the procedure must use that
    // same literal to meet the 1e-9 tolerance. Rows of about a thousandth in length bracket the
    // tolerance: (0.0005, 0.0008) is about 0.00094 long and must fail, while (0.0011, -0.0001)
    // must pass.
    const Case cases[] = {
        {0, 0, 1, 0, true, 0},
        {0, 0, 0, 1, true, 1.5707963},
        {0, 0, -1, 0, true, 3.1415926},
        {0, 0, 0, -1, true, 4.7123889},
        {0, 0, 1, -1, true, 2 * 3.1415926 - 0.78539816339744830962},
        {0, 0, 0.0005, 0.0008, false, 7},
        {0, 0, 0.0011, -0.0001, true, 2 * 3.1415926 + std::atan(-0.0001 / 0.0011)},
        {0, 0, -0.0011, -0.0001, true, 3.1415926 + std::atan(0.0001 / 0.0011)},
        {E0, N0, E0 + 1, N0 + 1, true, 0.78539816339744830962},
        {E0, N0, E0 + 0.0004, N0 - 0.0009, false, 7},
    };
    for (const Case& c : cases) {
        // Preset to 7, outside [0, 2*pi), because failing rows expect 7 back; this shows that a
        // failed call leaves the output untouched.
        double angle = 7;
        EXPECT_EQ(AngleFromPositiveX(c.x1, c.y1, c.x2, c.y2, angle, ZeroTolerance), c.ok) << c.x2 << "," << c.y2;
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.x2 << "," << c.y2;
        // The range check applies only to a successful result, since a failed one still holds the
        // preset 7.
        if (!c.ok) continue;
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 2 * 3.1415926);
    }
}

TEST(Raster, RotatePointsTurnsClockwiseInAYUpFrame) {
    struct Case {
        double x, y, angle, cx, cy, nx, ny;
    };
    // In a y-up frame a clockwise quarter turn sends (1, 0) to (0, -1) and (0, 1) to (1, 0). The
    // survey rows check that turning about a far centre keeps the offset, for example E0+10 going
    // to N0-10.
    const Case cases[] = {{1, 0, 3.1415926 / 2, 0, 0, 0, -1},
                          {0, 1, 3.1415926 / 2, 0, 0, 1, 0},
                          {3, 4, 0, 1, 1, 3, 4},
                          {E0 + 10, N0, 3.1415926 / 2, E0, N0, E0, N0 - 10},
                          {E0 + 10, N0 + 5, 3.1415926, E0, N0, E0 - 10, N0 - 5}};
    for (const Case& c : cases) {
        double nx = 0, ny = 0;
        RotatePoints(c.x, c.y, c.angle, c.cx, c.cy, nx, ny);
        // 1e-5 absorbs the truncated pi: at radius 10 the angle error of about 3e-8 moves a point
        // by well under that.
        EXPECT_NEAR(nx, c.nx, 1e-5) << c.x;
        EXPECT_NEAR(ny, c.ny, 1e-5) << c.y;
    }
}

TEST(Raster, RotationOffsetsFitTheBoxToTheTurnedPicture) {
    struct Case {
        double w, h, angle;
        double boxW, boxH;  // the bounding box of the turned picture
    };
    const Case cases[] = {{100, 50, 0, 100, 50},
                          {100, 50, 3.1415926 / 2, 50, 100},
                          {100, 50, 3.1415926 / 6, 100 * std::cos(3.1415926 / 6) + 50 * std::sin(3.1415926 / 6),
                           100 * std::sin(3.1415926 / 6) + 50 * std::cos(3.1415926 / 6)},
                          {10000, 8000, 0.5, 10000 * std::cos(0.5) + 8000 * std::sin(0.5),
                           10000 * std::sin(0.5) + 8000 * std::cos(0.5)}};
    for (const Case& c : cases) {
        // Pixels scale mode keeps the scale size in pixels, so the fitted ScaleWidth can be
        // compared with the turned picture's size in pixels.
        RasterPictureBox box(10, 12, 2, 15);
        box.setScaleMode(RasterPictureBox::Pixels);
        Corners cx{}, cy{};
        double ox = -1, oy = -1;
        int32_t sw = 0, sh = 0;
        // Height is passed before width. For 100 by 50 at pi/6 the box is 100*0.866 + 50*0.5 =
        // 111.6 wide and 100*0.5 + 50*0.866 = 93.3 high.
        RotationOffsets(box, c.h, c.w, c.angle, cx, cy, ox, oy, sw, sh);
        // sw and sh report the box's scale size before fitting, which equals the first two
        // constructor arguments.
        EXPECT_EQ(sw, 10) << "the scale size before fitting";
        EXPECT_EQ(sh, 12);
        // Corners are read at indices 1 to 4. The turned corners must be shifted so that the
        // smallest x and y land on 0.
        const auto [minX, maxX] = std::minmax({cx[1], cx[2], cx[3], cx[4]});
        const auto [minY, maxY] = std::minmax({cy[1], cy[2], cy[3], cy[4]});
        EXPECT_NEAR(minX, 0, 1e-9);
        EXPECT_NEAR(minY, 0, 1e-9);
        EXPECT_NEAR(maxX, c.boxW, 1e-3);
        EXPECT_NEAR(maxY, c.boxH, 1e-3);
        // The box's inside now holds the turned picture (the border kept).
        EXPECT_NEAR(box.ScaleWidth(), c.boxW, 0.5001);
        EXPECT_NEAR(box.ScaleHeight(), c.boxH, 0.5001);
        // With no turn there is no shift. Corner 2 sits at the full width along x and corner 3 at
        // the full height along y.
        if (c.angle == 0) {
            EXPECT_EQ(ox, 0);
            EXPECT_EQ(oy, 0);
            EXPECT_EQ(cx[2], 100);
            EXPECT_EQ(cy[3], 50);
        }
    }
}

// World corners against a direct similarity transform: picture pixel (u, v)
// lies at T + s R(theta) (u, -v).
TEST(Raster, CornerCoordinatesOfARectifiedPicture) {
    struct Case {
        double w, h, theta, s, tx, ty;
    };
    const Case cases[] = {{100, 50, 0, 1, 0, 0},
                          {100, 50, 0.7, 2.5, 1000, 2000},
                          {640, 480, 2.9, 0.05, E0, N0},
                          {3000, 2000, 4.4, 0.25, E0, N0}};
    for (const Case& c : cases) {
        // Picture rows grow downward, so v is negated before the rotation by theta and the scaling
        // by s. With theta 0 and s 1, pixel (100, 50) goes to (100, -50).
        const auto world = [&](double u, double v) {
            return std::array<double, 2>{c.tx + c.s * (u * std::cos(c.theta) + v * std::sin(c.theta)),
                                         c.ty + c.s * (u * std::sin(c.theta) - v * std::cos(c.theta))};
        };
        // The two picks differ in both u and v, so the segment between them fixes both the
        // rotation and the scale.
        const double x1 = c.w * 0.2, y1 = c.h * 0.7, x2 = c.w * 0.9, y2 = c.h * 0.1;
        const auto p1 = world(x1, y1), p2 = world(x2, y2);
        double rotation = 0;
        ASSERT_TRUE(CheckRotationParameters(x1, y1, x2, y2, p1[0], p1[1], p2[0], p2[1], rotation));
        RasterPictureBox box;
        Corners cx{}, cy{};
        double ox, oy;
        int32_t sw, sh;
        RotationOffsets(box, c.h, c.w, rotation, cx, cy, ox, oy, sw, sh);
        double pointAngle = 0;
        // The angle of the first pick from the picture origin, with y negated into the same y-up
        // frame that AngleFromPositiveX works in.
        ASSERT_TRUE(AngleFromPositiveX(0, 0, x1, -y1, pointAngle, ZeroTolerance));
        double minE, maxE, minN, maxN, eRange, nRange;
        CornerCoordinates(0, x1, y1, x2, y2, p1[0], p1[1], p2[0], p2[1], cx, cy, pointAngle, minE, maxE, minN, maxN,
                          eRange, nRange);
        // The reference extents come from the transform applied to the picture's four corners.
        double bx0 = 1e300, bx1 = -1e300, by0 = 1e300, by1 = -1e300;
        for (const auto& q : {world(0, 0), world(c.w, 0), world(0, c.h), world(c.w, c.h)}) {
            bx0 = std::min(bx0, q[0]), bx1 = std::max(bx1, q[0]);
            by0 = std::min(by0, q[1]), by1 = std::max(by1, q[1]);
        }
        // Survey-size rows need an absolute tolerance that is large enough for doubles near
        // 6,000,000 yet still fine.
        const double tolerance = 1e-3;  // a millimetre
        EXPECT_NEAR(minE, bx0, tolerance) << c.tx;
        EXPECT_NEAR(maxE, bx1, tolerance) << c.tx;
        EXPECT_NEAR(minN, by0, tolerance) << c.ty;
        EXPECT_NEAR(maxN, by1, tolerance) << c.ty;
        EXPECT_NEAR(eRange, bx1 - bx0, tolerance);
        EXPECT_NEAR(nRange, by1 - by0, tolerance);
    }
}

TEST(Raster, MaxMinPassesOverWhatIsNotANumber) {
    struct Case {
        std::vector<double> values;
        bool ok;
        double max, min;
    };
    // Fewer than two numbers, whether from one value, an empty list or only NaNs, must fail and
    // leave both outputs at -1. NaNs between numbers are passed over.
    const Case cases[] = {{{4}, false, -1, -1},        {{3, 7}, true, 7, 3},      {{5, 1, 9, 2}, true, 9, 1},
                          {{NaN, 4, NaN, 2}, true, 4, 2}, {{NaN, NaN}, false, -1, -1}, {{}, false, -1, -1},
                          {{E0 + 0.001, N0 + 0.5, E0 - 0.001}, true, N0 + 0.5, E0 - 0.001}};
    for (const Case& c : cases) {
        double mx = -1, mn = -1;
        EXPECT_EQ(MaxMinDoubles(c.values, mx, mn), c.ok);
        EXPECT_EQ(mx, c.max);
        EXPECT_EQ(mn, c.min);
        // The same rows are run as floats. Expectations are cast too, since values such as E0 -
        // 0.001 round when converted.
        std::vector<float> singles(c.values.begin(), c.values.end());
        float fx = -1, fn = -1;
        EXPECT_EQ(MaxMinSingles(singles, fx, fn), c.ok);
        EXPECT_EQ(fx, float(c.max));
        EXPECT_EQ(fn, float(c.min));
    }
}

// The corners of a rectangle turned by the rotation, from its bounding box,
// against the rectangle's own corners.
TEST(Raster, InscribedCornersFindTheTurnedRectangle) {
    Corners cx{}, cy{};
    // Arguments are read here as min x, max x, max y, min y. With no turn the corners are the
    // box's own, numbered clockwise from the top left.
    InscribedCorners(10, 30, 50, 40, 0, cx, cy);
    EXPECT_NEAR(cx[1], 10, 1e-9);  // top-left
    EXPECT_NEAR(cy[1], 50, 1e-9);
    EXPECT_NEAR(cx[2], 30, 1e-9);  // top-right
    EXPECT_NEAR(cy[2], 50, 1e-9);
    EXPECT_NEAR(cx[3], 30, 1e-9);  // bottom-right
    EXPECT_NEAR(cy[3], 40, 1e-9);
    EXPECT_NEAR(cx[4], 10, 1e-9);  // bottom-left
    EXPECT_NEAR(cy[4], 40, 1e-9);

    Destination destination;
    kvr::test::TempDir dir;
    const std::string picture = (dir / "p.png").string();
    // An 8 by 4 picture is enough, because only the image's geometry is used.
    kvr::test::writeBytes(picture, raster_test::pictureBytes(8, 4, 24, FIF_PNG));
    const double quarter = 3.14159265358979 / 4;
    struct Case {
        double x, y, w, h, rotation;
    };
    // Rows at exactly a quarter turn, and within 1e-9 and 1e-4 of it, test the image search right
    // where the bare procedure divides by zero.
    const Case cases[] = {{0, 0, 40, 20, 0.3},          {100, 200, 40, 20, 1.2},     {E0, N0, 250, 125, 0.1},
                          {E0, N0, 250, 125, quarter},  {E0, N0, 250, 125, quarter + 1e-9},
                          {0, 0, 40, 20, quarter - 1e-9}, {E0, N0, 250, 125, quarter + 1e-4}, {0, 0, 40, 20, 1.5}};
    for (const Case& c : cases) {
        raster::KVRImage image;
        image.Setup(false, "P", picture, c.x, c.y, &destination, c.w, c.h, c.rotation);
        ASSERT_TRUE(image.isSetup());
        double minX, maxX, maxY, minY;
        ASSERT_TRUE(image.GetImageLimits(minX, maxX, maxY, minY));
        Corners ix{}, iy{};
        ImageInscribedCorners(image, minX, maxX, maxY, minY, c.rotation, ix, iy);
        // Each corner found is one of the image's corners, and all four are found.
        std::vector<std::array<double, 2>> own = {image.handleCentre(0), image.handleCentre(2), image.handleCentre(6),
                                                  image.handleCentre(8)};
        for (size_t k = 1; k <= 4; ++k) {
            const auto near = std::find_if(own.begin(), own.end(), [&](const auto& p) {
                return std::abs(p[0] - ix[k]) < 1e-6 && std::abs(p[1] - iy[k]) < 1e-6;
            });
            ASSERT_NE(near, own.end()) << "corner " << k << " at rotation " << c.rotation;
            // Removing the match stops two found corners from matching the same handle, which
            // proves that all four are distinct.
            own.erase(near);
        }
    }
    // The box cannot fix the rectangle at 45 degrees: the bare procedure divides by zero.
    EXPECT_EQ(kvr::test::errorNumberOf([&] { InscribedCorners(0, 10, 10, 0, quarter, cx, cy); }), 11);
}

TEST(Raster, CheckRotationParametersAndTheRotationMessage) {
    struct Case {
        double x1, y1, x2, y2, e1, n1, e2, n2;
        bool ok;
        double rotation;
    };
    // The first row is the reference case, with the pick vertical on the picture and vertical in
    // the world. The failing rows use identical picture points, and a world displacement of 0.0005
    // that is below the tolerance.
    const Case cases[] = {
        // Picks straight up on the picture and north in the world: no turn.
        {10, 100, 10, 0, 1000, 1000, 1000, 2000, true, 0},
        // Picks straight right on the picture, north in the world: a quarter turn.
        {0, 50, 100, 50, E0, N0, E0, N0 + 100, true, 3.1415926 / 2},
        {5, 5, 5, 5, E0, N0, E0 + 10, N0, false, 0},
        {0, 0, 10, 0, E0, N0, E0 + 0.0005, N0, false, 0},
    };
    for (const Case& c : cases) {
        // Cleared per row, so the shown-message count belongs to this row alone.
        kvr::test::ui().reset();
        double rotation = 0;
        // A failing check shows one message box and needs a queued answer. A successful one must
        // show nothing.
        if (!c.ok) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        EXPECT_EQ(CheckRotationParameters(c.x1, c.y1, c.x2, c.y2, c.e1, c.n1, c.e2, c.n2, rotation), c.ok);
        EXPECT_NEAR(rotation, c.rotation, 1e-9);
        ASSERT_EQ(kvr::test::ui().shown().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(kvr::test::ui().shown()[0].text,
                      "Invalid rotation parameters stored on file. Please\r\ndo mapping in Raster Manager again and save.");
            EXPECT_EQ(kvr::test::ui().shown()[0].title, kvr::ui::ProgramTitle);
        }
    }
}

// Records every text it is given and still passes it to the base, so SimpleText keeps reporting
// the current text.
struct RecordingStatus final : kvr::ui::StatusLine {
    std::vector<std::string> texts;
    void setSimpleText(const std::string& text) override {
        texts.push_back(text);
        StatusLine::setSimpleText(text);
    }
};

TEST(Raster, DrawRasterFromFileTurnsThePictureWithOrWithoutAHost) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "plan.png").string();
    kvr::test::writeBytes(file, raster_test::pictureBytes(40, 20, 24, FIF_PNG));
    // No host window: nothing to show the status on, and the drawing happens.
    RasterPictureBox box;
    // The pick from (0, 10) to (10, 10) is horizontal on the picture, while in the world it runs
    // from (E0, N0) to (E0+7, N0+7), at 45 degrees. That gives a rotation of pi/4 and turns the 40
    // by 20 picture into about 42.4 by 42.4.
    ASSERT_TRUE(DrawRasterFromFile(box, file, 0, 10, 10, 10, E0, N0, E0 + 7, N0 + 7, false));
    EXPECT_NEAR(LastRasterRotation, 3.1415926 / 4, 1e-7);
    EXPECT_GE(box.Picture().width(), 42);
    EXPECT_GE(box.Picture().height(), 42);
    // The client area must be resized to the turned picture, and the box refreshed exactly once.
    EXPECT_EQ(box.ClientWidth(), box.Picture().width()) << "the box grows to the turned picture";
    EXPECT_EQ(box.refreshes(), 1);
    // A host's status line shows the work and gets its text back.
    for (bool printer : {false, true}) {
        RecordingStatus status;
        // "Ready" is set and then the record is cleared, so only the drawing's texts are captured.
        // The expected final "Ready" shows that the earlier text is put back.
        status.setSimpleText("Ready");
        status.texts.clear();
        HostStatusLine = [&status] { return &status; };
        RasterPictureBox again;
        ASSERT_TRUE(DrawRasterFromFile(again, file, 0, 0, 10, 0, E0, N0, E0 + 10, N0, printer));
        const std::vector<std::string> expected = {
            printer ? "Preparing Raster Image For Printer" : "Rotating Raster Image", "Ready"};
        EXPECT_EQ(status.texts, expected);
        // Cleared so that later tests run without a host.
        HostStatusLine = nullptr;
    }
}

TEST(Raster, DrawRasterFromFileWithEqualPointsShowsTheMessageAndKeepsTheRotation) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "plan.png").string();
    kvr::test::writeBytes(file, raster_test::pictureBytes(40, 20, 24, FIF_PNG));
    // Preset values make any change visible. Equal picture points must fail before the rotation,
    // the picture, the box size or the status line is touched.
    LastRasterRotation = 1.25;
    RasterPictureBox box(7, 9);
    QImage before(3, 3, QImage::Format_RGB32);
    before.fill(Qt::red);
    box.setPicture(before);
    RecordingStatus status;
    HostStatusLine = [&status] { return &status; };
    kvr::test::ui().queueAnswer(kvr::ui::vbOK);
    // The queued vbOK answers the rotation message that this call must show.
    EXPECT_FALSE(DrawRasterFromFile(box, file, 4, 4, 4, 4, E0, N0, E0 + 10, N0, false));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, rotationMessage());
    EXPECT_EQ(LastRasterRotation, 1.25);
    EXPECT_TRUE(box.Picture() == before);
    EXPECT_EQ(box.ClientWidth(), 7);
    EXPECT_TRUE(status.texts.empty());
}

TEST(Raster, AFileThatDoesNotLoadIsReportedUnderTheProceduresTitle) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "broken.jpg").string();
    // The bytes are not an image, so loading fails in both procedures.
    kvr::test::writeBytes(file, "not a picture");
    struct Case {
        const char* title;
        std::function<bool()> run;
    };
    RasterPictureBox box;
    RecordingStatus status;
    status.setSimpleText("Ready");
    HostStatusLine = [&status] { return &status; };
    double ratio = -1;
    const Case cases[] = {
        {"Drawing Raster Image from file",
         [&] { return DrawRasterFromFile(box, file, 0, 0, 10, 0, E0, N0, E0 + 10, N0, true); }},
        {"Getting the Aspect Ratio of Raster Image", [&] { return HeightWidthRatio(file, ratio, box); }},
    };
    for (const Case& c : cases) {
        kvr::test::ui().reset();
        // vbAbort answers the error message. The title must name the procedure that failed.
        kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
        EXPECT_FALSE(c.run()) << c.title;
        ASSERT_EQ(kvr::test::ui().shown().size(), 1u) << c.title;
        EXPECT_NE(kvr::test::ui().shown()[0].title.find(c.title), std::string::npos)
            << kvr::test::ui().shown()[0].title;
        // The status line was set to "Ready" before the loop, so it must be restored after each
        // failure.
        EXPECT_EQ(status.SimpleText(), "Ready") << "the status text is put back on every exit";
    }
    // A failed ratio call must leave its output at the preset -1.
    EXPECT_EQ(ratio, -1);
    HostStatusLine = nullptr;
}

TEST(Raster, HeightWidthRatioAndMappingPoints) {
    kvr::test::TempDir dir;
    const std::string file = (dir / "plan.png").string();
    kvr::test::writeBytes(file, raster_test::pictureBytes(64, 32, 24, FIF_PNG));
    RasterPictureBox box;
    double ratio = 0;
    ASSERT_TRUE(HeightWidthRatio(file, ratio, box));
    // The 64 by 32 picture gives height over width as 0.5. The box's picture is expected to be
    // cleared once the ratio is read.
    EXPECT_EQ(ratio, 0.5);
    EXPECT_TRUE(box.Picture().isNull()) << "the picture is cleared again";
    Destination destination;
    raster::KVRImage image;
    // Placed at (E0, N0), 64 by 32 with no turn, so the expected mapping puts the picture's centre
    // pixel (32, 16) there.
    image.Setup(false, "P", file, E0, N0, &destination, 64, 32, 0);
    double cx, cy, pe, pn, pw, ph, fe, fn;
    ASSERT_TRUE(ImageMappingPoints(image, cx, cy, pe, pn, pw, ph, fe, fn, box));
    EXPECT_EQ(pw, 64);
    EXPECT_EQ(ph, 32);
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 16);
    EXPECT_EQ(pe, E0);
    EXPECT_EQ(pn, N0);
    // The bottom-right pixel maps to the image's bottom-right corner.
    EXPECT_NEAR(fe, E0 + 32, 1e-4);
    EXPECT_NEAR(fn, N0 - 16, 1e-4);
    EXPECT_TRUE(box.Picture().isNull());
}

TEST(Raster, NewImageIndexTakesTheFirstFreeSlot) {
    std::vector<std::unique_ptr<RasterPictureBox>> boxes;
    // The tables are expected to hold only slot 0 at this point. The first free slot is then 1,
    // and the tables and boxes all grow to size 2, with a new box created in slot 1.
    EXPECT_EQ(NewImageIndex(boxes), 1) << "the table holds slot 0 alone at first";
    EXPECT_EQ(RasterImages.size(), 2u);
    EXPECT_EQ(RasterImageMarks.size(), 2u);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1]);
    RasterImages.resize(4);
    RasterImageMarks.resize(4);
    boxes.resize(4);
    RasterImages[1] = std::make_unique<raster::KVRImage>();
    RasterImages[3] = std::make_unique<raster::KVRImage>();
    // With slots 1 and 3 taken, the gap at 2 is reused and nothing is resized.
    EXPECT_EQ(NewImageIndex(boxes), 2);
    EXPECT_EQ(RasterImages.size(), 4u) << "nothing grows";
    EXPECT_EQ(boxes.size(), 4u);
    RasterImages[2] = std::make_unique<raster::KVRImage>();
    // With slots 1 to 3 full, the next index is one past the end, and each table grows by one
    // entry.
    EXPECT_EQ(NewImageIndex(boxes), 4);
    EXPECT_EQ(RasterImages.size(), 5u);
    EXPECT_EQ(RasterImageMarks.size(), 5u);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_TRUE(boxes[4]);
}

}  // namespace
