// Point features in plan: which symbol an item gets, its colour, dots for
// small symbols, rotation, note-sized symbols, circles and circle markers,
// CAD block inserts, the view and layer tests, progress and cancel; on a
// recording target, on a picture, and for the sample model's features.
#include <gtest/gtest.h>

#include <cmath>

#include "ExamineFeatures.h"
#include "FeatureDataLoader.h"
#include "JobSettings.h"
#include "LIB_DRAW.h"
#include "ModelFileLoader.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PlanSettings.h"
#include "PlanTestSupport.h"
#include "PointFeaturesInPlan.h"
#include "PointNotes.h"
#include "ProgramSettings.h"
#include "ScreenMetrics.h"
#include "StrokeRecording.h"
#include "TestSupport.h"

namespace {

using feature_Render::PointFeatureItem;
using kvr::plan::test::StrokeRecorder;

// Colours in the same order the recorder and bgr report them.
constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00;

// Pixels per world unit of the recorder as the plan drawings measure it.
double recorderPixelsPerUnit() { return 2000 * 15.0 / (20 * kvr::ui::screenTwipsPerPixelX()); }

// Treats only definition 6 as a block and records each insert request instead of drawing it, so
// tests can check the block name, entity key, position, rotation and scale.
class FakeInserts final : public feature_Render::CadBlockInserts {
public:
    bool isBlock(int32_t definition, const FeatFile::PointFeatureDef&) const override { return definition == 6; }
    void drawInsert(kvr::ui::DrawingSurface*, const feature_Render::CadInsertRequest& insert) override {
        inserts.push_back(insert);
    }
    // The requests in the order drawPointFeatures made them.
    std::vector<feature_Render::CadInsertRequest> inserts;
};

// Definitions 1 "cross" (red, layer 1), 2 ".box" (green, layer 1), 3
// "Points", 4 ".circle", 5 "nosuch", 6 "CAD_BLOCK_PUMP" (a block), 7 "cross"
// on hidden layer 2; symbols ".CROSS" and "BOX"; one point per item on the
// x axis at 1, 2, 3 ...; the view -10..10 both ways.
struct Scene {
    // Symbol lines are stored flat. Entry 0 is a placeholder, entries 1-2 form the cross's
    // horizontal and vertical strokes, and entries 3-6 form the box's four sides.
    Scene() {
        symbols.FeatureDefNames = {"", ".CROSS", "BOX"};
        // Line counts per symbol; index 0 has none, and 2 + 4 uses all six lines after the
        // placeholder.
        symbols.LinesPerFeatureDef = {0, 2, 4};
        symbols.FeatureDefLines = {{0, 0, 0, 0},          {-0.5f, 0, 0.5f, 0},  {0, -0.5f, 0, 0.5f},
                                   {-1, -1, 1, -1},       {1, -1, 1, 1},        {1, 1, -1, 1},
                                   {-1, 1, -1, -1}};
        symbols.lastfeat = 2;
        const char* names[] = {"cross", ".box", "Points", ".circle", "nosuch", "CAD_BLOCK_PUMP", "cross"};
        // Eight entries so definitions 1..7 can be used; index 0 stays default.
        defs.resize(8);
        // Index i gives definition i + 1, so i == 1 is definition 2 (green), i == 5 is the block,
        // and i == 6 is definition 7 on layer 2.
        for (int i = 0; i < 7; ++i) {
            auto& d = defs[size_t(i + 1)];
            d.CodeReference = names[i];
            d.Colour = i == 1 ? int32_t(Green) : int32_t(Red);
            d.LayerNo = i == 6 ? 2 : 1;
            d.Use = true;
            if (i == 5) d.CadBlockFlag = -1;
        }
        // Line definitions for circle markers: 1 on the visible layer, 2 on the hidden one.
        lineDefs.resize(3);
        lineDefs[1].LayerNo = 1, lineDefs[1].Use = true;
        lineDefs[2].LayerNo = 2, lineDefs[2].Use = true;
        // Indexed by layer number; layer 2 is flagged here and its table entry "TWO" is never made
        // visible.
        hidden.assign(201, 0);
        hidden[2] = 1;
        layers.emplace();
        layers->add("ONE").Index = 1;
        layers->find("ONE")->Visible = true;
        layers->add("TWO").Index = 2;
        PlanDrawContext.viewMinX = -10, PlanDrawContext.viewMinY = -10;
        PlanDrawContext.viewMaxX = 10, PlanDrawContext.viewMaxY = 10;
        // sources points into this Scene's own members, so a Scene must stay where it was built; a
        // copy would still point at the original's tables.
        sources.pointDefs = &defs;
        sources.lineDefs = &lineDefs;
        sources.items = &items;
        sources.eastings = &eastings;
        sources.northings = &northings;
        sources.hiddenLayers = &hidden;
        sources.layers = &layers;
        sources.entities = &entities;
        sources.symbols = &symbols;
        sources.cadInserts = &inserts;
        sources.notes = &notes;
    }
    // An item of definition `def` at point n = the item's number, at (x, y).
    PointFeatureItem& add(int32_t def, double x, double y, float width = 1, float height = 1, float rotation = 0) {
        // itemCount is bumped first, so items start at 1. Each item's point number equals its item
        // number, giving it its own coordinates.
        const int32_t n = int32_t(++sources.itemCount);
        // Grows each paged array so index n exists before it is written.
        items.ensureElement(n), eastings.ensureElement(n), northings.ensureElement(n);
        eastings[n] = x, northings[n] = y;
        PointFeatureItem& it = items[n];
        it.DefIndex = def, it.PointNumber = n, it.Width = width, it.Height = height, it.Rotation = rotation;
        return it;
    }
    // Draws every item in sources onto target; a null target is used for printing.
    void draw(kvr::ui::DrawingSurface* target) { feature_Render::drawPointFeatures(target, sources); }

