// The background model in plan on a picture and on paper, its selection
// marks, the program-wide state it borrows and puts back, and the
// rubber-band outlines.
#include <gtest/gtest.h>

#include <QImage>

#include "BackgroundModelSupport.h"
#include "BoxesAndLines.h"
#include "CadEntityBlockDrawing.h"
#include "CadEntityData.h"
#include "CadXmlCache.h"
#include "KVRBackgroundModel.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanDrawContext.h"
#include "PlanPointStyles.h"
#include "PlanTestSupport.h"
#include "TestSupport.h"

using kvr::plan::PictureBox;
using namespace kvr::plan::test;

namespace {

constexpr uint32_t ModelRed = 0x0000FF;
constexpr uint32_t ProgramPointColour = 0x123456;

// A picture of 200 by 200 pixels showing -1..11 both ways, the point styles
// set (background points: crosses; highlight: squares) and the view window.
struct Plan {
    PictureBox pic{200, 200, 15};
    Plan() {
        LIB_DRAW::scaleToFit(pic, -1, 11, -1, 11, 0);
        PlanPointStyles[0] = {0.3f, 0x808080, 8};
        PlanPointStyles[1] = {0.3f, 0x00FFFF, 10};
        PlanPointStyles[2] = {0.3f, ProgramPointColour, 7};
        PlanPointSizes[0] = PlanPointSizes[1] = 3;
        PlanPointSizes[2] = 2;
        PlanDrawContext.viewMinX = -1, PlanDrawContext.viewMinY = -1;
        PlanDrawContext.viewMaxX = 11, PlanDrawContext.viewMaxY = 11;
    }
    void draw(KVRBackgroundModel& m, bool forcePoints = false) {
        m.DrawMe(&pic, 0, 0, 0, 0, -1, -1, 11, 11, forcePoints);
    }
    QImage image() { return pic.image().copy(); }
};

std::unique_ptr<KVRBackgroundModel> ground(kvr::test::TempDir& dir) {
    const std::string gpf = kvr::test::copyGround(dir.path());
    auto m = std::make_unique<KVRBackgroundModel>();
    m->setName(gpf);
    m->setColour(ModelRed);
    FeatFile::PointFeatureDefTable defs(2);
    defs[1].Code = "TREE";
    defs[1].CodeReference = "CAD_TREE";  // a CAD block of the cache
    defs[1].Use = true;
    defs[1].Colour = 0x00FF00;
    m->setPointFeatureDefs(defs, 1);
    m->loadModel(kvr::test::readGround(gpf));
    return m;
}

// The pixel at world (x, y) of the picture.
uint32_t at(PictureBox& pic, QImage& img, double x, double y) {
    return bgr(img, static_cast<int>(pic.toPixelX(x)), static_cast<int>(pic.toPixelY(y)));
}

}  // namespace

TEST(BackgroundModelDraw, SurfacesEdgesPointsAndMarksFollowTheShowFlags) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    struct Case {
        const char* what;
        bool triangles, surface, points, force, lines;
        bool green, redEdge, redPoint;
    };
    const Case cases[] = {
        {"nothing shown", false, false, false, false, false, false, false, false},
        {"surfaces without edges", false, true, false, false, false, true, false, false},
        {"edges dashed in the model's colour", true, false, false, false, false, false, true, false},
        {"points in the model's colour", false, false, true, false, false, false, false, true},
        {"points forced", false, false, false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan p;
        m->setShowTriangles(c.triangles), m->setShowSurface(c.surface), m->setShowPoints(c.points);
        m->setshowLines(c.lines);
        p.draw(*m, c.force);
        QImage img = p.image();
        EXPECT_EQ(countColour(img, 0x00FF00) > 200, c.green);  // surface 1 filled in its colour
        EXPECT_EQ(countColour(img, 0xFF0000) > 0, c.green);    // surface 2 hatched in its colour
        int edge = 0;  // red pixels along the south edge, away from the points
        for (double x = 2; x <= 8; x += 0.05) edge += at(p.pic, img, x, 0) == ModelRed;
        EXPECT_EQ(edge > 10, c.redEdge);
        EXPECT_EQ(at(p.pic, img, 5.12, 5) == ModelRed, c.redPoint);  // an arm of the centre point's plus
        EXPECT_EQ(PlanPointStyles[2].colour, ProgramPointColour);
        EXPECT_FALSE(PlanDrawContext.colourOverride);
    }
    // Line features draw nothing: the picture is the same with them on.
    m->setShowTriangles(true), m->setShowSurface(true), m->setShowPoints(true), m->setshowLines(false);
    Plan a, b;
    a.draw(*m);
    m->setshowLines(true);
    b.draw(*m);
    EXPECT_EQ(a.image(), b.image());
}

