// The drawing reader's entity selection: the selection of one entity as a
// table of reads after writes; picking, selecting whole layers and single
// vertices, the two layer tests (the preview's layer table against the
// reader's own layer list), the selection's extents, the highlight crosses
// drawn and taken off again on a small hand-made drawing; and the test host
// selecting by clicks on the sample drawing under the test X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "CadBlockDrawingSeam.h"
#include "CadEntityBlockDrawing.h"
#include "CadEntityDrawing.h"
#include "CadReaderHost.h"
#include "DWG_Selection.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PlanPointStyles.h"
#include "PlanTestSupport.h"
#include "PreviewDWG.h"
#include "RtError.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;
using kvr::cad::test::CadReaderHost;
using kvr::plan::test::bgr;

// ---------------------------------------------------------------------------
// One entity's selection.

TEST(CadSelectionState, ReadsAfterWrites) {
    constexpr int Error9 = -9;
    using Act = std::function<void(DWG_Selection&)>;
    const Act none = [](DWG_Selection&) {};
    const Act all = [](DWG_Selection& s) { s.setSelect_All(true); };
    struct Case {
        const char* what;
        Act act;
        char read;  // 'S' Selected, 'I' IsSelected, 'A' Select_All
        int32_t index;
        int expected;  // 0, 1, or Error9
    };
    const Case cases[] = {
        {"new: -1 is the whole entity, not selected", none, 'S', -1, 0},
        {"new: a vertex", none, 'I', 2, 0},
        {"new: past the count", none, 'S', 4, 0},
        {"new: element 0", none, 'I', 0, 0},
        {"all: IsSelected(0) answers the whole entity", all, 'I', 0, 1},
        {"all: Selected(0) is element 0, untouched", all, 'S', 0, 0},
        {"all: Selected(-1)", all, 'S', -1, 1},
        {"all: a vertex flag", all, 'S', 3, 1},
        {"all: IsSelected past the count", all, 'I', 4, 1},
        {"all: IsSelected below -1", all, 'I', -5, 1},
        {"all: Selected past the count", all, 'S', 4, 0},
        {"-1 set false while all are selected changes nothing",
         [](DWG_Selection& s) { s.setSelect_All(true), s.setSelected(-1, false); }, 'S', 2, 1},
        {"... and keeps the whole entity", [](DWG_Selection& s) { s.setSelect_All(true), s.setSelected(-1, false); },
         'A', 0, 1},
        {"Select_All false clears the vertices",
         [](DWG_Selection& s) { s.setSelect_All(true), s.setSelect_All(false); }, 'S', 2, 0},
        {"-1 set true selects the whole entity", [](DWG_Selection& s) { s.setSelected(-1, true); }, 'A', 0, 1},
        {"-1 set true sets the vertices", [](DWG_Selection& s) { s.setSelected(-1, true); }, 'S', 1, 1},
        {"one vertex", [](DWG_Selection& s) { s.setSelected(2, true); }, 'I', 2, 1},
        {"one vertex: not its neighbour", [](DWG_Selection& s) { s.setSelected(2, true); }, 'I', 1, 0},
        {"one vertex: not the whole", [](DWG_Selection& s) { s.setSelected(2, true); }, 'S', -1, 0},
        {"element 0 written", [](DWG_Selection& s) { s.setSelected(0, true); }, 'S', 0, 1},
        {"element 0 is no vertex", [](DWG_Selection& s) { s.setSelected(0, true); }, 'I', 0, 0},
        {"writing past the count does nothing", [](DWG_Selection& s) { s.setSelected(4, true); }, 'I', 3, 0},
        {"Init keeps the whole-entity flag", [](DWG_Selection& s) { s.setSelect_All(true), s.Init("B", 2); }, 'A',
         0, 1},
        {"Init makes the flags anew", [](DWG_Selection& s) { s.setSelect_All(true), s.Init("B", 2); }, 'S', 1, 0},
        {"Selected(-2) is out of range", none, 'S', -2, Error9},
        {"writing -2 is out of range", [](DWG_Selection& s) { s.setSelected(-2, true); }, 'A', 0, Error9},
        {"a negative count is out of range", [](DWG_Selection& s) { s.Init("C", -1); }, 'A', 0, Error9},
    };
    for (const Case& c : cases) {
        DWG_Selection s;
        s.Init("A", 3);
        int got = 0;
        try {
            c.act(s);
            got = c.read == 'S' ? s.Selected(c.index) : c.read == 'I' ? s.IsSelected(c.index) : s.Select_All();
        } catch (const kvr::rt::Error& e) {
            got = -e.number();
        }
        EXPECT_EQ(got, c.expected) << c.what;
    }
    DWG_Selection s;
    s.Init("H", 3);
    const DWG_Selection before = s;
    s.setSelected(4, true);
    EXPECT_EQ(s, before) << "nothing written past the count";
    EXPECT_EQ(s.Handle(), "H");
    EXPECT_EQ(s.count(), 3);
}

