// The corridor box: its worked examples as one table of mouse and setter
// steps (each also at survey coordinates), its measures along the centre
// line, the pointer shapes of the hover, and its toggle drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "JobSettings.h"
#include "KVRMultiPurposeBox.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"

using kvr::plan::PictureBox;

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double HalfPi = 1.570796326794895;
constexpr double ThreeHalfPi = 4.712388980384685;

struct Origin {
    double x = 0, y = 0;
};
// The plain rows and the same rows at survey coordinates.
const Origin Origins[] = {{0, 0}, {500000, 6000000}};

struct Corners {
    double x1, y1, x2, y2, x3, y3, x4, y4;
};

// A picture of 200 by 200 pixels showing 40 units each way about the
// origin: the classification tolerance is 40 / 200 = 0.2.
struct Plan {
    PictureBox pic{200, 200, 15};
    explicit Plan(Origin o) { LIB_DRAW::scaleToFit(pic, o.x - 20, o.x + 20, o.y - 20, o.y + 20, 0); }
    QImage image() { return pic.image().copy(); }
};

void place(KVRMultiPurposeBox& b, const Corners& c, Origin o) {
    b.X1 = c.x1 + o.x, b.Y1 = c.y1 + o.y, b.X2 = c.x2 + o.x, b.Y2 = c.y2 + o.y;
    b.X3 = c.x3 + o.x, b.Y3 = c.y3 + o.y, b.X4 = c.x4 + o.x, b.Y4 = c.y4 + o.y;
}

// A box made as the user makes one: pressed and dragged out, released;
// then its corners set to the case's.
KVRMultiPurposeBox madeBox(Plan& plan, const Corners& c, Origin o) {
    KVRMultiPurposeBox b;
    b.mouseDown(plan.pic, 1, o.x, o.y);
    b.mouseUp(plan.pic, 1, o.x, o.y);
    place(b, c, o);
    return b;
}

enum class Op { Down, Move, Up, Rotation, StartX, StartY, EndX, EndY };
struct Step {
    Op op;
    int16_t button = 0;
    double x = 0, y = 0;
};

struct Case {
    const char* name;
    std::optional<Corners> start;  // none: a new box
    std::vector<Step> steps;
    Corners expected;
};

// The rectangle box with its centre line from (0, 0) to (0, 10), corners
// 1 and 3 on the left, and the same box with them on the right.
constexpr Corners Left{-1, 0, 1, 0, -1, 10, 1, 10};
constexpr Corners Right{1, 0, -1, 0, 1, 10, -1, 10};
constexpr Corners Tapered{-1, 0, 1, 0, -2, 10, 2, 10};