TEST(BackgroundModelDraw, SelectionMarksNeedShowPointsAndComeAfterThePoints) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    m->setShowPoints(true);
    Plan blank;
    const QImage empty = blank.image();

    // A pick marks the point in the model's colour, a second pick erases it.
    Plan p;
    m->manualSelect(&p.pic, 5.1, 5.1);
    QImage marked = p.image();
    EXPECT_GT(countColour(marked, ModelRed), 10);
    m->manualSelect(&p.pic, 5.1, 5.1);
    EXPECT_EQ(p.image(), empty);
    EXPECT_FALSE(PlanDrawContext.colourOverride);

    // DrawMe draws the marks over the points; with forced points only, none.
    m->selectAll(nullptr);
    Plan withMarks, withoutMarks, noSelection;
    withMarks.draw(*m);
    m->setShowPoints(false);
    withoutMarks.draw(*m, true);
    m->clearSelection(nullptr);
    noSelection.draw(*m, true);
    EXPECT_NE(withMarks.image(), withoutMarks.image());
    EXPECT_EQ(withoutMarks.image(), noSelection.image());
    // The marks' squares (3 mm) in the model's colour round the 2 mm crosses.
    QImage marks = withMarks.image(), plain = withoutMarks.image();
    EXPECT_GT(countColour(marks, ModelRed), countColour(plain, ModelRed) + 20);
}