// ---------------------------------------------------------------------------
// The reader's selection members on a small drawing.

// Layers by first use: 1 WALLS, 2 WALLS2, 3 Road-1, 4 ROAD 1 (the same layer
// key as Road-1), 5 HIDDEN. A line (10), a three-vertex polyline (11), a
// point (12), a circle (13), a text (14), a point on HIDDEN (15) and a block
// placed at (50, 70) (16).
std::string smallDrawing() {
    return "0\nSECTION\n2\nBLOCKS\n"
           "0\nBLOCK\n5\n30\n2\nBAR\n10\n0\n20\n0\n30\n0\n0\nLINE\n5\n31\n8\n0\n10\n0\n20\n0\n30\n0\n11\n20\n21\n0\n31\n0\n0\nENDBLK\n"
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
           "0\nLINE\n5\n10\n8\nWALLS\n10\n0\n20\n0\n30\n0\n11\n30\n21\n0\n31\n0\n"
           "0\nLWPOLYLINE\n5\n11\n8\nWALLS2\n90\n3\n70\n0\n10\n10\n20\n30\n10\n50\n20\n30\n10\n90\n20\n40\n"
           "0\nPOINT\n5\n12\n8\nRoad-1\n10\n40\n20\n60\n30\n0\n"
           "0\nCIRCLE\n5\n13\n8\nROAD 1\n10\n80\n20\n80\n30\n0\n40\n5\n"
           "0\nTEXT\n5\n14\n8\nWALLS\n10\n60\n20\n5\n30\n0\n40\n4\n1\nGATE\n"
           "0\nPOINT\n5\n15\n8\nHIDDEN\n10\n5\n20\n95\n30\n0\n"
           "0\nINSERT\n5\n16\n8\nWALLS\n2\nBAR\n10\n50\n20\n70\n30\n0\n"
           "0\nENDSEC\n0\nEOF\n";
}

constexpr uint32_t Lit = kvr::plan::test::Green, White = kvr::plan::test::White;

// Whether anything is drawn within two pixels of the world point.
bool inkNear(kvr::plan::PictureBox& pic, double x, double y) {
    const QImage& img = pic.image();
    const int px = int(pic.toPixelX(x)), py = int(pic.toPixelY(y));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int qx = px + dx, qy = py + dy;
            if (qx >= 0 && qy >= 0 && qx < img.width() && qy < img.height() && bgr(img, qx, qy) != White) return true;
        }
    return false;
}

struct Selecting : ::testing::Test {
    kvr::test::TempDir dir;
    CadReaderHost host{200, 200};
    PreviewDWG& reader() { return host.reader(); }
    void SetUp() override {
        registerCadEntityDrawing();
        // The highlight: a filled square in white, then a green disc.
        PlanPointStyles[0] = {0.2f, White, 1};
        PlanPointStyles[1] = {0.3f, Lit, 9};
        PlanPointSizes[0] = 2;
        PlanPointSizes[1] = 2;
        const std::string path = (dir / "small.dxf").string();
        kvr::test::writeBytes(path, smallDrawing());
        ASSERT_TRUE(host.open(path));
        // The block's layer "0" follows the drawing's five.
        ASSERT_EQ(reader().Number_Of_Layers(), 6);
        LIB_DRAW::scaleToFit(host.surface(), 0, 100, 0, 100, 0.0);
    }
    void showAllBut(const std::string& hidden) {
        for (int32_t i = 1; i <= reader().Number_Of_Layers(); ++i)
            reader().setLayer_Visible(i, reader().Layer_Name(i) != hidden);
    }
    std::vector<std::string> selected() {
        std::vector<std::string> out;
        if (CadSelection)
            for (const auto& item : CadSelection->items()) out.push_back(item.first);
        return out;
    }
    bool litNear(double x, double y, int r = 3) {
        const QImage& img = host.surface().image();
        const QPoint p = host.pixelOf(x, y);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int qx = p.x() + dx, qy = p.y() + dy;
                if (qx >= 0 && qy >= 0 && qx < img.width() && qy < img.height() && bgr(img, qx, qy) == Lit) return true;
            }
        return false;
    }
    int litPixels() { return kvr::plan::test::countColour(host.surface().image(), Lit); }
};

