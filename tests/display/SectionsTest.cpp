// Sections through a display's models into a picture, the marker of the
// section line, and the cross-section tool worked by mouse.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "DisplayModelServices.h"
#include "DisplayTestSupport.h"
#include "KVRModel.h"
#include "ModelLongSection.h"
#include "PictureBox.h"
#include "RenderWindowLogic.h"
#include "RenderWindowSections.h"
#include "STRINGs.h"
#include "ModelStringSection.h"
#include "StringTable.h"
#include "SurveyGridModel.h"

using namespace kvr::test;

namespace {

int countColour(const QImage& img, uint32_t bgr) {
    const QRgb want = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

struct Sections : DisplayFixture {
    Sections() {
        ModelLongSection::setCutter(ModelStringSection::longSection);
        picture.setBackColor(0);
        picture.Cls();
    }
    DXDisplay& d = newDisplay();
    kvr::plan::PictureBox picture{600, 120};

    // A 6 × 6 grid of 10 m cells at survey size rising eastwards from 40, in `colour`.
    std::shared_ptr<KVRModel> add(int n, double base, double slope, int32_t colour) {
        ModelBuildArgs args = surveyGrid(n, base, slope);
        for (auto& c : args.LayerFillColours) c = colour;
        return addToDisplay(d, std::move(args));
    }
    void line(double x1, double y1, double x2, double y2) {
        d.setSectionStart(SurveyVector{E0 + x1, N0 + y1, 0});
        d.setSectionEnd(SurveyVector{E0 + x2, N0 + y2, 0});
    }
};

}  // namespace

TEST_F(Sections, EveryModelDrawsItsProfileIntoOnePictureScaledToThemAll) {
    add(6, 40, 0.5, 0x0000FF);  // 60 m, rising from 40
    auto high = add(3, 100, 0, 0x00FF00);  // 30 m, level at 100
    line(5, 15, 55, 15);
    d.CalcSectionThroughModels(picture);

    const auto& e = d.sectionExtents();
    EXPECT_NEAR(e[0], 0, 1e-9);                       // both profiles start at the start point
    EXPECT_NEAR(e[1], 40 + 0.5 * (5 - 0.123), 1e-6);  // the lower model's level there
    EXPECT_NEAR(e[2], 50, 1e-6);                      // the lower model reaches the end
    EXPECT_NEAR(e[3], 100, 1e-9);                     // the higher model's level
    EXPECT_EQ(high->sectionHitCount(), 7);  // start, 2 sides between cells, 3 diagonals, its edge at 30.123
    EXPECT_GT(countColour(picture.image(), 0x0000FF), 50);
    EXPECT_GT(countColour(picture.image(), 0x00FF00), 20);
    EXPECT_GT(countColour(picture.image(), 0xFFFFFF), 50);  // the grid

    // The line's string slot is free again: no loaded string is ever taken.
    for (int s = 0; s < DesignStrings::SlotCount; ++s) EXPECT_FALSE(DesignStrings::table().stringInUse[size_t(s)]) << s;

    // A hidden model draws nothing; a single colour replaces the surface colours.
    d.ModelVisible(2, false);
    auto low = d.ModelDetails(1);
    low->setUseSingleColour(-1);
    low->setSingleColourValue(0xFF00FF);
    d.DrawSections(picture);
    EXPECT_EQ(countColour(picture.image(), 0x00FF00), 0);
    EXPECT_EQ(countColour(picture.image(), 0x0000FF), 0);
    EXPECT_GT(countColour(picture.image(), 0xFF00FF), 50);
}

TEST_F(Sections, TheMarkerStandsOnTheLineAndShowsOnlyWithTheTool) {
    add(6, 40, 0.5, 0x0000FF);
    line(5, 15, 55, 15);
    d.setSectionStart(SurveyVector{E0 + 5, N0 + 15, 42});
    d.CalcSectionThroughModels(picture);
    EXPECT_EQ(d.drawSec, -1);
    const auto& m = d.sectionMarkerVertices();
    const D3DVECTOR a = d.toRelative(SurveyVector{E0 + 5, N0 + 15, 42}), b = d.toRelative(d.sectionEndSurvey());
    const float expect[9][3] = {{a.x, a.y, a.z - 20}, {b.x, b.y, b.z - 20}, {b.x, b.y, b.z + 20},
                                {b.x, b.y, b.z + 20}, {a.x, a.y, a.z + 20}, {a.x, a.y, a.z - 20},
                                {a.x - 2, a.y, a.z + 20}, {a.x + 2, a.y, a.z + 20}, {a.x - 2, a.y - 2, a.z + 20}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(m[size_t(i)].x, expect[i][0]) << i;
        EXPECT_FLOAT_EQ(m[size_t(i)].y, expect[i][1]) << i;
        EXPECT_FLOAT_EQ(m[size_t(i)].z, expect[i][2]) << i;
        // The band's normal: level, across the east-west line.
        EXPECT_NEAR(std::abs(m[size_t(i)].ny), 1, 1e-5) << i;
        EXPECT_NEAR(m[size_t(i)].nz, 0, 1e-5) << i;
    }
    auto markerTriangles = [&] {
        int n = 0;
        for (const auto& c : device().calls())
            n += c.name == "DrawPrimitive" && c.args == std::vector<double>{4, 0, 3};
        return n;
    };
    device().clearCalls();
    d.RenderDisplay();
    EXPECT_EQ(markerTriangles(), 0);  // the tool is off
    d.doingSections = -1;
    device().clearCalls();
    d.RenderDisplay();
    EXPECT_EQ(markerTriangles(), 1);
}

TEST_F(Sections, OnlyOneEndOrNoCrossingDrawsNoProfile) {
    add(6, 40, 0.5, 0x0000FF);
    d.setSectionStart(SurveyVector{E0 + 5, N0 + 15, 0});
    d.CalcSectionThroughModels(picture);  // no end yet: nothing happens
    EXPECT_EQ(d.drawSec, 0);
    EXPECT_EQ(countColour(picture.image(), 0xFFFFFF), 0);

    line(500, 500, 600, 700);  // far off the model
    d.CalcSectionThroughModels(picture);
    EXPECT_EQ(d.sectionExtents()[0], 1E+20);
    EXPECT_EQ(d.sectionExtents()[3], -1E+20);
    EXPECT_EQ(countColour(picture.image(), 0x0000FF), 0);
    EXPECT_EQ(d.drawSec, -1);  // the marker is built and shown all the same
}

// A model of two parts with a gap between them (the 6 by 6 grid without its
// third column of cells): the profile shows both parts, with nothing drawn
// over the gap, wherever the line's midpoint falls.
TEST_F(Sections, AModelOfTwoPartsShowsBothInTheProfile) {
    ModelBuildArgs args = surveyGrid(6, 40, 0.5);
    for (auto& c : args.LayerFillColours) c = 0x0000FF;
    // Triangles 2k + 1 and 2k + 2 fill cell k = 6 j + i: those of column 2
    // go, the rest are numbered anew and lose their links into the gap.
    auto& m = args.model;
    std::vector<int32_t> renumber(size_t(m.NumTri) + 1, 0);
    int32_t kept = 0;
    for (int32_t t = 1; t <= m.NumTri; ++t)
        if ((t - 1) / 2 % 6 != 2) renumber[size_t(t)] = ++kept;
    for (int32_t t = 1; t <= m.NumTri; ++t) {
        const int32_t to = renumber[size_t(t)];
        if (to == 0) continue;
        for (int k = 1; k <= 3; ++k) {
            m.EdTri(to, k) = m.EdTri(t, k);
            const int32_t n = m.EdAdj(t, k);
            m.EdAdj(to, k) = n > 0 ? renumber[size_t(n)] : 0;
        }
        m.EdCon[to] = m.EdCon[t];
        m.EdLayers[to] = m.EdLayers[t];
    }
    m.NumTri = kept;
    auto model = addToDisplay(d, std::move(args));
    // The gap runs from x = 20.123 to 30.123; the midpoints lie in the gap,
    // in the western part and in the eastern one.
    for (const auto& l : {std::array{5.0, 15.0, 55.0, 15.0}, std::array{5.0, 25.0, 45.0, 35.0},
                          std::array{2.0, 15.0, 38.0, 15.0}, std::array{12.0, 15.0, 58.0, 15.0}}) {
        SCOPED_TRACE(l[0] + l[2]);
        picture.Cls();
        line(l[0], l[1], l[2], l[3]);
        d.CalcSectionThroughModels(picture);
        const int32_t n = model->sectionHitCount();
        const double perX = std::hypot(l[2] - l[0], l[3] - l[1]) / (l[2] - l[0]);
        const double gapFrom = (20.123 - l[0]) * perX, gapTo = (30.123 - l[0]) * perX;
        int west = 0, east = 0, overGap = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const double c = model->sectionChainages()[size_t(i)];
            west += c < gapFrom + 1e-6;
            east += c > gapTo - 1e-6;
            // A stretch that ends beyond the gap and starts before it is not drawn.
            if (i > 1 && model->sectionChainages()[size_t(i) - 1] < gapFrom + 1e-6 && c > gapTo - 1e-6)
                overGap += model->sectionGaps()[size_t(i)] ? 0 : 1;
        }
        for (int32_t i = 1; i <= n; ++i) std::fprintf(stderr, " %.3f%s", model->sectionChainages()[size_t(i)], model->sectionGaps()[size_t(i)] ? "g" : ""); std::fprintf(stderr, "\n");
        EXPECT_GE(west, 3);
        EXPECT_GE(east, 3);
        EXPECT_EQ(overGap, 0);
        // Columns of the picture: the profile's colour left and right of the
        // gap, none in the middle of it.
        const QImage img = picture.image();
        const auto column = [&](double chainage) {
            return int((chainage - picture.ScaleLeft()) / picture.ScaleWidth() * img.width());
        };
        const auto colouredIn = [&](double from, double to) {
            int count = 0;
            for (int x = std::max(column(from), 0); x < std::min(column(to), img.width()); ++x)
                for (int y = 0; y < img.height(); ++y) count += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000u;
            return count;
        };
        EXPECT_GT(colouredIn(0.5, gapFrom - 0.5), 10);
        EXPECT_GT(colouredIn(gapTo + 0.5, d.sectionExtents()[2] - 0.5), 10);
        EXPECT_EQ(colouredIn(gapFrom + 1, gapTo - 1), 0);
    }
}