Step down(double x, double y, int16_t button = 1) { return {Op::Down, button, x, y}; }
Step move(double x, double y, int16_t button = 1) { return {Op::Move, button, x, y}; }
Step up() { return {Op::Up, 1, 0, 0}; }

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        // Creation, dragged in the four directions.
        {"create south-east", {}, {down(0, 0), move(4, -2), move(10, -4), up()}, {0, 0, 0, -4, 10, 0, 10, -4}},
        {"create north-east", {}, {down(0, 0), move(10, 4), up()}, {0, 0, 0, 4, 10, 0, 10, 4}},
        {"create north-west", {}, {down(0, 0), move(-10, 4), up()}, {0, 0, 0, 4, -10, 0, -10, 4}},
        {"create south-west", {}, {down(0, 0), move(-10, -4), up()}, {0, 0, 0, -4, -10, 0, -10, -4}},
        {"create, back through the press point", {}, {down(0, 0), move(3, 3), move(0, 0), move(10, -4), up()},
         {0, 0, 0, -4, 10, 0, 10, -4}},
        // Start and end edges, outwards and inwards, in both corner layouts.
        {"start edge outwards", Left, {down(0, 0), move(0, -2), up()}, {-1, -2, 1, -2, -1, 10, 1, 10}},
        {"start edge inwards", Left, {down(0, 0), move(0, 2), up()}, {-1, 2, 1, 2, -1, 10, 1, 10}},
        {"end edge outwards", Left, {down(0, 10), move(0, 12), up()}, {-1, 0, 1, 0, -1, 12, 1, 12}},
        {"end edge inwards", Left, {down(0, 10), move(0, 9), move(0, 8), up()}, {-1, 0, 1, 0, -1, 8, 1, 8}},
        {"start edge, corners 1 and 3 on the right", Right, {down(0, 0), move(0, -2), up()},
         {1, -2, -1, -2, 1, 10, -1, 10}},
        {"end edge, corners 1 and 3 on the right", Right, {down(0, 10), move(0, 12), up()},
         {1, 0, -1, 0, 1, 12, -1, 12}},
        {"end edge inwards, corners 1 and 3 on the right", Right, {down(0, 10), move(0, 7), up()},
         {1, 0, -1, 0, 1, 7, -1, 7}},
        // Long sides.
        {"side 1-3 outwards", Left, {down(-1, 5), move(-2, 5), up()}, {-2, 0, 1, 0, -2, 10, 1, 10}},
        {"side 1-3 inwards", Left, {down(-1, 5), move(-0.5, 5), up()}, {-0.5, 0, 1, 0, -0.5, 10, 1, 10}},
        {"side 2-4 outwards", Left, {down(1, 5), move(3, 5), up()}, {-1, 0, 3, 0, -1, 10, 3, 10}},
        {"side 1-3 outwards, corners 1 and 3 on the right", Right, {down(1, 5), move(2, 5), up()},
         {2, 0, -1, 0, 2, 10, -1, 10}},
        {"side 2-4 inwards, corners 1 and 3 on the right", Right, {down(-1, 5), move(-0.5, 5), up()},
         {1, 0, -0.5, 0, 1, 10, -0.5, 10}},
        // Corners: the dragged end widens symmetrically; a crossing is undone.
        {"corner 1 outwards", Left, {down(-1, 0), move(-2, 0), up()}, {-2, 0, 2, 0, -1, 10, 1, 10}},
        {"corner 1 across the centre line: undone", Left, {down(-1, 0), move(0.5, 0), up()}, Left},
        {"corner 1 across, then back out", Left, {down(-1, 0), move(0.5, 0), move(-2, 0), up()},
         {-2, 0, 2, 0, -1, 10, 1, 10}},
        {"corner 4 outwards", Left, {down(1, 10), move(2, 10), up()}, {-1, 0, 1, 0, -2, 10, 2, 10}},
        {"corner 2 inwards", Left, {down(1, 0), move(0.5, 0), up()}, {-0.5, 0, 0.5, 0, -1, 10, 1, 10}},
        // The whole box.
        {"move", Left, {down(0, 5), move(1, 5), move(3, 4), up()}, {2, -1, 4, -1, 2, 9, 4, 9}},
        // Right drag: turns about corner 1 with the pointer, a quarter turn clockwise.
        {"right drag", Left, {down(0, 5, 2), move(4, -1, 2), up()}, {-1, 0, -1, -2, 9, 0, 9, -2}},
        {"rotation set", Left, {{Op::Rotation, 0, ThreeHalfPi, 0}}, {-1, 0, -1, -2, 9, 0, 9, -2}},
        {"rotation set to itself", Left, {{Op::Rotation, 0, 0, 0}}, Left},
        // Presses that grab nothing, and buttons that do nothing.
        {"left press outside", Left, {down(5, 5), move(6, 6), up()}, Left},
        {"right press outside", Left, {down(5, 5, 2), move(6, 6, 2), up()}, Left},
        {"middle and both buttons", Left, {down(0, 0, 4), move(0, -2, 4), down(0, 0, 3), move(0, -2, 3)}, Left},
        {"left move while turning", Left, {down(0, 5, 2), move(4, -1, 1), up()}, Left},
        // The setters of the ends rebuild the box square to the new centre line.
        {"setStartY", Left, {{Op::StartY, 0, 0, -5}}, {-1, -5, 1, -5, -1, 10, 1, 10}},
        {"setEndY", Left, {{Op::EndY, 0, 0, 20}}, {1, 0, -1, 0, 1, 20, -1, 20}},
        {"setStartX on a tapered box",
         Tapered,
         {{Op::StartX, 0, 10, 0}},
         {10 - std::sqrt(0.5), -std::sqrt(0.5), 10 + std::sqrt(0.5), std::sqrt(0.5), -std::sqrt(2.0),
          10 - std::sqrt(2.0), std::sqrt(2.0), 10 + std::sqrt(2.0)}},
        {"setEndX on a tapered box",
         Tapered,
         {{Op::EndX, 0, 5, 0}},
         {2 / std::sqrt(5.0), -1 / std::sqrt(5.0), -2 / std::sqrt(5.0), 1 / std::sqrt(5.0), 5 + 4 / std::sqrt(5.0),
          10 - 2 / std::sqrt(5.0), 5 - 4 / std::sqrt(5.0), 10 + 2 / std::sqrt(5.0)}},
    };
    return all;
}

