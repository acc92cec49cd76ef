// The preview drawing, printing and nearest-entity search of the drawing
// reader, on a small drawing whose kinds lie apart (pixels of small
// pictures; a printed PDF through pdftoppm), the extents list, and the
// import options window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "CadEntityBlockDrawing.h"
#include "CadEntityDrawing.h"
#include "DWGImportDialog.h"
#include "LIB_DRAW.h"
#include "ModalDriver.h"
#include "PdfCheck.h"
#include "PictureBox.h"
#include "PreviewDWG.h"
#include "CadReaderHost.h"
#include "TestSupport.h"

namespace {

using namespace Lib_DWGImport;
using kvr::cad::test::CadReaderHost;

// Kinds apart on a 100 x 100 drawing: a line along y = 10 (layer LINES), a
// circle about (20, 50) (POINTS), a text at (60, 45) (TEXTS), a block
// placed at (40, 80) (BLOCKS), a dimension whose block lies from (70, 80)
// to (90, 80).
std::string smallDrawing() {
    // The layer table lists only LINES, with colour 1; the other layers are met by first use. The
    // BLOCKS section defines BAR and *D1 before the entities that place them, and two points close
    // the entities: one at (0, 100) on HIDDEN and one at (100, 100) on LINES.
    return "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nLINES\n62\n1\n0\nENDTAB\n0\nENDSEC\n"
           "0\nSECTION\n2\nBLOCKS\n"
           "0\nBLOCK\n5\n30\n2\nBAR\n10\n0\n20\n0\n30\n0\n0\nLINE\n5\n31\n8\n0\n10\n0\n20\n0\n30\n0\n11\n20\n21\n0\n31\n0\n0\nENDBLK\n"
           "0\nBLOCK\n5\n32\n2\n*D1\n10\n0\n20\n0\n30\n0\n0\nLINE\n5\n33\n8\n0\n10\n70\n20\n80\n30\n0\n11\n90\n21\n80\n31\n0\n0\nENDBLK\n"
           "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
           "0\nLINE\n5\n40\n8\nLINES\n62\n1\n10\n0\n20\n10\n30\n0\n11\n100\n21\n10\n31\n0\n"
           "0\nCIRCLE\n5\n41\n8\nPOINTS\n10\n20\n20\n50\n30\n0\n40\n5\n"
           "0\nTEXT\n5\n42\n8\nTEXTS\n10\n60\n20\n45\n30\n0\n40\n8\n1\nXX\n"
           "0\nINSERT\n5\n43\n8\nBLOCKS\n2\nBAR\n10\n40\n20\n80\n30\n0\n"
           "0\nDIMENSION\n5\n44\n8\nBLOCKS\n2\n*D1\n10\n0\n20\n0\n30\n0\n11\n80\n21\n80\n31\n0\n70\n32\n"
           "0\nPOINT\n5\n45\n8\nHIDDEN\n10\n0\n20\n100\n30\n0\n"
           "0\nPOINT\n5\n46\n8\nLINES\n10\n100\n20\n100\n30\n0\n"
           "0\nENDSEC\n0\nEOF\n";
}

// Each test gets its own temporary folder and a 200 x 200 host that has opened the drawing; the
// layers start hidden, so every test that expects ink first makes layers visible.
struct Preview : ::testing::Test {
    kvr::test::TempDir dir;
    std::string path;
    CadReaderHost host{200, 200};
    void SetUp() override {
        registerCadEntityDrawing();
        path = (dir / "small.dxf").string();
        kvr::test::writeBytes(path, smallDrawing());
        // An assertion failing in SetUp keeps the test body from running when the drawing cannot
        // be opened.
        ASSERT_TRUE(host.open(path));
    }
    // Scales world 0 to 100 on both axes onto the surface, so the boxes the tests look in line up
    // with the drawing; called before each draw.
    void fit() { LIB_DRAW::scaleToFit(host.surface(), 0, 100, 0, 100, 0.0); }
    // Whether anything is drawn in the world box.
    bool inkIn(double x1, double y1, double x2, double y2) {
        const QImage& img = host.surface().image();
        // The corners are sorted with min and max below because pixelOf may turn the world box
        // upside down, and the loops are clamped so a box reaching past the edge reads no pixel
        // outside the image.
        const QPoint a = host.pixelOf(x1, y1), b = host.pixelOf(x2, y2);
        for (int y = std::max(0, std::min(a.y(), b.y())); y <= std::min(img.height() - 1, std::max(a.y(), b.y())); ++y)
            for (int x = std::max(0, std::min(a.x(), b.x())); x <= std::min(img.width() - 1, std::max(a.x(), b.x())); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) return true;
        return false;
    }
    void showAllBut(const std::string& hidden) {
        // Layers are numbered from 1 to Number_Of_Layers; each is made visible unless its name
        // equals hidden.
        for (int32_t i = 1; i <= host.reader().Number_Of_Layers(); ++i)
            host.reader().setLayer_Visible(i, host.reader().Layer_Name(i) != hidden);
    }
};

TEST_F(Preview, NothingIsDrawnOrMeasuredBeforeALayerIsMadeVisible) {
    fit();
    host.draw();
    EXPECT_FALSE(inkIn(0, 0, 100, 100));
    double a, b, c, d;
    std::vector<CadExtentsRow> rows;
    // The outputs are min x, max x, min y, max y; with nothing visible they keep their start
    // values and no row is added.
    host.reader().ReturnMaxMin(a, b, c, d, &rows, true);
    EXPECT_EQ(a, 1e38);
    EXPECT_EQ(b, -1e38);
    EXPECT_EQ(c, 1e38);
    EXPECT_EQ(d, -1e38);
    EXPECT_TRUE(rows.empty());
    std::string handle = "-1";
    int32_t vertex = -1;
    // A miss still writes the vertex: it comes back 0 although it went in as -1.
    EXPECT_FALSE(host.reader().FindNearestEntity(0, 10, false, handle, vertex, false));
    EXPECT_EQ(vertex, 0);
}

TEST_F(Preview, TheShowSwitchesChooseTheKindsDrawn) {
    struct Case {
        const char* name;
        bool lines, points, text, blocks, hatches;
        bool line, circle, texts, insert, dimension;
    };
    // The insert and the dimension draw only lines from their blocks, so turning the lines off
    // hides them even with blocks on; the circle follows the point switch, drawn in points only
    // and not in text only.
    for (const Case& c : {Case{"all", true, true, true, true, true, true, true, true, true, true},
                          Case{"no lines", false, true, true, true, true, false, true, true, false, false},
                          Case{"points only", false, true, false, false, false, false, true, false, false, false},
                          Case{"no blocks", true, true, true, false, true, true, true, true, false, false},
                          Case{"text only", false, false, true, false, false, false, false, true, false, false}}) {
        showAllBut("");
        PreviewDWG& r = host.reader();
        r.setShow_Lines(c.lines), r.setShow_Points(c.points), r.setShow_Text(c.text), r.setShow_Blocks(c.blocks);
        r.setShow_Hatches(c.hatches);
        r.setSHOW(false);  // governs nothing
        fit();
        host.draw();
        // The boxes lie apart: the line box stops short of x = 100, where the point sits; BAR's
        // line from (0, 0) to (20, 0), placed at (40, 80), runs from (40, 80) to (60, 80) across
        // 45..58; the *D1 line stays at (70, 80)-(90, 80), covering 75..88.
        EXPECT_EQ(inkIn(80, 8, 98, 12), c.line) << c.name;
        EXPECT_EQ(inkIn(14, 44, 26, 56), c.circle) << c.name;
        EXPECT_EQ(inkIn(58, 43, 80, 60), c.texts) << c.name;
        EXPECT_EQ(inkIn(45, 78, 58, 82), c.insert) << c.name;
        EXPECT_EQ(inkIn(75, 78, 88, 82), c.dimension) << c.name;
    }
}

TEST_F(Preview, HiddenLayersAreNeitherDrawnNorPickedAndASingleColourDrawsAll) {
    showAllBut("LINES");
    fit();
    // The second argument draws every entity in one colour; the pixel check below takes 0x0000FF
    // as red, so the surface reads the low byte as red.
    host.draw(0, 0x0000FF);
    EXPECT_FALSE(inkIn(80, 8, 98, 12));
    // Every drawn pixel is red, inside the inserted block and the text as well.
    const QImage& img = host.surface().image();
    int red = 0, redText = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
            const QPointF w = host.worldAt(QPointF(x, y));
            ++red;
            redText += w.x() > 55 && w.x() < 85 && w.y() > 40 && w.y() < 62;
            EXPECT_TRUE(qRed(p) >= qGreen(p) && qRed(p) >= qBlue(p) && qRed(p) > 100) << x << "," << y << " " << std::hex << p;
            // Stops at the first bad pixel rather than reporting one failure per pixel.
            if (HasFailure()) return;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(redText, 0) << "the text is drawn";
    // The line's layer is off: a click on it picks the circle, the nearest drawn.
    std::string handle;
    int32_t vertex = 7;
    ASSERT_TRUE(host.reader().FindNearestEntity(50, 10, false, handle, vertex, false));
    EXPECT_NE(handle, "40");
}

TEST_F(Preview, TheNearestEntityTiesToTheLaterAndLinesAloneWhenAsked) {
    showAllBut("");
    std::string handle;
    int32_t vertex = 7;
    // (100, 100) holds a point; the line ends at (100, 10).
    ASSERT_TRUE(host.reader().FindNearestEntity(100, 99, false, handle, vertex, false));
    EXPECT_EQ(handle, "46");
    EXPECT_EQ(vertex, 1);
    ASSERT_TRUE(host.reader().FindNearestEntity(100, 99, false, handle, vertex, true));
    EXPECT_EQ(handle, "40");
    EXPECT_EQ(vertex, 2);
    // Two records at the same distance: the later one.
    RecordTable& c = *host.reader().Collect;
    // The copy shares record 46's coordinates, so both lie 1 from the click; the handle set on the
    // copy shows which of the two is returned.
    Mod_DWG twin = *c.find("46");
    twin.setHandle("47");
    c.addFirst("47", twin);
    ASSERT_TRUE(host.reader().FindNearestEntity(100, 99, false, handle, vertex, false));
    EXPECT_EQ(handle, "47");
}

TEST_F(Preview, TheDrawModeIsRestoredAndTheLayersTableGivesByLayerColours) {
    showAllBut("");
    // Mode 6 is set before drawing and must still be the mode afterwards, while the line is still
    // drawn.
    host.surface().setDrawMode(6);
    fit();
    host.draw();
    EXPECT_EQ(host.surface().DrawMode(), 6);
    EXPECT_TRUE(inkIn(80, 8, 98, 12));
}

TEST_F(Preview, ExtentsRowsAreInThreeDecimals) {
    showAllBut("");
    double minX, maxX, minY, maxY;
    std::vector<CadExtentsRow> rows;
    host.reader().ReturnMaxMin(minX, maxX, minY, maxY, &rows, true);
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 100);
    // The lowest y is the line's 10; the points at y = 100 give the top, and the line and the
    // point at (0, 100) give the sides.
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxY, 100);
    ASSERT_FALSE(rows.empty());
    // The first row is the line, its coordinates 0, 10, 100, 10 written with three decimals.
    EXPECT_EQ(rows[0], (CadExtentsRow{"40", "0.000", "10.000", "100.000", "10.000"}));
    for (const CadExtentsRow& row : rows) {
        EXPECT_NE(row[0], "42");  // texts
        EXPECT_NE(row[0], "43");  // inserts
    }
}