// The mouse tool over a model whose pick answers at the pixel's own x and
// y (relative frame), hitting only left of pixel 500.
struct SectionMouse : DisplayFixture {
    SectionMouse() {
        d.addBuiltModel(std::make_shared<KVRModel>());
        DisplayModelServices::setPicker([](KVRModel&, const D3DMATRIX&, const D3DMATRIX&, float x, float y, bool,
                                           bool) {
            const bool hit = x < 500;
            return DisplayModelServices::PickResult{D3DVECTOR{x, y, 0}, hit ? 3 : 0, 0, hit ? 40.0 : 0.0};
        });
        d.doingSections = -1;
        DirectXMod::CurrentMode = InteractionMode{1, 0};
    }
    DXDisplay& d = newDisplay();
    RenderWindowLogic w{window()};
    kvr::plan::PictureBox picture{100, 50};

    void press(float x, float y = 0) { RenderWindowSections::pressStep(w, picture, x, y); }
    void move(float x, float y = 0, int buttons = 0) { RenderWindowSections::moveStep(w, picture, buttons, x, y); }
    float startX() const { return d.toRelative(d.sectionStartSurvey()).x; }
    float endX() const { return d.toRelative(d.sectionEndSurvey()).x; }
    std::string state() const {
        return std::to_string(d.GotSectionPt1 != 0) + std::to_string(d.GotSectionPt2 != 0) +
               (w.movingSectionStart ? "S" : w.movingSectionEnd ? "E" : "-");
    }
};