void run(KVRMultiPurposeBox& b, Plan& plan, const Step& s, Origin o) {
    switch (s.op) {
        case Op::Down: b.mouseDown(plan.pic, s.button, s.x + o.x, s.y + o.y); break;
        case Op::Move: b.mouseMove(plan.pic, s.button, s.x + o.x, s.y + o.y, 0); break;
        case Op::Up: b.mouseUp(plan.pic, s.button, 0, 0); break;
        case Op::Rotation:  // a plain property: its caller redraws
            b.DrawMe(plan.pic, true, 0);
            b.setRotation(s.x);
            b.DrawMe(plan.pic, true, 0);
            break;
        case Op::StartX: b.setStartX(plan.pic, 0, s.x + o.x); break;
        case Op::StartY: b.setStartY(plan.pic, 0, s.y + o.y); break;
        case Op::EndX: b.setEndX(plan.pic, 0, s.x + o.x); break;
        case Op::EndY: b.setEndY(plan.pic, 0, s.y + o.y); break;
    }
}

TEST(CorridorBox, WorkedExamplesOfTheMouseAndTheSetters) {
    for (const Origin o : Origins) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + (o.x != 0 ? " (survey coordinates)" : ""));
            Plan plan(o);
            const QImage blank = plan.image();
            KVRMultiPurposeBox b;
            if (c.start) {
                b = madeBox(plan, *c.start, o);
                b.DrawMe(plan.pic, true, 0);  // the caller shows the box
            }
            for (const Step& s : c.steps) run(b, plan, s, o);
            const double tol = o.x != 0 ? 1e-7 : 1e-9;
            const Corners& e = c.expected;
            EXPECT_NEAR(b.X1, e.x1 + o.x, tol);
            EXPECT_NEAR(b.Y1, e.y1 + o.y, tol);
            EXPECT_NEAR(b.X2, e.x2 + o.x, tol);
            EXPECT_NEAR(b.Y2, e.y2 + o.y, tol);
            EXPECT_NEAR(b.X3, e.x3 + o.x, tol);
            EXPECT_NEAR(b.Y3, e.y3 + o.y, tol);
            EXPECT_NEAR(b.X4, e.x4 + o.x, tol);
            EXPECT_NEAR(b.Y4, e.y4 + o.y, tol);
            EXPECT_EQ(b.dragMode(), 0);
            // Every step was drawn as erase, change, draw: taking the box
            // down leaves the picture as it was.
            b.tearDown(plan.pic, 0);
            EXPECT_TRUE(plan.image() == blank);
        }
    }
}

TEST(CorridorBox, CreationGivesTheLayoutOfTheDragDirection) {
    struct Row {
        double x, y, rotation;
        bool corner1Left;
    };
    const Row rows[] = {{10, -4, HalfPi, true}, {10, 4, HalfPi, false}, {-10, 4, ThreeHalfPi, true},
                        {-10, -4, ThreeHalfPi, false}};
    for (const Origin o : Origins) {
        for (const Row& r : rows) {
            Plan plan(o);
            KVRMultiPurposeBox b;
            b.mouseDown(plan.pic, 1, o.x, o.y);
            EXPECT_EQ(b.dragMode(), KVRMultiPurposeBox::Create);
            EXPECT_TRUE(b.boxDefined());
            b.mouseMove(plan.pic, 1, o.x + r.x, o.y + r.y, 0);
            EXPECT_NEAR(b.Rotation(), r.rotation, 1e-12);
            EXPECT_NEAR(b.startX(), o.x, 1e-9);
            EXPECT_NEAR(b.startY(), o.y + r.y / 2, 1e-9);
            EXPECT_NEAR(b.EndX(), o.x + r.x, 1e-9);
            EXPECT_NEAR(b.EndY(), o.y + r.y / 2, 1e-9);
            // Corner 1 against the directed centre line S-E.
            const double cross = (b.EndX() - b.startX()) * (b.Y1 - b.startY()) -
                                 (b.EndY() - b.startY()) * (b.X1 - b.startX());
            EXPECT_EQ(cross > 0, r.corner1Left) << r.x << "," << r.y;
        }
    }
}