TEST_F(Selecting, WholeLayersByNameInTheList) {
    showAllBut("HIDDEN");
    struct Case {
        const char* list;
        std::vector<std::string> handles;
    };
    const Case cases[] = {
        {"|Walls|", {"10", "14", "16"}},  // not WALLS2
        {"|walls2|ROAD-1|", {"11", "12"}},
        {"|Road 1|", {"13"}},
        {"Walls", {}},  // a name stands between bars
        {"|HIDDEN|", {}},  // hidden layers never
        {"|WALL|", {}},
        {"", {"10", "11", "12", "13", "14", "16"}},  // every shown layer
    };
    for (const Case& c : cases) {
        CadSelection.reset();
        EXPECT_EQ(reader().SelectAllInDXF(c.list), !c.handles.empty()) << c.list;
        EXPECT_EQ(selected(), c.handles) << c.list;
        for (const std::string& h : c.handles) {
            const DWG_Selection* s = CadSelection->find(h);
            EXPECT_TRUE(s->Select_All()) << h;
            EXPECT_EQ(s->Handle(), h);
            EXPECT_EQ(s->count(), reader().Collect->find(h)->NoPoints);
        }
    }
    // Selecting again keeps one entry per handle.
    EXPECT_TRUE(reader().SelectAllInDXF("|walls|"));
    EXPECT_EQ(selected().size(), 6u);
}

TEST_F(Selecting, TheTwoLayerTestsStayApart) {
    // Only Road-1 is given a visibility: the preview's layer table holds its
    // key, which ROAD 1 shares, while the reader's list shows Road-1 alone.
    reader().setLayer_Visible(3, true);
    host.draw();
    EXPECT_TRUE(inkNear(host.surface(), 85, 80)) << "the preview draws the circle on ROAD 1";
    std::string h;
    int32_t v = 0;
    ASSERT_TRUE(reader().findNearestPoint(80, 80, h, v, false, false));
    EXPECT_EQ(h, "13") << "the pick takes the preview's layer test";
    EXPECT_TRUE(reader().SelectAllInDXF(""));
    EXPECT_EQ(selected(), std::vector<std::string>{"12"}) << "selecting takes the reader's list";
    // The circle selected by handle: neither drawn nor measured as selected.
    EXPECT_TRUE(reader().AddSelectedPoint("13", -1));
    double a, b, c, d;
    reader().ReturnMaxMinSelected(a, b, c, d);
    EXPECT_EQ(a, 40);
    EXPECT_EQ(b, 40) << "only the point on Road-1";
    EXPECT_EQ(c, 60);
    EXPECT_EQ(d, 60);
    kvr::plan::PictureBox blank(200, 200);
    LIB_DRAW::scaleToFit(blank, 0, 100, 0, 100, 0.0);
    reader().Draw_Selecected(blank);
    EXPECT_FALSE(inkNear(blank, 85, 80)) << "the circle is not drawn";

    // The other way round: the reader's list shows WALLS2 while the preview's
    // table has it hidden (as the layer window can set it).
    CadSelection.reset();
    reader().setLayer_Visible(2, true);
    CadPreviewLayerTable->find("WALLS2")->Visible = false;
    EXPECT_TRUE(reader().SelectAllInDXF("|walls2|"));
    EXPECT_EQ(selected(), std::vector<std::string>{"11"});
    EXPECT_FALSE(reader().findNearestPoint(50, 30, h, v, true, false)) << "not picked: the preview does not show it";
    EXPECT_EQ(h, "-1");
    EXPECT_EQ(v, 0);
}

