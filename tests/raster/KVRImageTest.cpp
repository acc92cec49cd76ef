// The raster image object: set-up and its value warnings, each member's
// rotation normalisation, the nine handle points against a direct rotation,
// extents, the insertion point, the text form and the imaging object's life.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "DrawingSurface.h"
#include "GdiDeviceContext.h"
#include "KVRImage.h"
#include "RasterTestPictures.h"
#include "TestSupport.h"

namespace {

using raster::KVRImage;
// A full turn to 14 decimals, against which rotations are checked and from which expected values
// are built.
constexpr double TwoPi = 6.28318530717958;

// A destination that is only ever named (the drawing members draw on it).
class Destination final : public kvr::ui::DrawingSurface {
public:
    // Sets a 3000 x 3000 extent over a 200 x 200 pixel client at 15 twips per pixel (200 x 15 =
    // 3000). hDC aborts, so any test that reaches real drawing stops at once.
    double Width() const override { return 3000; }
    double Height() const override { return 3000; }
    int ClientWidth() const override { return 200; }
    int ClientHeight() const override { return 200; }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { std::abort(); }
};

// One recorded ValueWarning call: where it came from, its text and its number.
struct Warning {
    std::string source, message;
    int32_t number;
};

class KVRImageTest : public ::testing::Test {
protected:
    // Each test gets a fresh 64 x 32 PNG in its own temporary folder.
    void SetUp() override {
        picture = (dir / "plan.png").string();
        kvr::test::writeBytes(picture, raster_test::pictureBytes(64, 32, 24, FIF_PNG));
    }
    // Records every warning; answers from `answers` (value and 1) while any remain.
    void answerWith(std::vector<kvr::rt::Variant> answers) {
        // With answers {A, B}, the first two warnings get A and then B with action 1. A third
        // warning is only recorded, leaving action 0 and the value refused.
        queued = std::move(answers);
        image.ValueWarning = [this](const std::string& source, const std::string& message, int32_t number,
                                    int32_t& action, kvr::rt::Variant& value) {
            // Every warning must arrive with action 0, so a handler that leaves it alone refuses
            // the value.
            EXPECT_EQ(action, 0);
            warnings.push_back({source, message, number});
            if (queued.empty()) return;
            action = 1;
            value = queued.front();
            queued.erase(queued.begin());
        };
    }
    void setUpAt(double x, double y, double w, double h, double rotation) {
        image.Setup(true, "Plan", picture, x, y, &destination, w, h, rotation);
        ASSERT_TRUE(image.isSetup());
    }

    kvr::test::TempDir dir;
    std::string picture;
    Destination destination;
    KVRImage image;
    std::vector<Warning> warnings;
    std::vector<kvr::rt::Variant> queued;
};

TEST_F(KVRImageTest, SetupRefusesBadValuesUnlessTheWarningReplacesThem) {
    // No handler: an empty name leaves the image as it was.
    image.Setup(false, "", picture, 1, 2, &destination, 10, 10);
    // With no handler set, a blank name leaves the image unset and keeps nothing from the call,
    // not even the path.
    EXPECT_FALSE(image.isSetup());
    EXPECT_EQ(image.PicturePath(), "");
    // Each refused value with no answer, then with an answer that replaces it.
    struct Case {
        const char* what;
        std::string name, path;
        double width, height;
        int32_t number;
        std::string message;
    };
    // A path to a missing file and a wildcard pattern are both refused with the same directory
    // message, number 1.
    const std::string missing = (dir / "missing.png").string(), pattern = (dir / "*.png").string();
    // Warning numbers are 0 for the name, 1 for the path, 2 for width and 3 for height. Each
    // failing case gives exactly one warning, from Setup.
    const Case cases[] = {
        {"name", "", picture, 10, 10, 0, "The name can't be blank."},
        {"path", "P", missing, 10, 10, 1, missing + " doesn't appear to be a valid directory."},
        {"a pattern names no file", "P", pattern, 10, 10, 1, pattern + " doesn't appear to be a valid directory."},
        {"width", "P", picture, 0, 10, 2,
         "Display Width is less than or equal to 0. Please re-enter a positive non-zero value."},
        {"height", "P", picture, 10, -3, 3,
         "Display height is less than or equal to 0. Please re-enter a positive non-zero value."},
    };
    for (const Case& c : cases) {
        KVRImage fresh;
        std::vector<Warning> seen;
        fresh.ValueWarning = [&](const std::string& s, const std::string& m, int32_t n, int32_t&, kvr::rt::Variant&) {
            seen.push_back({s, m, n});
        };
        fresh.Setup(false, c.name, c.path, 1, 2, &destination, c.width, c.height);
        EXPECT_FALSE(fresh.isSetup()) << c.what;
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].source, "Setup");
        EXPECT_EQ(seen[0].number, c.number) << c.what;
        EXPECT_EQ(seen[0].message, c.message) << c.what;
    }
    // Answers replace the values: the replacement is tested again.
    answerWith({"Named", kvr::rt::Variant(-1.0), kvr::rt::Variant(25.0), kvr::rt::Variant(12.5)});
    // Name, width and height are all bad. The name becomes "Named", and width first gets -1, is
    // refused again, then takes 25. Height becomes 12.5, so there are four warnings in all.
    image.Setup(false, "", picture, 1, 2, &destination, 0, 0);
    ASSERT_TRUE(image.isSetup());
    EXPECT_EQ(image.Name(), "Named");
    EXPECT_EQ(image.DisplayWidth(), 25.0);
    EXPECT_EQ(image.DisplayHeight(), 12.5);
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[1].number, 2);
    EXPECT_EQ(warnings[2].number, 2) << "-1 is tested again";
    // A second Setup changes nothing.
    image.Setup(false, "Other", picture, 9, 9, &destination, 5, 5, 1.0);
    EXPECT_EQ(image.Name(), "Named");
    EXPECT_EQ(image.XPosition(), 1.0);
    // No destination: nothing is placed.
    KVRImage nowhere;
    nowhere.Setup(false, "P", picture, 1, 2, nullptr, 10, 10);
    EXPECT_FALSE(nowhere.isSetup());
}