TEST_F(SectionMouse, ClicksSetTheEndsAndTakeHoldOfTheNearerOne) {
    press(600);  // off the model: nothing
    EXPECT_EQ(state(), "00-");
    move(100);
    EXPECT_EQ(state(), "00-");
    press(100);  // the start; the end now follows
    EXPECT_EQ(state(), "10E");
    EXPECT_NEAR(startX(), 100, 1e-3);
    move(200);
    EXPECT_EQ(state(), "11E");
    EXPECT_NEAR(endX(), 200, 1e-3);
    EXPECT_EQ(mainWindow->statusMessages, 1);
    move(250, 0, 1);  // a button held: the end stays
    EXPECT_NEAR(endX(), 200, 1e-3);
    move(700);  // off the model: the end stays
    EXPECT_NEAR(endX(), 200, 1e-3);
    press(900);  // anywhere fixes the following end
    EXPECT_EQ(state(), "11-");
    move(300);
    EXPECT_NEAR(endX(), 200, 1e-3);
    press(900);  // fixed, off the model: nothing
    EXPECT_EQ(state(), "11-");
    press(140);  // nearer the start
    EXPECT_EQ(state(), "11S");
    move(120);
    EXPECT_NEAR(startX(), 120, 1e-3);
    press(120);
    EXPECT_EQ(state(), "11-");
    press(160);  // equally far from both: the end
    EXPECT_EQ(state(), "11E");
}

TEST_F(SectionMouse, OnlyWhileTheToolIsOnAndTheModeValueIsZero) {
    DirectXMod::CurrentMode = InteractionMode{1, 2};  // "3D Orbit"
    press(100);
    move(200);
    EXPECT_EQ(state(), "00-");
    DirectXMod::CurrentMode = InteractionMode{0, 0};
    d.doingSections = 0;
    press(100);
    EXPECT_EQ(state(), "00-");
    d.doingSections = -1;
    press(100);
    EXPECT_EQ(state(), "10E");
}