TEST_F(Selecting, ExtentsOfTheSelection) {
    showAllBut("");
    // With every layer shown both layer tests agree: the whole selection
    // measures as the preview's extents, passing over texts and inserts.
    EXPECT_TRUE(reader().SelectAllInDXF(""));
    double e[4], s[4];
    reader().ReturnMaxMin(e[0], e[1], e[2], e[3]);
    reader().ReturnMaxMinSelected(s[0], s[1], s[2], s[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i], e[i]) << i;
    // A brute-force box of two selected records, whole whatever their vertices.
    CadSelection.reset();
    EXPECT_TRUE(reader().AddSelectedPoint("11", 2));
    EXPECT_TRUE(reader().AddSelectedPoint("10", 1));
    reader().ReturnMaxMinSelected(s[0], s[1], s[2], s[3]);
    double box[4] = {1e38, -1e38, 1e38, -1e38};
    for (const char* h : {"10", "11"}) {
        const Mod_DWG& r = *reader().Collect->find(h);
        for (int32_t i = 1; i <= r.NoPoints; ++i) {
            box[0] = std::min(box[0], r.X_Data(i)), box[1] = std::max(box[1], r.X_Data(i));
            box[2] = std::min(box[2], r.Y_Data(i)), box[3] = std::max(box[3], r.Y_Data(i));
        }
    }
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(s[i], box[i]) << i;
    // Records whose extents were never set, by the converters' sentinels or
    // the record's own, are passed over; only texts and inserts besides.
    reader().Collect->find("10")->p_Min_X = 1e38;
    reader().Collect->find("10")->p_Max_X = -1e38;
    Mod_DWG& poly = *reader().Collect->find("11");
    poly.p_Min_Y = 1e20, poly.p_Max_Y = -1e20;
    EXPECT_TRUE(reader().AddSelectedPoint("14", -1));
    EXPECT_TRUE(reader().AddSelectedPoint("16", -1));
    reader().ReturnMaxMinSelected(s[0], s[1], s[2], s[3]);
    EXPECT_EQ(s[0], 1e38);
    EXPECT_EQ(s[1], -1e38);
    EXPECT_EQ(s[2], 1e38);
    EXPECT_EQ(s[3], -1e38);
    // No selection table at all.
    CadSelection.reset();
    reader().ReturnMaxMinSelected(s[0], s[1], s[2], s[3]);
    EXPECT_EQ(s[0], 1e38);
    EXPECT_EQ(s[1], -1e38);
}

TEST_F(Selecting, SingleVerticesAndWholeEntities) {
    showAllBut("");
    CadSelection.reset();
    // No table: selecting makes it.
    EXPECT_TRUE(reader().AddSelectedPoint("11", 2));
    ASSERT_TRUE(CadSelection.has_value());
    EXPECT_FALSE(reader().AddSelectedPoint("11", 2)) << "already selected";
    EXPECT_EQ(selected(), std::vector<std::string>{"11"});
    EXPECT_TRUE(CadSelection->find("11")->Selected(2));
    EXPECT_TRUE(reader().AddSelectedPoint("11", 3));
    EXPECT_TRUE(reader().AddSelectedPoint("10", -1));
    EXPECT_FALSE(reader().AddSelectedPoint("10", 1)) << "the whole entity is selected";
    EXPECT_TRUE(reader().AddSelectedPoint("10", -1)) << "the whole entity always answers true";

    // A bad vertex number and an unknown handle are reported and change nothing.
    const auto before = *CadSelection;
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    EXPECT_FALSE(reader().AddSelectedPoint("11", -2));
    EXPECT_FALSE(reader().AddSelectedPoint("99", 1));
    ASSERT_EQ(kvr::test::ui().shown().size(), 2u);
    for (const auto& shown : kvr::test::ui().shown()) EXPECT_EQ(shown.title, "Error in AddSelectedPoint");
    EXPECT_TRUE(*CadSelection == before) << "the polyline keeps vertices 2 and 3, no entry for 99";
    EXPECT_TRUE(CadSelection->find("11")->Selected(3));

    // After clearing there is no table, and selecting a layer makes it again.
    reader().Clear_Selecected(host.surface());
    EXPECT_FALSE(CadSelection.has_value());
    kvr::plan::PictureBox blank(200, 200);
    const QImage empty = blank.image();
    reader().Draw_Selecected(blank);
    EXPECT_EQ(blank.image(), empty) << "nothing selected, nothing drawn";
    EXPECT_TRUE(reader().SelectAllInDXF("|road-1|"));
    EXPECT_EQ(selected(), std::vector<std::string>{"12"});
}