// Before Setup, the setters for position, visibility, name, rotation and width are ignored, while
// LockBitmap and ExtraInfo are stored anyway. After Setup, a blank name and a zero width raise
// warnings from their own setters and keep the old values when unanswered.
TEST_F(KVRImageTest, SettersTakeEffectOnlyOnceSetUp) {
    image.setXPosition(5);
    image.setVisible(true);
    image.setName("Early");
    image.setRotation(1);
    image.setDisplayWidth(3);
    image.setLockBitmap(true);
    image.setExtraInfo("rectified");
    EXPECT_EQ(image.XPosition(), 0.0);
    EXPECT_FALSE(image.Visible());
    EXPECT_EQ(image.Name(), "");
    EXPECT_EQ(image.Rotation(), 0.0);
    EXPECT_EQ(image.DisplayWidth(), 0.0);
    EXPECT_TRUE(image.LockBitmap());
    EXPECT_EQ(image.ExtraInfo(), "rectified");
    setUpAt(100, 200, 40, 20, 0);
    image.setXPosition(5);
    image.setName("Later");
    // An empty answer queue makes the next warnings refuse their values.
    answerWith({});
    image.setName("");
    image.setDisplayWidth(0);
    EXPECT_EQ(image.XPosition(), 5.0);
    EXPECT_EQ(image.Name(), "Later");
    EXPECT_EQ(image.DisplayWidth(), 40.0);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].source, "Setting the Name Directly");
    EXPECT_EQ(warnings[1].source, "Setting Display Width Directly");
}

TEST_F(KVRImageTest, RotationsAreKeptWithinAFullTurn) {
    struct Case {
        double given, kept;
    };
    const Case cases[] = {{-0.5, 5.78318530717958}, {7, 7 - TwoPi}, {TwoPi, TwoPi}, {0, 0},
                          {3 * TwoPi + 1, 1}, {-3 * TwoPi - 1, TwoPi - 1}, {1e12, std::fmod(1e12, TwoPi)}};
    for (const Case& c : cases) {
        KVRImage viaSetup;
        viaSetup.Setup(false, "P", picture, 0, 0, &destination, 1, 1, c.given);
        EXPECT_NEAR(viaSetup.Rotation(), c.kept, 1e-9) << "Setup " << c.given;
        EXPECT_GE(viaSetup.Rotation(), 0);
        EXPECT_LE(viaSetup.Rotation(), TwoPi);
        // Setting 0.25 first means the second call's result comes from the setter itself, not from
        // Setup.
        viaSetup.setRotation(0.25);
        viaSetup.setRotation(c.given);
        EXPECT_NEAR(viaSetup.Rotation(), c.kept, 1e-9) << "Rotation " << c.given;
    }
    // Exactly: 2 pi is kept, -0.5 gives the stated value.
    setUpAt(0, 0, 1, 1, TwoPi);
    EXPECT_EQ(image.Rotation(), TwoPi);
    image.setRotation(-0.5);
    EXPECT_EQ(image.Rotation(), 5.78318530717958);
    image.setRotation(std::nan(""));
    EXPECT_EQ(image.Rotation(), 5.78318530717958) << "not a number changes nothing";
}