TEST(BackgroundModelDraw, ModelCadTablesStandInForTheProgramsAndGoBackOnEveryWayOut) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    m->setShowPointFeatures(true);
    Lib_CADLayers::CadLayerTable.emplace();
    Lib_CADLayers::KVR_Layers layer;
    layer.Name = "0", layer.Index = 0, layer.Visible = true;
    Lib_CADLayers::CadLayerTable->put("0", layer);
    Lib_DWGImport::CadEntityTable.emplace();
    Lib_DWGImport::CadEntityTable->add("PROGRAM1").Handle = "1";

    // A block-insert maker standing for the CAD drawing: it sees the model's
    // tables, and the TREE feature as a block insert.
    struct Inserts final : feature_Render::CadBlockInserts {
        std::vector<feature_Render::CadInsertRequest>* drawn;
        bool fail = false;
        bool isBlock(int32_t definition, const FeatFile::PointFeatureDef&) const override { return definition == 1; }
        void drawInsert(kvr::ui::DrawingSurface*, const feature_Render::CadInsertRequest& r) override {
            if (fail) kvr::rt::raise(kvr::rt::InvalidCall, "no drawing");
            drawn->push_back(r);
        }
    };
    std::vector<feature_Render::CadInsertRequest> drawn;
    size_t seenEntities = 0, seenBlocks = 0;
    bool fail = false;
    struct Unregister {
        ~Unregister() { kvr::background::setCadBlockInsertsMaker(nullptr); }
    } unregister;
    kvr::background::setCadBlockInsertsMaker(
        [&](Lib_DWGImport::BlockTable* blocks, const Lib_CADLayers::EntityTable* entities) {
            seenBlocks = blocks ? blocks->size() : 0;
            seenEntities = entities ? entities->size() : 0;
            auto i = std::make_unique<Inserts>();
            i->drawn = &drawn;
            i->fail = fail;
            return i;
        });
    Plan p;
    p.draw(*m);
    EXPECT_EQ(seenEntities, 2u);
    EXPECT_EQ(seenBlocks, 1u);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].x, 5);
    EXPECT_EQ(drawn[0].block, "TREE");
    EXPECT_EQ(drawn[0].entityKey, "INSERT1A");
    ASSERT_TRUE(Lib_DWGImport::CadEntityTable);
    EXPECT_TRUE(Lib_DWGImport::CadEntityTable->contains("PROGRAM1"));
    EXPECT_EQ(Lib_DWGImport::CadEntityTable->size(), 1u);
    EXPECT_FALSE(Lib_DWGImport::CadBlockTable);
    EXPECT_FALSE(PlanDrawContext.colourOverride);

    // A plan routine that raises: the program's tables, the point colour and
    // the override are back all the same.
    fail = true;
    struct Stop {};
    // The error box the drawing raises is left by an exception of the
    // caller's (a window closing under it), through every plan routine.
    struct Leaving final : kvr::ui::Interaction {
        int msgBox(const std::string&, int, const std::string&) override { throw Stop{}; }
        std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
            return std::nullopt;
        }
        void beep() override {}
        void setHourglass(bool) override {}
        void setStatusText(const std::string&) override {}
    } leaving;
    kvr::ui::setInteraction(&leaving);
    m->setShowPoints(true);
    EXPECT_THROW(p.draw(*m), Stop);
    kvr::ui::setInteraction(&kvr::test::ui());
    EXPECT_TRUE(Lib_DWGImport::CadEntityTable->contains("PROGRAM1"));
    EXPECT_FALSE(Lib_DWGImport::CadBlockTable);
    EXPECT_EQ(PlanPointStyles[2].colour, ProgramPointColour);
    EXPECT_FALSE(PlanDrawContext.colourOverride);

    // The model's tables are still its own for the next drawing.
    kvr::background::CadEntitiesRef entities;
    m->Get_Cad_Enitiies(entities);
    EXPECT_EQ((*entities)->size(), 2u);
    // Setters point the model at other tables.
    auto other = std::make_shared<std::optional<Lib_CADLayers::EntityTable>>(Lib_CADLayers::EntityTable{});
    m->Set_Cad_Enitiies(other);
    m->Get_Cad_Enitiies(entities);
    EXPECT_EQ(entities, other);
}

TEST(BackgroundModelDraw, PlanPrintsOnThePdfPage) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    m->setShowSurface(true), m->setShowTriangles(true), m->setShowPoints(true);
    PlanPointStyles[2] = {0.5f, 0, 8};
    PlanPointSizes[2] = 5;
    const PrintedPdf printed = printToPdf([&] {
        PlanDrawContext.viewMinX = -1, PlanDrawContext.viewMinY = -1;
        PlanDrawContext.viewMaxX = 11, PlanDrawContext.viewMaxY = 11;
        PlanDrawContext.planScale = (PlanDrawContext.printableWidth - 2 * 2880) / 12;
        PlanDrawContext.planOriginX = -1 - 2880 / PlanDrawContext.planScale;
        PlanDrawContext.planOriginY = 11 + 2880 / PlanDrawContext.planScale;
        m->DrawMe(nullptr, 0, 0, 0, 0, -1, -1, 11, 11, false);
    }, 30);
    const QImage& page = printed.page;
    ASSERT_FALSE(page.isNull());
    int green = 0, red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            green += c.green() > 150 && c.red() < 100 && c.blue() < 100;
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(green, page.width() * page.height() / 50);  // surface 1
    EXPECT_GT(red, 20);                                   // the points and edges in the model's colour
    EXPECT_EQ(PlanPointStyles[2].colour, 0u);
}