    FeatFile::FeatureSymbolTables symbols;
    FeatFile::PointFeatureDefTable defs;
    FeatFile::LineFeatureDefTable lineDefs;
    kvr::PagedArray<PointFeatureItem> items;
    kvr::PagedArray<double> eastings, northings;
    std::vector<int16_t> hidden;
    std::optional<Lib_CADLayers::LayerTable> layers;
    feature_Render::CadEntityLayers entities;
    DirectXHelper::PointNoteTable notes;
    FakeInserts inserts;
    feature_Render::PointFeaturePlanSources sources;
};

// The strokes drawn about (x, y) within half a unit plus `reach`.
size_t strokesNear(const StrokeRecorder& r, double x, double y, double reach = 1.2) {
    // Counts strokes whose midpoint lies within reach of (x, y) on both axes, so each item's
    // strokes can be told apart from its neighbours'.
    size_t n = 0;
    for (const auto& s : r.strokes)
        n += std::abs((s.x1 + s.x2) / 2 - x) <= reach && std::abs((s.y1 + s.y2) / 2 - y) <= reach;
    return n;
}

namespace {

// Each test starts from empty point style tables (every entry 0) and sets
// the entries it draws with.
class PointFeaturesInPlan : public ::testing::Test {
protected:
    // The style tables are process-wide globals, so each test clears them or it would inherit the
    // last test's entries.
    void SetUp() override {
        PlanPointStyles = {};
        PlanPointSizes = {};
    }
};

}  // namespace

// One item of every kind in one drawing. Only the cross and box make strokes (6 in all), the point
// marker makes lines, the circle makes an ellipse, and the unknown name and hidden layer make
// nothing.
TEST_F(PointFeaturesInPlan, EachNameGetsItsKindOfSymbol) {
    Scene s;
    // Entry 0 is the style the "Points" marker draws with.
    PlanPointStyles[0].symbolKind = 7;  // plus
    PlanPointSizes[0] = 5;
    s.add(1, 1, 0);  // cross: 2 strokes
    s.add(2, 3, 0);  // box: 4 strokes
    s.add(3, 5, 0);  // point marker: 2 lines in scale units
    s.add(4, 7, 0, 0, 3);  // circle 3 across
    s.add(5, 9, 0);  // nothing
    s.add(7, -2, 0);  // layer 2 is off: nothing
    s.add(feature_Render::DummyMarker, -4, 0);
    // The block lies outside the -10..10 view, yet the test expects its insert to be requested
    // anyway.
    s.add(6, 50, 50, 2, 3, 90).Suffix = "REF_2F";  // a block outside the view
    s.entities["INSERT2F"] = "ONE";
    StrokeRecorder r;
    s.draw(&r);
    EXPECT_EQ(strokesNear(r, 1, 0), 2u);
    EXPECT_EQ(strokesNear(r, 3, 0), 4u);
    EXPECT_EQ(r.strokes.size(), 6u);
    ASSERT_EQ(r.lines.size(), 2u);
    // Marker lines lie on the point's y, and x1 + x2 = 10 puts their midpoint at x = 5.
    EXPECT_EQ(r.lines[0].y1, 0);
    EXPECT_NEAR(r.lines[0].x1 + r.lines[0].x2, 10, 1e-9);
    ASSERT_EQ(r.dc.ellipses.size(), 1u);
    const auto& e = r.dc.ellipses[0];
    const double ppu = recorderPixelsPerUnit();
    // Radius 1.5 units, half of the height 3, converted to recorder pixels.
    EXPECT_NEAR((e.right - e.left) / 2.0, 1.5 * ppu, 1);
    EXPECT_NEAR((e.left + e.right) / 2.0, 1700, 1);
    // The circle was added with width 0; drawing copies its height into the item's width.
    EXPECT_EQ(s.items[4].Width, 3);  // the circle's width became its height
    ASSERT_EQ(s.inserts.inserts.size(), 1u);
    const auto& insert = s.inserts.inserts[0];
    // The block name is the symbol name after its CAD_BLOCK_ prefix, and the key is INSERT plus
    // the suffix's part after its last underscore ("REF_2F" gives "2F").
    EXPECT_EQ(insert.block, "PUMP");
    EXPECT_EQ(insert.entityKey, "INSERT2F");
    EXPECT_EQ(insert.x, 50);
    EXPECT_NEAR(insert.rotationDegrees, 90, 1e-9);
    EXPECT_EQ(insert.scaleX, 2);
    EXPECT_EQ(insert.scaleY, 3);
    // The pen width is back at 1 after drawing.
    EXPECT_EQ(r.DrawWidth(), 1);
}

// The cases read bearing format 0 as degrees, 1 as radians (pi gives 180) and 2 as 400 to the turn
// (100 gives 90). A name without underscores is used whole, and "A_B" keeps only "B".
TEST_F(PointFeaturesInPlan, BlockInsertsTakeTheirNamesAndTurnInDegrees) {
    struct Case {
        const char* symbol;
        const char* reference;
        int16_t format;
        float rotation;
        const char* block;
        const char* key;
        double degrees;
    } cases[] = {
        {"CAD_BLOCK_PUMP", "REF_2F", 0, 90, "PUMP", "INSERT2F", 90},
        {"PUMP", "2F", 2, 100, "PUMP", "INSERT2F", 90},
        {"A_B", "X_Y_Z", 1, float(M_PI), "B", "INSERTZ", 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        Scene s;
        // BearingFormat is a global that SetUp does not reset, so this test sets it per case.
        kvr::BearingFormat = c.format;
        s.defs[6].CodeReference = c.symbol;
        s.add(6, 1, 2, 1, 1, c.rotation).Suffix = c.reference;
        s.entities[c.key] = "ONE";
        StrokeRecorder r;
        s.draw(&r);
        ASSERT_EQ(s.inserts.inserts.size(), 1u);
        EXPECT_EQ(s.inserts.inserts[0].block, c.block);
        EXPECT_EQ(s.inserts.inserts[0].entityKey, c.key);
        EXPECT_NEAR(s.inserts.inserts[0].rotationDegrees, c.degrees, 1e-4);
        EXPECT_EQ(s.inserts.inserts[0].y, 2);
    }
}

// Matching ignores case and a leading dot on either side, so "box" finds "BOX" and "CROSS" finds
// ".CROSS". "points" and ".POINT" both give the marker, but only the dotted ".Circle" gives a
// circle.
TEST_F(PointFeaturesInPlan, NamesMatchWithOrWithoutTheDotInAnyCase) {
    struct Case {
        const char* symbol;
        size_t strokes, markerLines, ellipses;
    } cases[] = {
        {"CROSS", 2, 0, 0},  {".cross", 2, 0, 0}, {"box", 4, 0, 0},   {".Box", 4, 0, 0},
        {"points", 0, 2, 0}, {".POINT", 0, 2, 0}, {".Circle", 0, 0, 1}, {"circle", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        Scene s;
        PlanPointStyles[0].symbolKind = 7;
        PlanPointSizes[0] = 5;
        s.defs[1].CodeReference = c.symbol;
        s.add(1, 0, 0, 2, 2);
        StrokeRecorder r;
        s.draw(&r);
        EXPECT_EQ(r.strokes.size(), c.strokes);
        EXPECT_EQ(r.lines.size(), c.markerLines);
        EXPECT_EQ(r.dc.ellipses.size(), c.ellipses);
    }
}

// Grey and the override change only the symbol's strokes; the point marker keeps the definition's
// colour. A near-white colour is flipped channel by channel, e.g. 0xF0F0F0 becomes 0xFF - 0xF0 =
// 0x0F in each, giving 0x0F0F0F.
TEST_F(PointFeaturesInPlan, ColourRules) {
    struct Case {
        const char* name;
        bool grey, override;
        int32_t defColour;
        uint32_t symbol, marker;
    } cases[] = {
        {"the definition's colour", false, false, int32_t(Red), Red, Red},
        {"grey drawing", true, false, int32_t(Red), 0xC0C0C0, Red},
        {"the override wins over grey", true, true, int32_t(Red), 0x445566, Red},
        {"a colour lost on the background turns", false, false, 0xF0F0F0, 0x0F0F0F, 0xF0F0F0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        PlanPointStyles[0].symbolKind = 7;
        PlanPointSizes[0] = 5;
        PlanDrawContext.greyDrawing = c.grey;
        PlanDrawContext.colourOverride = c.override;
        PlanDrawContext.overrideColour = 0x445566;
        s.defs[1].Colour = s.defs[3].Colour = c.defColour;
        s.add(1, 0, 0);
        s.add(3, 5, 5);
        StrokeRecorder r;
        s.draw(&r);
        // The cross item gives two strokes, and the Points item gives two marker lines.
        ASSERT_EQ(r.strokes.size(), 2u);
        EXPECT_EQ(r.strokes[0].colour, c.symbol);
        ASSERT_EQ(r.lines.size(), 2u);
        EXPECT_EQ(r.lines[0].colour, c.marker);
    }
}

TEST_F(PointFeaturesInPlan, SmallSymbolsBecomeDotsAndPensFollowTheThickness) {
    // The world size of one recorder pixel, so sizes below can be given in pixels.
    const double unit = 1 / recorderPixelsPerUnit();
    struct Case {
        const char* name;
        float width, height;
        // The cases expect a dot only when both sides are under 3 pixels; a zero size is taken as
        // one unit, which is far larger than 3 pixels.
        bool dot;
    } cases[] = {
        {"2.9 by 2.9 pixels", float(2.9 * unit), float(2.9 * unit), true},
        {"3 by 0 pixels", float(3.01 * unit), 0, false},
        {"no size: one unit wide", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.defs[1].Thickness = 0.5f;
        s.add(1, 2, 3, c.width, c.height);
        StrokeRecorder r;
        s.draw(&r);
        if (c.dot) {
            EXPECT_TRUE(r.strokes.empty());
            ASSERT_EQ(r.dc.ellipses.size(), 1u);
            const auto& e = r.dc.ellipses[0];
            // A dot is a 2-pixel ellipse in the definition's colour, drawn instead of the strokes.
            EXPECT_EQ(e.right - e.left, 2);
            EXPECT_EQ(e.colour, Red);
        } else {
            EXPECT_TRUE(r.dc.ellipses.empty());
            ASSERT_EQ(r.strokes.size(), 2u);
            // 0.5 mm at the recorder's 15 twips per pixel: 1.89 pixels, rounded to 2.
            EXPECT_EQ(r.strokes[0].width, 2);
        }
        EXPECT_EQ(r.DrawWidth(), 1);
    }
}

// The item's rotation is read in the job's bearing format and combined with the plan rotation. A
// quarter turn each way leaves the cross unturned, while an unknown format (7) or a NaN rotation
// draws nothing.
TEST_F(PointFeaturesInPlan, RotationFollowsTheJobsAngleUnitAndThePlanRotation) {
    struct Case {
        int16_t format;
        float rotation;
        double planRotation;
        bool drawn;
        bool vertical;  // the cross's first stroke ends up along Y
    } cases[] = {
        {2, 100, 0, true, true},   {0, 90, 0, true, true},  {1, float(M_PI / 2), 0, true, true},
        {0, 90, M_PI / 2, true, false}, {7, 90, 0, false, false}, {1, NAN, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.rotation << " " << c.planRotation);
        Scene s;
        kvr::BearingFormat = c.format;
        PlanRotationAngle = c.planRotation;
        s.add(1, 0, 0, 4, 4, c.rotation);
        StrokeRecorder r;
        s.draw(&r);
        if (!c.drawn) {
            EXPECT_TRUE(r.strokes.empty());
            continue;
        }
        ASSERT_EQ(r.strokes.size(), 2u);
        const auto& first = r.strokes[0];
        // Width 4 scales the cross's -0.5..0.5 stroke to 4 units; the 0.011 tolerance absorbs
        // rounding in the turn.
        EXPECT_NEAR(std::abs(first.x2 - first.x1), c.vertical ? 0 : 4, 0.011);
        EXPECT_NEAR(std::abs(first.y2 - first.y1), c.vertical ? 4 : 0, 0.011);
    }
}

TEST_F(PointFeaturesInPlan, PlanRotationAndOffsetsPlaceTheSymbol) {
    Scene s;
    PlanRotationAngle = M_PI / 2;
    s.sources.rotationCentreX = 1, s.sources.rotationCentreY = 1;
    s.sources.offsetX = 100, s.sources.offsetY = 0;
    // (103, 1) turned clockwise a quarter about (1, 1) is (1, -101); less the offsets (-99, -101): outside.
    s.add(1, 103, 1);
    // (1, 105) turned is (105, 1); less the offsets (5, 1).
    s.add(1, 1, 105);
    StrokeRecorder r;
    s.draw(&r);
    // Only the second item falls inside the view, so only its two strokes appear.
    ASSERT_EQ(r.strokes.size(), 2u);
    EXPECT_EQ(strokesNear(r, 5, 1), 2u);
}

// A note in the definition's size column replaces the item's size, trimmed of spaces, so "  2.5 "
// gives a 2.5-unit stroke. A column past noteColumnCount, a non-number or an empty note leaves the
// width of 1.
TEST_F(PointFeaturesInPlan, NotesSizeSymbolsFromAUsableColumn) {
    struct Case {
        const char* name;
        int16_t column, columnCount;
        const char* note;
        double size;
    } cases[] = {
        {"a numeric note", 1, 1, "  2.5 ", 2.5},
        {"a column beyond the count", 2, 1, "2.5", 1},
        {"a note that is not a number", 1, 1, "big", 1},
        {"an empty note", 1, 1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.defs[1].SizeNoteColumn = c.column;
        s.sources.noteColumnCount = c.columnCount;
        s.add(1, 0, 0, 1, 1);
        BIGPDFIN::SetPointNote(s.notes, s.sources.noteCount, 1, c.note, c.column);
        StrokeRecorder r;
        s.draw(&r);
        ASSERT_EQ(r.strokes.size(), 2u);
        EXPECT_NEAR(std::abs(r.strokes[0].x2 - r.strokes[0].x1), c.size, 0.011);
    }
}

// A circle marker with a line definition follows that line's layer and in-use flag; without one
// (index 0) it follows PlanMarkerLayers[2]. It draws in PlanMarkerStyles[2]'s colour, and the
// target's fore colour is put back afterwards.
TEST_F(PointFeaturesInPlan, CircleMarkersFollowTheirLineAndMarkerLayers) {
    struct Case {
        const char* name;
        int32_t lineDef;
        bool lineInUse;
        int16_t markerLayer;
        bool drawn;
    } cases[] = {
        {"a line on a visible layer", 1, true, 0, true},
        {"a line on a hidden layer", 2, true, 0, false},
        {"a line not in use", 1, false, 0, false},
        {"no line, marker layer on", 0, true, 0, true},
        {"no line, marker layer hidden", 0, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.lineDefs[1].Use = c.lineInUse;
        // Marker layer 0 counts as shown, and layer 2 is hidden in Scene.
        PlanMarkerLayers[2] = c.markerLayer;
        PlanMarkerStyles[2] = {0.5f, Green, 0};
        s.add(feature_Render::CircleMarker, 2, 2, 1.5f).LineDefIndex = c.lineDef;
        StrokeRecorder r;
        r.setForeColor(0x777777);
        s.draw(&r);
        ASSERT_EQ(r.dc.ellipses.size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(r.ForeColor(), 0x777777u);
        if (!c.drawn) continue;
        const auto& e = r.dc.ellipses[0];
        EXPECT_EQ(e.colour, Green);
        // The style's 0.5 thickness becomes a 2-pixel pen, as with symbol strokes.
        EXPECT_EQ(e.width, 2);
        EXPECT_NEAR((e.right - e.left) / 2.0, 1.5 * recorderPixelsPerUnit(), 1);
    }
}

TEST_F(PointFeaturesInPlan, ProgressCancelAndTheDrawSwitch) {
    {
        Scene s;
        for (int i = 0; i < 4; ++i) s.add(1, i, 0);
        kvr::ui::KVR_Progometer progress;
        // Cancels on the first report above zero, which comes after item 1 of 4 (25 percent).
        progress.onPercent = [&](int percent) {
            if (percent > 0) progress.setCancel(true);
        };
        s.sources.progress = &progress;
        StrokeRecorder r;
        s.draw(&r);
        EXPECT_EQ(r.strokes.size(), 2u);  // the first item, then the cancel
        // Progress is finished even when the drawing is cancelled.
        EXPECT_TRUE(progress.finished());
        EXPECT_EQ(progress.Value(), 25);
    }
    {
        Scene s;
        kvr::ui::KVR_Progometer progress;
        s.sources.progress = &progress;
        // With no items, progress never starts but is still finished.
        s.draw(nullptr);
        EXPECT_FALSE(progress.started());
        EXPECT_TRUE(progress.finished());
    }
    {
        Scene s;
        s.add(1, 0, 0);
        kvr::ui::KVR_Progometer progress;
        s.sources.progress = &progress;
        // With the draw switch off, drawFeatures returns before touching the target or the
        // progress.
        s.sources.drawFeatures = false;
        StrokeRecorder r;
        s.draw(&r);
        EXPECT_TRUE(r.strokes.empty());
        EXPECT_FALSE(progress.started());
        EXPECT_FALSE(progress.finished());
    }
}

// NaN coordinates, an unknown definition, a point past the coordinate arrays and an infinite
// rotation each skip their item without any message, and the last item still draws.
TEST_F(PointFeaturesInPlan, BadItemsDrawNothingAndTheRestGoesOn) {
    Scene s;
    s.add(1, std::nan(""), 0);
    s.add(99, 1, 1);                    // no such definition
    s.add(1, 2, 2).PointNumber = 5000;  // no such point
    s.add(1, 3, 3, 1, 1, INFINITY);
    s.add(1, 4, 4);
    StrokeRecorder r;
    s.draw(&r);
    EXPECT_EQ(r.strokes.size(), 2u);
    EXPECT_EQ(strokesNear(r, 4, 4), 2u);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(PointFeaturesInPlan, FailuresAreReportedAsDrawingPoints) {
    // Overflow and error 480 skip the item without asking. Other errors ask the user, where Ignore
    // goes on and Abort stops before any circle is drawn.
    const kvr::plan::test::FailureCase cases[] = {
        {"overflow passes over the item", kvr::rt::Overflow, 0, 1},
        {"a failed graphical operation passes over the item", 480, 0, 1},
        {"ignore goes on with the next item", kvr::rt::InvalidCall, kvr::ui::vbIgnore, 1},
        {"abort ends the drawing", kvr::rt::InvalidCall, kvr::ui::vbAbort, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        Scene s;
        s.add(4, 1, 1, 2, 2);
        s.add(4, 4, 4, 2, 2);
        kvr::ui::KVR_Progometer progress;
        s.sources.progress = &progress;
        StrokeRecorder r;
        // The recorder's drawing calls fail with the case's error at the failAt point.
        r.dc.failAt = 1;
        r.dc.failWith = c.error;
        s.draw(&r);
        EXPECT_EQ(r.dc.ellipses.size(), c.drawn);
        EXPECT_EQ(r.DrawWidth(), 1);
        // Pen width and progress are restored on every path, including abort.
        EXPECT_TRUE(progress.finished());
        c.expectReported("Error in Drawing Points");
    }
}

TEST_F(PointFeaturesInPlan, PrintsSymbolsCirclesAndDots) {
    constexpr int Dpi = 144;
    Scene s;
    // 1440 twips per inch, so 720 twips per unit is half an inch. With origin (-10, 10), the point
    // (-6, 6) lands at ((−6+10)/2, (10−6)/2) = (2, 2) inches.
    PlanDrawContext.planScale = 1440 / 2.0;  // half an inch of paper per unit
    PlanDrawContext.planOriginX = -10;
    PlanDrawContext.planOriginY = 10;
    s.defs[1].Thickness = 0.5f;
    s.add(1, -6, 6, 4, 4);    // a cross two inches across, centred at (2, 2) inches
    s.add(4, 2, 6, 2, 2);     // a circle one inch across at (6, 2) inches
    s.add(1, 0, 0, 1e-4f, 1e-4f);  // a dot at (5, 5) inches
    const auto pdf = kvr::plan::test::printToPdf([&] { s.draw(nullptr); }, Dpi);
    ASSERT_FALSE(pdf.page.isNull());
    // Saves the page image when the variable names a file.
    if (const char* shot = std::getenv("KVR_PLAN_SHOT")) pdf.page.save(shot);
    // Reddish ink within two pixels of (x, y) inches.
    auto redNear = [&](double xInches, double yInches) {
        // Checks a 5 by 5 pixel square centred on the point.
        const int x = int(xInches * Dpi), y = int(yInches * Dpi);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QColor c = pdf.page.pixelColor(x + dx, y + dy);
                if (c.red() - c.green() > 10 && c.red() - c.blue() > 10) return true;
            }
        return false;
    };
    EXPECT_TRUE(redNear(2, 2));
    // The cross is 4 units (2 inches) wide, so its arm spans x 1..3 inches.
    EXPECT_TRUE(redNear(1.2, 2));
    // The circle is 2 units (1 inch) across, so its radius is half an inch.
    EXPECT_TRUE(redNear(6.5, 2));   // the circle's right side
    EXPECT_FALSE(redNear(6, 2));    // not filled
    EXPECT_TRUE(redNear(5, 5));     // the dot
    EXPECT_FALSE(redNear(3.5, 3.5));
}

TEST_F(PointFeaturesInPlan, DrawsOnAPicture) {
    Scene s;
    s.add(1, -5, -5, 4, 4);
    s.add(2, 5, 5, 2, 2);
    s.add(feature_Render::CircleMarker, -5, 5, 3);
    PlanMarkerStyles[2] = {0, 0xFF0000, 0};
    kvr::plan::PictureBox picture(200, 200, 15);
    // Left -10, top 10, right 10, bottom -10, so y runs up. Column (x+10)*10 and row (10−y)*10 put
    // (-5, -5) at (50, 150).
    picture.Scale(-10, 10, 10, -10);
    s.draw(&picture);
    const QImage& img = picture.image();
    using kvr::plan::test::bgr;
    EXPECT_EQ(bgr(img, 50, 150), Red);    // the cross's centre
    // The arm reaches 2 units (20 rows) above the centre, so row 135 lies on it.
    EXPECT_EQ(bgr(img, 50, 135), Red);    // its vertical arm
    // The box sides lie 1 unit from (5, 5) at width 2, and world x 4 is column 140.
    EXPECT_EQ(bgr(img, 140, 50), Green);  // the box's left side
    EXPECT_EQ(bgr(img, 150, 50), kvr::plan::test::White);
    // The radius 3 marker at (-5, 5) tops out at y 8, which is row 20.
    EXPECT_EQ(bgr(img, 50, 20), 0xFF0000u);  // the circle marker's top
    EXPECT_EQ(bgr(img, 50, 50), kvr::plan::test::White);
}

}  // namespace

namespace {

// The sample job's model and its point features, as the model build makes
// them from the sample's features and symbol files.
struct SampleFeatures {
    // Loads the sample job's model and features, builds the point feature items from them, turns
    // on every feature layer and sets the view to the model's bounds.
    SampleFeatures() {
        const std::string samples = KVR_SAMPLES_DIR;
        kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
        int16_t highest = 0;
        int32_t noteColumns = 0;
        kvr::ui::StatusLine status;
        kvr::ui::KVR_Progometer loadProgress;
        std::string file = samples + "/job/Coord/site.gpf";
        loaded = RenderEngine::ReadModelFile(true, true, true, file, model, highest, true,
                                             records, notes, noteCount, noteColumns, status, loadProgress);
        FeatFile::StandardSymbolSettings standard;
        FeatFile::StandardSymbolLayers standardLayers;
        std::vector<std::string> annotations;
        FeatFile::ReadFeatureData(samples + "/support/FEATDATA.DAT", samples + "/job/Coord/FEATURES.INI", "", symbols,
                                  points, pointCount, lines, lineCount, standard, standardLayers, annotations,
                                  featureLayers, layerCount);
        // The flag lookup returns 0 for point numbers beyond the loaded records, and the range
        // covers points 1..NumPts.
        feature_Render::FeatureBuildInput input{
            model.Labels, [&records](int32_t i) { return i < records.capacity() ? records[i].flag : 0; },
            model.NumPts, 1, model.NumPts};
        kvr::PagedArray<int16_t> flags;
        flags.redim(kvr::pageOf(model.NumPts));
        bool cancelled = false;
        feature_Render::ExamineFeatures(input, points, pointCount, lines, lineCount, nullptr, items, cancelled,
                                        flags);
        // Every feature layer switched on, as a presentation file lists them.
        layers.emplace();
        // Stops at whichever ends first, layerCount or the list's size; entry 0 is not used.
        for (int i = 1; i <= layerCount && size_t(i) < featureLayers.size(); ++i) {
            auto& layer = layers->add(Lib_CADLayers::GenerateLayerKey(featureLayers[size_t(i)]));
            layer.Index = i;
            layer.Visible = true;
        }
        // No layer number is hidden.
        hidden.assign(201, 0);
        // The view is the bounding box of points 1..NumPts.
        for (int32_t i = 1; i <= model.NumPts; ++i) {
            minX = std::min(minX, model.X[i]), maxX = std::max(maxX, model.X[i]);
            minY = std::min(minY, model.Y[i]), maxY = std::max(maxY, model.Y[i]);
        }
        PlanDrawContext.viewMinX = minX, PlanDrawContext.viewMinY = minY;
        PlanDrawContext.viewMaxX = maxX, PlanDrawContext.viewMaxY = maxY;
        sources.pointDefs = &points;
        sources.lineDefs = &lines;
        sources.items = &items.PointFeatureItems;
        sources.itemCount = items.PointFeatureItemCount;
        sources.eastings = &model.X;
        sources.northings = &model.Y;
        sources.hiddenLayers = &hidden;
        sources.notes = &notes;
        sources.noteCount = noteCount;
        sources.layers = &layers;
        sources.symbols = &symbols;
    }
    void draw(kvr::ui::DrawingSurface* target) { feature_Render::drawPointFeatures(target, sources); }
    // Items whose definition has this code.
    int count(const std::string& code) const {
        int n = 0;
        for (int32_t i = 1; i <= items.PointFeatureItemCount; ++i) {
            const int32_t d = items.PointFeatureItems[i].DefIndex;
            // DefIndex 0 or below is skipped before it can index the definitions.
            n += d > 0 && points[size_t(d)].Code.value() == code;
        }
        return n;
    }

    bool loaded = false;
    kvr::TriangleModelArrays model;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0;
    FeatFile::FeatureSymbolTables symbols;
    FeatFile::PointFeatureDefTable points;
    FeatFile::LineFeatureDefTable lines;
    int pointCount = 0, lineCount = 0, layerCount = 0;
    FeatFile::FeatureLayerList featureLayers;
    feature_Render::FeatureItemTables items;
    std::optional<Lib_CADLayers::LayerTable> layers;
    std::vector<int16_t> hidden;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    feature_Render::PointFeaturePlanSources sources;
};

TEST_F(PointFeaturesInPlan, SampleModelsTreesAndLampsInPlan) {
    SampleFeatures s;
    ASSERT_TRUE(s.loaded);
    const int trees = s.count("TR"), lamps = s.count("LP");
    ASSERT_GT(trees, 0);
    ASSERT_GT(lamps, 0);

    StrokeRecorder r;
    // Uses the larger side for both axes so the scale is the same on x and y.
    const double size = std::max(s.maxX - s.minX, s.maxY - s.minY);
    r.Scale(s.minX, s.minY + size, s.minX + size, s.minY);
    // Symbols under 3 pixels become dots, which is why the lamps are left out of the stroke count.
    s.sources.minimumSymbolPixels = 3;
    s.draw(&r);
    int treeStrokes = 0;
    // Counts strokes in colour 32768, the colour this test takes for trees.
    for (const auto& stroke : r.strokes) treeStrokes += stroke.colour == 32768;
    // A tree is the twelve strokes of "C"; the small lamp posts may be dots.
    EXPECT_EQ(treeStrokes, 12 * trees);

    kvr::plan::PictureBox picture(400, 400, 15);
    LIB_DRAW::scaleToFit(picture, s.minX, s.maxX, s.minY, s.maxY, 0);
    s.draw(&picture);
    const QImage& img = picture.image();
    // The picture must hold more such pixels than there are tree strokes.
    EXPECT_GT(kvr::plan::test::countColour(img, 32768), 12 * trees);
    if (const char* shot = std::getenv("KVR_PLAN_SHOT")) img.save(shot);
}

}  // namespace