TEST(CorridorBox, PressesClassifyAndTheHoverAsksForItsPointer) {
    struct Row {
        double x, y;
        int32_t mode;
        int pointer;
    };
    // Corners are tested before edges; the tolerance is 0.2 here.
    const Row rows[] = {
        {0, 0.1, 1, 9},    {0, 10, 2, 9},    {-1, 5, 3, 7},     {1.1, 5, 4, 7},   {-1, 0, 5, 8},
        {1.15, 0.1, 6, 6}, {-1, 10, 7, 6},   {1, 9.9, 8, 8},    {0, 5, 9, 15},    {5, 5, 0, 0},
        {0, -0.3, 0, 0},
    };
    for (const Origin o : Origins) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
            Plan plan(o);
            KVRMultiPurposeBox b = madeBox(plan, Left, o);
            plan.pic.setMousePointer(99);
            b.mouseMove(plan.pic, 0, o.x + r.x, o.y + r.y, 0);
            EXPECT_EQ(plan.pic.MousePointer(), r.pointer);
            b.mouseDown(plan.pic, 1, o.x + r.x, o.y + r.y);
            EXPECT_EQ(b.dragMode(), r.mode);
            b.mouseUp(plan.pic, 1, 0, 0);
            b.mouseDown(plan.pic, 2, o.x + r.x, o.y + r.y);
            EXPECT_EQ(b.dragMode(), r.mode == 0 ? 0 : KVRMultiPurposeBox::Rotate);
            b.mouseUp(plan.pic, 2, 0, 0);
            EXPECT_EQ(b.dragMode(), 0);
        }
        // The shapes do not follow the rotation: the long side of a box
        // running east still asks for the north-south arrows.
        Plan plan(o);
        KVRMultiPurposeBox b = madeBox(plan, {0, 0, 0, -4, 10, 0, 10, -4}, o);
        b.mouseMove(plan.pic, 0, o.x + 5, o.y, 0);
        EXPECT_EQ(plan.pic.MousePointer(), KVRMultiPurposeBox::NorthSouth);
    }
}

TEST(CorridorBox, ARightButtonFirstPressMakesABoxThatNeverDraws) {
    for (const Origin o : Origins) {
        Plan plan(o);
        const QImage blank = plan.image();
        KVRMultiPurposeBox b;
        b.mouseDown(plan.pic, 2, o.x + 1, o.y + 1);
        EXPECT_TRUE(b.boxDefined());
        EXPECT_EQ(b.dragMode(), KVRMultiPurposeBox::Create);
        b.mouseMove(plan.pic, 2, o.x + 8, o.y + 5, 0);
        b.mouseMove(plan.pic, 2, o.x + 9, o.y + 7, 0);
        b.mouseUp(plan.pic, 2, 0, 0);
        EXPECT_TRUE(plan.image() == blank);
        for (double v : {b.X1, b.X2, b.X3, b.X4}) EXPECT_EQ(v, o.x + 1);
        for (double v : {b.Y1, b.Y2, b.Y3, b.Y4}) EXPECT_EQ(v, o.y + 1);
        // Other buttons never create one.
        KVRMultiPurposeBox c;
        c.mouseDown(plan.pic, 4, o.x, o.y);
        c.mouseDown(plan.pic, 3, o.x, o.y);
        EXPECT_FALSE(c.boxDefined());
    }
}