TEST_F(Selecting, PickingNamesTheNearestVertex) {
    showAllBut("");
    std::string h = "x";
    int32_t v = 7;
    EXPECT_TRUE(reader().findNearestPoint(49, 31, h, v, false, false));
    EXPECT_EQ(h, "11");
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(reader().findNearestPoint(41, 59, h, v, false, false));
    EXPECT_EQ(h, "12");
    EXPECT_EQ(v, 1);
    PreviewDWG empty;
    EXPECT_FALSE(empty.findNearestPoint(1, 1, h, v, false, false));
    EXPECT_EQ(h, "-1");
    EXPECT_EQ(v, 0);
}

TEST_F(Selecting, HighlightCrosses) {
    showAllBut("");
    kvr::plan::PictureBox pic(200, 200);
    LIB_DRAW::scaleToFit(pic, 0, 100, 0, 100, 0.0);
    const QImage blank = pic.image();
    auto litAt = [&](double x, double y) {
        const QImage& img = pic.image();
        const int px = int(pic.toPixelX(x)), py = int(pic.toPixelY(y));
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (bgr(img, std::clamp(px + dx, 0, 199), std::clamp(py + dy, 0, 199)) == Lit) return true;
        return false;
    };
    // Every vertex of the polyline, and nothing else.
    reader().HighlightEntity(pic, "11", -1, 5, 255, true, false);
    EXPECT_TRUE(litAt(10, 30));
    EXPECT_TRUE(litAt(50, 30));
    EXPECT_TRUE(litAt(90, 40));
    EXPECT_FALSE(litAt(30, 30));
    EXPECT_FALSE(litAt(70, 35));
    // Taken off again: the picture is as it was.
    reader().HighlightEntity(pic, "11", -1, 5, 255, false, false);
    EXPECT_EQ(pic.image(), blank);
    reader().HighlightEntity(pic, "11", 2, 5, 255, true, false);
    EXPECT_TRUE(litAt(50, 30));
    EXPECT_FALSE(litAt(10, 30));
    reader().HighlightEntity(pic, "11", 2, 5, 255, true, true);
    EXPECT_EQ(pic.image(), blank) << "kill paints the cross in the background colour";
    // Points, circles and inserts at their point; texts and unknown handles none.
    for (const char* h : {"12", "13", "16"}) {
        const Mod_DWG& r = *reader().Collect->find(h);
        reader().HighlightEntity(pic, h, -1, 0, 0, true, false);
        EXPECT_TRUE(litAt(r.p_X1, r.p_Y1)) << h;
        reader().HighlightEntity(pic, h, -1, 0, 0, false, false);
    }
    reader().HighlightEntity(pic, "14", -1, 0, 0, true, false);
    reader().HighlightEntity(pic, "nothing", -1, 0, 0, true, false);
    reader().HighlightEntity(pic, "", -1, 0, 0, true, false);
    EXPECT_EQ(pic.image(), blank);
    // A vertex past the polyline is reported; nothing drawn.
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    reader().HighlightEntity(pic, "11", 4, 0, 0, true, false);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in open Autocad File");
    EXPECT_EQ(pic.image(), blank);
}