// Unrotated, x and y are the centre. For (100, 200) and a 40 x 20 image, the insertion point is
// the lower-left corner (100 - 20, 200 - 10) = (80, 190), and the extents run to (120, 210).
TEST_F(KVRImageTest, TheInsertionPointAndExtents) {
    EXPECT_EQ(image.InsertionPointEasting(), 0.0) << "before Setup";
    setUpAt(100, 200, 40, 20, 0);
    EXPECT_NEAR(image.InsertionPointEasting(), 80, 1e-9);
    EXPECT_NEAR(image.InsertionPointNorthing(), 190, 1e-9);
    double minE = 0, minN = 0, maxE = 0, maxN = 0;
    image.Extents(minE, minN, maxE, maxN);
    EXPECT_NEAR(minE, 80, 1e-9);
    EXPECT_NEAR(minN, 190, 1e-9);
    EXPECT_NEAR(maxE, 120, 1e-9);
    EXPECT_NEAR(maxN, 210, 1e-9);
    // Moving the insertion point to (0, 0) puts the centre at half the size, (20, 10), leaving
    // width and rotation alone.
    image.InsertionPoint(0, 0);
    EXPECT_NEAR(image.XPosition(), 20, 1e-9);
    EXPECT_NEAR(image.YPosition(), 10, 1e-9);
    EXPECT_EQ(image.DisplayWidth(), 40);
    EXPECT_EQ(image.Rotation(), 0);
    EXPECT_NEAR(image.InsertionPointEasting(), 0, 1e-9);
    image.setXPosition(100);
    image.setYPosition(200);
    // A quarter turn moves the lower-left offset (-20, -10) to (10, -20), giving an insertion
    // point of (110, 180). The limits then span 90 to 110 across and 180 to 220 up.
    image.setRotation(1.570796326794895);
    EXPECT_NEAR(image.InsertionPointEasting(), 110, 1e-9);
    EXPECT_NEAR(image.InsertionPointNorthing(), 180, 1e-9);
    double minX = 0, maxX = 0, maxY = 0, minY = 0;
    ASSERT_TRUE(image.GetImageLimits(minX, maxX, maxY, minY));
    EXPECT_NEAR(minX, 90, 1e-9);
    EXPECT_NEAR(maxX, 110, 1e-9);
    EXPECT_NEAR(minY, 180, 1e-9);
    EXPECT_NEAR(maxY, 220, 1e-9);
    // Before Setup the width is 0: the insertion point divides by it.
    KVRImage unplaced;
    EXPECT_EQ(kvr::test::errorNumberOf([&] { unplaced.InsertionPoint(1, 1); }), 11);
}