TEST(CorridorBox, LengthWidthAndPointsAlongTheCentreLine) {
    for (const Origin o : Origins) {
        Plan plan(o);
        KVRMultiPurposeBox b = madeBox(plan, Left, o);
        // Length: the chord, the arc over it, half a circle when too small.
        EXPECT_NEAR(b.length(0), 10, 1e-9);
        EXPECT_NEAR(b.length(5), 5 * Pi, 1e-9);
        EXPECT_NEAR(b.length(4), 4 * Pi, 1e-9);
        EXPECT_NEAR(b.length(-5), 5 * Pi, 1e-9);
        EXPECT_NEAR(b.length(100), 200 * std::asin(0.05), 1e-9);

        double width = -1, x = 0, y = 0, cx = 77, cy = 88;
        b.WidthAndCoordsAlongCentreLine(4, width, x, y, 0, cx, cy);
        EXPECT_NEAR(x, o.x, 1e-9);
        EXPECT_NEAR(y, o.y + 4, 1e-9);
        EXPECT_NEAR(width, 2, 1e-9);
        EXPECT_EQ(cx, 77);
        EXPECT_EQ(cy, 88);
        struct Along {
            double d, x, y;
        };
        for (const Along a : {Along{0, 0, 0}, Along{2.5 * Pi, -5, 5}, Along{5 * Pi, 0, 10}}) {
            width = -1;
            b.WidthAndCoordsAlongCentreLine(a.d, width, x, y, 5, cx, cy);
            EXPECT_NEAR(cx, o.x, 1e-9);
            EXPECT_NEAR(cy, o.y + 5, 1e-9);
            EXPECT_NEAR(x, o.x + a.x, 1e-9) << a.d;
            EXPECT_NEAR(y, o.y + a.y, 1e-9) << a.d;
            EXPECT_NEAR(width, 2, 1e-9);
        }
        // A negative radius runs the other way round the same half circle.
        b.WidthAndCoordsAlongCentreLine(2.5 * Pi, width, x, y, -5, cx, cy);
        EXPECT_NEAR(x, o.x + 5, 1e-9);
        EXPECT_NEAR(y, o.y + 5, 1e-9);
        // The width of a tapered box grows along it.
        place(b, Tapered, o);
        b.WidthAndCoordsAlongCentreLine(5, width, x, y, 0, cx, cy);
        EXPECT_NEAR(width, 3, 1e-9);
        // A box whose side 1-3 runs square to the centre line has no width to find.
        place(b, {-1, 0, 1, 0, 5, 0, -5, 20}, o);
        width = 123;
        b.WidthAndCoordsAlongCentreLine(5, width, x, y, 0, cx, cy);
        EXPECT_EQ(width, 123);
    }
}

TEST(CorridorBox, DistanceAlongAndTheStringScaleFactor) {
    for (const Origin o : Origins) {
        Plan plan(o);
        KVRMultiPurposeBox b = madeBox(plan, Left, o);
        struct Row {
            double x, y, along;
        };
        for (const Row r : {Row{0, 0, 0}, Row{0.0005, 0.0005, 0}, Row{0, -5, -5}, Row{3, 0, 0}, Row{0, 15, 15},
                            Row{2, 4, 4}, Row{-7, 12, 12}}) {
            EXPECT_NEAR(b.DistanceAlong(o.x + r.x, o.y + r.y), r.along, 1e-9) << r.x << "," << r.y;
            double d = 99;
            static_cast<kvr::KVRMultiPurposeBoxInterface&>(b).DistanceAlong(o.x + r.x, o.y + r.y, d);
            EXPECT_NEAR(d, r.along, 1e-9);
        }
        const double kept = kvr::StringScaleFactor;
        kvr::StringScaleFactor = 2;
        EXPECT_NEAR(b.DistanceAlong(o.x, o.y - 5), -2.5, 1e-9);
        kvr::StringScaleFactor = 0;  // counts as 1
        EXPECT_NEAR(b.DistanceAlong(o.x, o.y - 5), -5, 1e-9);
        kvr::StringScaleFactor = kept;
        // S equal to E: the rotation and the distance run east.
        place(b, {0, 0, 0, 0, 0, 0, 0, 0}, o);
        EXPECT_NEAR(b.Rotation(), HalfPi, 1e-14);
        EXPECT_EQ(b.length(0), 0);
        EXPECT_NEAR(b.DistanceAlong(o.x + 5, o.y + 3), 5, 1e-9);
        // Corners with X1 = -X2 put S on x = 0.
        place(b, {3, 0, -3, 0, 3, 10, -3, 10}, o);
        EXPECT_NEAR(b.startX(), o.x, 1e-9);
    }
}

TEST(CorridorBox, DrawingTwiceLeavesThePictureAsItWas) {
    for (const Origin o : Origins) {
        for (double radius : {0.0, 8.0, -8.0, 3.0}) {
            SCOPED_TRACE(radius);
            Plan plan(o);
            plan.pic.setForeColor(0x000000);
            plan.pic.setDrawMode(13), plan.pic.setDrawStyle(0), plan.pic.setFillStyle(0);
            const QImage blank = plan.image();
            KVRMultiPurposeBox b = madeBox(plan, Tapered, o);
            b.DrawMe(plan.pic, true, radius);
            const QImage shown = plan.image();
            EXPECT_FALSE(shown == blank);
            // The picture's pen state is put back.
            EXPECT_EQ(plan.pic.DrawMode(), 13);
            EXPECT_EQ(plan.pic.DrawStyle(), 0);
            EXPECT_EQ(plan.pic.FillStyle(), 0);
            b.DrawMe(plan.pic, true, radius);
            EXPECT_TRUE(plan.image() == blank);
            // Without handles, the same.
            b.DrawMe(plan.pic, false, radius);
            EXPECT_FALSE(plan.image() == blank);
            EXPECT_FALSE(plan.image() == shown);
            b.DrawMe(plan.pic, false, radius);
            EXPECT_TRUE(plan.image() == blank);
        }
    }
}