TEST_F(Selecting, CrossesDrawnAndClearedLeaveThePreviewAsItWas) {
    showAllBut("HIDDEN");
    host.draw();
    kvr::plan::PictureBox& pic = host.surface();
    const QImage preview = pic.image();
    EXPECT_EQ(litPixels(), 0);
    pic.setDrawMode(10);
    pic.setForeColor(0x123456);
    pic.setDrawWidth(3);
    pic.setDrawStyle(2);
    // A vertex, a layer drawn as selected, a point and an insert picked whole.
    EXPECT_TRUE(reader().AddSelectedPoint("11", 2));
    EXPECT_TRUE(reader().SelectAllInDXF("|walls|"));
    EXPECT_TRUE(reader().AddSelectedPoint("12", -1));
    reader().Draw_Selecected(pic);
    EXPECT_FALSE(kvr::test::ui().hourglass());
    pic.setDrawMode(13);
    reader().HighlightEntity(pic, "11", 2, 0, 0, true, false);
    reader().HighlightEntity(pic, "16", -1, 0, 0, true, false);
    pic.setDrawMode(10);
    EXPECT_TRUE(litNear(50, 30)) << "the polyline's vertex";
    EXPECT_TRUE(litNear(0, 0)) << "the line's first vertex";
    EXPECT_TRUE(litNear(40, 60)) << "the point";
    EXPECT_TRUE(litNear(50, 70)) << "the insert";
    EXPECT_FALSE(litNear(10, 30)) << "an unselected vertex";
    reader().Clear_Selecected(pic);
    EXPECT_EQ(pic.image(), preview) << "crosses off, the drawing under them back";
    EXPECT_FALSE(CadSelection.has_value());
    EXPECT_FALSE(kvr::test::ui().hourglass());
    EXPECT_EQ(pic.DrawMode(), 10);
    EXPECT_EQ(pic.ForeColor(), 0x123456u);
    EXPECT_EQ(pic.DrawWidth(), 3);
    EXPECT_EQ(pic.DrawStyle(), 2);
    // A cross taken off by HighlightEntity leaves the preview too.
    pic.setDrawMode(13);
    reader().HighlightEntity(pic, "10", -1, 0, 0, true, false);
    EXPECT_NE(pic.image(), preview);
    reader().HighlightEntity(pic, "10", -1, 0, 0, false, false);
    EXPECT_EQ(pic.image(), preview);
}

// A block drawing that fails: the insert's block cannot be drawn (an
// overflow would end the block's drawing quietly; this failure is reported).
struct FailingBlockDrawing final : CadBlockDrawing {
    void Draw_CAD_Entity(Mod_DWG&, kvr::ui::DrawingSurface*, InsertTransformStack&, int32_t, int32_t, int32_t,
                         int32_t, double&, double&, double&) override {
        kvr::rt::raise(kvr::rt::DivisionByZero);
    }
    void DrawAttributeText(const CadBlockAttribute&, kvr::ui::DrawingSurface*, InsertTransformStack&, int32_t,
                           double&, double&, double&) override {}
};

TEST_F(Selecting, AFailureWhileDrawingIsReportedAndTheStateComesBack) {
    showAllBut("");
    host.draw();
    EXPECT_TRUE(reader().AddSelectedPoint("16", -1));
    FailingBlockDrawing failing;
    CadBlockDrawing* kept = cadBlockDrawing();
    setCadBlockDrawing(&failing);
    kvr::test::ui().reset();
    kvr::test::ui().queueAnswer(kvr::ui::vbAbort);
    host.surface().setDrawMode(7);
    reader().Draw_Selecected(host.surface());
    setCadBlockDrawing(kept);
    ASSERT_FALSE(kvr::test::ui().shown().empty()) << "reported, not silent";
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Redraw");
    EXPECT_EQ(host.surface().DrawMode(), 7);
    EXPECT_FALSE(kvr::test::ui().hourglass());
}

// ---------------------------------------------------------------------------
// The host selecting by clicks on the sample drawing.