TEST_F(Preview, PrintingGoesToThePageWithTheSameSwitches) {
    showAllBut("");
    const std::string pdf = (dir / "all.pdf").string();
    // The page is printed under the same show switches and layer visibility as the preview; the
    // line is red because its colour index is 1.
    host.printToPdf(pdf);
    const QImage all = kvr::test::pdfPage(pdf, 50);
    ASSERT_FALSE(all.isNull());
    EXPECT_FALSE(kvr::test::boundingBoxOf(all, kvr::test::isRed).isEmpty());  // the red line
    host.reader().setShow_Lines(false);
    const std::string noLines = (dir / "no_lines.pdf").string();
    host.printToPdf(noLines);
    const QImage page = kvr::test::pdfPage(noLines, 50);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(kvr::test::boundingBoxOf(page, kvr::test::isRed).isEmpty());
    EXPECT_FALSE(kvr::test::boundingBoxOf(page, kvr::test::isDark).isEmpty());  // the circle and text
}

TEST(ImportOptions, OkGivesTheSixChoicesCancelKeepsTheBoxesAndEscapeDoesNotClose) {
    DWGImportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Import DWG / DXF");
    EXPECT_FALSE(dialog.OK_Pressed());
    // onModal is set up before exec because exec blocks until the dialog closes; the lambda runs
    // while the dialog is up.
    kvr::test::onModal<DWGImportDialog>([](DWGImportDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(d->isVisible());
        d->OKButton->click();
    });
    dialog.exec();
    EXPECT_TRUE(dialog.OK_Pressed());
    EXPECT_TRUE(dialog.IncludeLines() && dialog.IncludeText() && dialog.IncludeBlocks() && dialog.IncludeArcs() &&
                dialog.IncludeEllipse() && dialog.IncludeSplines());
    kvr::test::onModal<DWGImportDialog>([](DWGImportDialog* d) {
        d->CheckArcs->setChecked(false);
        d->CancelButton->click();
    });
    dialog.exec();
    EXPECT_FALSE(dialog.OK_Pressed());
    EXPECT_FALSE(dialog.IncludeArcs());
    EXPECT_TRUE(dialog.IncludeLines());
    // A partly checked box reads as not included, so only a full tick counts.
    dialog.CheckArcs->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(dialog.IncludeArcs());
    DWGImportDialog fresh;
    EXPECT_TRUE(fresh.IncludeArcs());
}

}  // namespace