TEST(BackgroundModelDraw, RubberBandsAndLassosDrawnTwiceLeaveThePictureAsItWas) {
    kvr::test::TempDir dir;
    auto m = ground(dir);
    m->setShowSurface(true), m->setShowTriangles(true), m->setShowPoints(true);
    Plan p;
    p.draw(*m);
    p.pic.setDrawMode(13);
    const QImage before = p.image();

    BoxesAndLines::drawRubberBox(p.pic, true, 1, 1, 1, 1, 6, 7);  // first move: a box of no size, then 1..6 by 1..7
    EXPECT_NE(p.image(), before);
    BoxesAndLines::drawRubberBox(p.pic, true, 1, 1, 6, 7, 8, 3);
    const QImage moved = p.image();
    BoxesAndLines::drawRubberBox(p.pic, false, 1, 1, 8, 3, 0, 0);  // released: the last box removed
    BoxesAndLines::drawRubberBox(p.pic, false, 1, 1, 1, 1, 0, 0);  // and the empty one
    EXPECT_EQ(p.image(), before);
    EXPECT_EQ(p.pic.DrawMode(), 13);
    EXPECT_NE(moved, before);

    struct Lasso {
        std::vector<std::pair<double, double>> v;
    };
    for (const Lasso& l : {Lasso{{{2, 2}, {8, 3}, {7, 9}, {1, 6}}}, Lasso{{{4, 4}}}, Lasso{{{1, 1}, {9, 9}, {9, 1}, {1, 9}}}}) {
        kvr::BoundedArray2<double> a(1, 2, 1, static_cast<int32_t>(l.v.size()));
        for (size_t k = 0; k < l.v.size(); ++k) {
            a.at(1, static_cast<int32_t>(k) + 1) = l.v[k].first;
            a.at(2, static_cast<int32_t>(k) + 1) = l.v[k].second;
        }
        BoxesAndLines::drawLassoOutline(p.pic, a, static_cast<int32_t>(l.v.size()));
        if (l.v.size() > 1) EXPECT_NE(p.image(), before);
        BoxesAndLines::drawLassoOutline(p.pic, a, static_cast<int32_t>(l.v.size()));
        EXPECT_EQ(p.image(), before);
        EXPECT_EQ(p.pic.DrawMode(), 13);
    }
}

TEST(BackgroundModelDraw, PointFeatureDrawsAsTheBlockOfTheModelsOwnCache) {
    Lib_DWGImport::registerCadEntityDrawing();
    kvr::test::TempDir dir;
    auto m = ground(dir);
    FeatFile::PointFeatureDefTable defs(2);
    defs[1].Code = "TREE";
    defs[1].CodeReference = "CAD_TREE";
    defs[1].CadBlockFlag = -1;  // as the CAD feature codes mark a block
    defs[1].Use = true;
    m->setPointFeatureDefs(defs, 1);
    m->loadModel(kvr::test::readGround(m->Name()));
    m->setShowPointFeatures(true);
    Lib_CADLayers::CadLayerTable.emplace();  // the insert's layer "Trees", shown
    Lib_CADLayers::KVR_Layers trees;
    trees.Name = "Trees", trees.Visible = true;
    Lib_CADLayers::CadLayerTable->put("TREES", trees);
    // The program holds no blocks: the TREE comes from the model's cache, a
    // line from its insertion point (5,5) one unit north-east.
    Plan p;
    p.draw(*m);
    QImage img = p.image();
    int drawn = 0;
    for (double d = 0.2; d <= 0.8; d += 0.05) drawn += at(p.pic, img, 5 + d, 5 + d) != 0xFFFFFF;
    EXPECT_GE(drawn, 10);
    EXPECT_FALSE(Lib_DWGImport::CadBlockTable);
    int elsewhere = 0;  // nothing south-east of it
    for (double d = 0.2; d <= 0.8; d += 0.05) elsewhere += at(p.pic, img, 5 + d, 5 - d) != 0xFFFFFF;
    EXPECT_EQ(elsewhere, 0);
}