TEST(CadSelectionOwner, ClicksOnTheSampleDrawingSelectAndClear) {
    registerCadEntityDrawing();
    CadReaderHost host(400, 300);
    host.show();
    QApplication::processEvents();
    const auto drawing = kvr::test::samplesFolder() / "job" / "Coord" / "drawing.dxf";
    ASSERT_TRUE(host.open(drawing.string()));
    host.showAllLayers();
    ASSERT_TRUE(host.fitToDrawing());
    host.draw();
    const QImage preview = host.surface().image();
    const Mod_DWG* line = nullptr;
    for (const auto& [k, r] : host.reader().Collect->items())
        if ((r.KeyType == "LINE" || r.KeyType == "POLYLINE") && r.NoPoints >= 2) {
            line = &r;
            break;
        }
    ASSERT_NE(line, nullptr);
    // A vertex.
    host.clickSelects = CadReaderHost::ClickSelects::Vertex;
    QTest::mouseClick(&host, Qt::LeftButton, {}, host.pixelOf(line->X_Data(2), line->Y_Data(2)));
    EXPECT_TRUE(host.clickSelected);
    ASSERT_TRUE(CadSelection && CadSelection->contains(host.clickedHandle));
    EXPECT_TRUE(CadSelection->find(host.clickedHandle)->IsSelected(2));
    const QPoint at = host.pixelOf(line->X_Data(2), line->Y_Data(2));
    EXPECT_EQ(bgr(host.surface().image(), at.x(), at.y()), kvr::plan::test::Red) << "the cross on the vertex";
    EXPECT_EQ(kvr::plan::test::countColour(preview, kvr::plan::test::Red), 0);
    // The whole entity.
    host.clickSelects = CadReaderHost::ClickSelects::Entity;
    QTest::mouseClick(&host, Qt::LeftButton, {}, host.pixelOf(line->X_Data(1), line->Y_Data(1)));
    EXPECT_TRUE(CadSelection->find(host.clickedHandle)->Select_All());
    // Every entity of its layer.
    host.clickSelects = CadReaderHost::ClickSelects::Layer;
    QTest::mouseClick(&host, Qt::LeftButton, {}, host.pixelOf(line->X_Data(1), line->Y_Data(1)));
    EXPECT_TRUE(host.clickSelected);
    size_t onLayer = 0;
    for (const auto& [k, r] : host.reader().Collect->items())
        if (r.p_LayerNo == line->p_LayerNo) {
            ++onLayer;
            ASSERT_TRUE(CadSelection->contains(k)) << k;
            EXPECT_TRUE(CadSelection->find(k)->Select_All());
        }
    EXPECT_GE(CadSelection->size(), onLayer);
    double a, b, c, d;
    host.reader().ReturnMaxMinSelected(a, b, c, d);
    EXPECT_LE(a, b);
    // Clear: no selection, the preview as it was.
    host.clickSelects = CadReaderHost::ClickSelects::Clear;
    QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(CadSelection.has_value());
    EXPECT_EQ(host.surface().image(), preview);
    EXPECT_FALSE(kvr::test::ui().hourglass());
    QApplication::processEvents();
}

}  // namespace

namespace {

// Every real DXF drawing of a folder named by KVR_CAD_REAL_FILES: all of it
// selected, drawn as selected, measured and cleared, the preview as it was.
TEST(CadSelectionOwner, RealDrawingsSelectAndClear) {
    const char* folder = std::getenv("KVR_CAD_REAL_FILES");
    if (!folder) GTEST_SKIP() << "KVR_CAD_REAL_FILES names no folder of drawings";
    registerCadEntityDrawing();
    int checked = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".dxf" && ext != ".DXF") continue;
        kvr::test::ui().reset();
        kvr::test::ui().onUnexpected = [](const std::string&) {};
        for (int i = 0; i < 50; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
        CadReaderHost host(300, 200);
        if (!host.open(f.path().string())) continue;
        host.showAllLayers();
        if (!host.fitToDrawing()) continue;
        host.draw();
        const QImage preview = host.surface().image();
        PreviewDWG& r = host.reader();
        const bool any = r.SelectAllInDXF("");
        r.Draw_Selecected(host.surface());
        double a, b, c, d;
        r.ReturnMaxMinSelected(a, b, c, d);
        double e[4];
        r.ReturnMaxMin(e[0], e[1], e[2], e[3]);
        EXPECT_EQ(a, e[0]) << f.path();
        EXPECT_EQ(d, e[3]) << f.path();
        r.Clear_Selecected(host.surface());
        EXPECT_TRUE(host.surface().image() == preview) << f.path();
        EXPECT_FALSE(CadSelection.has_value());
        checked += any;
    }
    kvr::test::ui().reset();
    std::printf("%d drawings selected and cleared\n", checked);
    EXPECT_GT(checked, 0);
}

}  // namespace