TEST(CorridorBox, TheArcBulgesToTheSideOfItsRadius) {
    // Centre line north from (0, 0) to (0, 10); radius 8 turns right about a
    // centre east of it, so the arc passes west of the chord; -8 east of it.
    for (double radius : {8.0, -8.0}) {
        Plan plan({0, 0});
        const QImage blank = plan.image();
        KVRMultiPurposeBox b = madeBox(plan, {-3, 0, 3, 0, -3, 10, 3, 10}, {0, 0});
        b.DrawMe(plan.pic, false, radius);
        const QImage img = plan.image();
        // The arc's middle lies 8 - sqrt(39) = 1.755 from the chord's middle.
        const double bulge = 8 - std::sqrt(39.0);
        const double side = radius > 0 ? -1 : 1;
        auto changedNear = [&](double x, double y) {
            const int px = static_cast<int>(std::lround(plan.pic.toPixelX(x)));
            const int py = static_cast<int>(std::lround(plan.pic.toPixelY(y)));
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    if (img.pixel(px + dx, py + dy) != blank.pixel(px + dx, py + dy)) return true;
            return false;
        };
        EXPECT_TRUE(changedNear(side * bulge, 5)) << radius;
        EXPECT_FALSE(changedNear(-side * bulge, 5)) << radius;
        EXPECT_FALSE(changedNear(0, 5)) << radius;
    }
}

TEST(CorridorBox, BadInputKeepsTheBox) {
    for (const Origin o : Origins) {
        Plan plan(o);
        const QImage blank = plan.image();
        KVRMultiPurposeBox b = madeBox(plan, Left, o);
        b.DrawMe(plan.pic, true, 0);
        const double nan = std::nan("");
        // A pointer or value that is not a number changes nothing.
        b.mouseDown(plan.pic, 1, o.x, o.y);
        b.mouseMove(plan.pic, 1, nan, o.y, 0);
        b.mouseMove(plan.pic, 0, nan, nan, 0);
        b.setStartX(plan.pic, 0, nan);
        b.setEndY(plan.pic, 0, std::numeric_limits<double>::infinity());
        b.setRotation(nan);
        EXPECT_EQ(b.X1, o.x - 1);
        EXPECT_EQ(b.Y3, o.y + 10);
        // Drags far outside the view keep the box finite and in one piece.
        b.mouseMove(plan.pic, 1, o.x, o.y - 1e6, 0);
        b.mouseUp(plan.pic, 1, 0, 0);
        for (double v : {b.X1, b.Y1, b.X2, b.Y2, b.X3, b.Y3, b.X4, b.Y4}) EXPECT_TRUE(std::isfinite(v));
        b.tearDown(plan.pic, 0);
        EXPECT_TRUE(plan.image() == blank);
        // A box of no length and no width: every measure finite.
        KVRMultiPurposeBox p;
        p.mouseDown(plan.pic, 1, o.x + 2, o.y + 2);
        p.mouseUp(plan.pic, 1, 0, 0);
        double width = 0, x = 0, y = 0, cx = 0, cy = 0;
        p.WidthAndCoordsAlongCentreLine(3, width, x, y, 5, cx, cy);
        for (double v : {width, x, y, cx, cy, p.length(5), p.length(0), p.DistanceAlong(o.x, o.y), p.Rotation()})
            EXPECT_TRUE(std::isfinite(v));
        for (double r : {0.0, 5.0}) {
            p.mouseDown(plan.pic, 1, o.x + 2, o.y + 2);
            p.mouseMove(plan.pic, 1, o.x + 3, o.y + 1, r);
            p.mouseUp(plan.pic, 1, 0, 0);
            p.mouseDown(plan.pic, 2, o.x + 2, o.y + 2);
            p.mouseMove(plan.pic, 2, o.x + 1, o.y + 5, r);
            p.mouseUp(plan.pic, 2, 0, 0);
            for (double v : {p.X1, p.Y1, p.X2, p.Y2, p.X3, p.Y3, p.X4, p.Y4}) EXPECT_TRUE(std::isfinite(v));
        }
    }
}

}  // namespace