// The nine handle points are the centre plus the offsets turned by the
// rotation, to the millimetre at survey coordinates.
TEST_F(KVRImageTest, TheNineHandlesFollowTheRotation) {
    // Draws random sizes and turns at several placements, including large survey coordinates, from
    // a fixed seed so failures repeat.
    std::mt19937 random(72);
    std::uniform_real_distribution<double> size(0.5, 800), turn(0, TwoPi);
    struct Placement {
        double x, y;
    };
    const Placement places[] = {{0, 0}, {100, 200}, {500000, 6000000}, {-1234.5, 987654.25}};
    for (const Placement& p : places)
        for (int k = 0; k < 25; ++k) {
            KVRImage im;
            const double w = size(random), h = size(random), r = turn(random);
            im.Setup(false, "P", picture, p.x, p.y, &destination, w, h, r);
            ASSERT_TRUE(im.isSetup());
            for (int i = 0; i <= 8; ++i) {
                // Handle i sits at column i % 3 and row i / 3. X offsets are -w/2, 0 and w/2 from
                // left to right, and y offsets +h/2, 0 and -h/2 from top to bottom, so handle 0 is
                // top-left and handle 8 bottom-right.
                const double ox = (i % 3 - 1) * 0.5 * w, oy = (i / 3 - 1) * -0.5 * h;
                // Offsets turn anticlockwise by r about the centre: x' = ox cos r - oy sin r and
                // y' = ox sin r + oy cos r.
                const double ex = p.x + ox * std::cos(r) - oy * std::sin(r);
                const double ey = p.y + ox * std::sin(r) + oy * std::cos(r);
                const auto got = im.handleCentre(i);
                EXPECT_NEAR(got[0], ex, 1e-6) << "handle " << i << " at " << p.x;
                EXPECT_NEAR(got[1], ey, 1e-6) << "handle " << i << " at " << p.y;
            }
            double minE, minN, maxE, maxN;
            im.Extents(minE, minN, maxE, maxN);
            double bx0 = 1e300, bx1 = -1e300, by0 = 1e300, by1 = -1e300;
            for (int i = 0; i <= 8; ++i) {
                const auto q = im.handleCentre(i);
                bx0 = std::min(bx0, q[0]), bx1 = std::max(bx1, q[0]);
                by0 = std::min(by0, q[1]), by1 = std::max(by1, q[1]);
            }
            // Extents must equal exactly the minimum and maximum over the nine handles.
            EXPECT_EQ(minE, bx0);
            EXPECT_EQ(maxE, bx1);
            EXPECT_EQ(minN, by0);
            EXPECT_EQ(maxN, by1);
        }
}

// Measures the angle of (r, s) from (0, 0) anticlockwise from the positive x axis, so (1, -1)
// gives 2 pi - pi/4. The point (0.00005, 0.00005) is too close to the origin: it returns false and
// leaves the angle at 42. (0.00005, 0.5) still counts as straight up.
TEST_F(KVRImageTest, AngleFromPositiveXAxis) {
    struct Case {
        double r, s;
        bool ok;
        double angle;
    };
    const double pi = 3.14159265358979;
    const Case cases[] = {{1, 0, true, 0},        {0, 1, true, 1.570796326794895}, {0, -1, true, 1.5 * pi},
                          {-1, 0, true, pi},      {1, -1, true, 2 * pi - pi / 4},  {0.00005, 0.00005, false, 42},
                          {0.00005, 0.5, true, 1.570796326794895}};
    for (const Case& c : cases) {
        double angle = 42;
        EXPECT_EQ(image.AngleFromPositiveXAxis(0, 0, c.r, c.s, angle), c.ok) << c.r << "," << c.s;
        EXPECT_NEAR(angle, c.angle, 1e-12) << c.r << "," << c.s;
    }
}

// Positions and sizes print to three decimals, so 250.0005 shows as 250.001 and 6000000.4567 as
// 6000000.457. Each line ends with \n\r.
TEST_F(KVRImageTest, TheTextFormInMillimetres) {
    setUpAt(500000.1234, 6000000.4567, 250.0005, 125.25, 0.5);
    image.setVisible(true);
    const std::string expected =
        "Name:Plan\n\r"
        "Full Picture Height (in pixels): 32\n\r"
        "Full Picture Width (in pixels): 64\n\r"
        "Setup: True\n\r"
        "Visible: True\n\r"
        "X Position: 500000.123;   Y Position: 6000000.457\n\r"
        "Rotation: 0.5\n\r"
        "Display Width: 250.001;   Display Height: 125.25\n\r";
    EXPECT_EQ(image.ToString(), expected);
    // The imaging object lives as long as the image: a grab's release keeps it.
    image.ReserveMemory();
    EXPECT_TRUE(image.memoryReserved());
    image.ReleaseMemory();
    EXPECT_FALSE(image.memoryReserved());
    EXPECT_EQ(image.ToString(), expected);
    EXPECT_EQ(image.imaging().heldBitmaps(), 0u);
    // A file that no longer loads gives no text.
    kvr::test::writeBytes(picture, "gone");
    // ToString needs the picture file to load at the time it is called, so replacing the file's
    // bytes makes it empty.
    EXPECT_EQ(image.ToString(), "");
}

TEST_F(KVRImageTest, MemoryIsReservedOnlyOnceSetUp) {
    // ReserveMemory before Setup is ignored; memory is reserved only through a set-up image.
    image.ReserveMemory();
    EXPECT_FALSE(image.memoryReserved());
    image.Setup(false, "P", picture, 0, 0, &destination, 1, 1, 0, true, true);
    EXPECT_TRUE(image.memoryReserved()) << "Setup with active reserves it";
}

}  // namespace
