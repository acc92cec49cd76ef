// Dimensions drawn on a plan picture (lines, the three arrow styles, the
// text, the rubber band that erases itself) and the "Dimension Properties"
// dialog that entering the third point opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFocusEvent>
#include <QPushButton>
#include <cmath>
#include <fstream>

#include "DimensionDrawing.h"
#include "DimsDlg.h"
#include "LIB_API.h"
#include "LIB_DRAW.h"
#include "ModalDriver.h"
#include "PictureBox.h"
#include "PlanTestSupport.h"
#include "PrivateProfile.h"
#include "RotatedText.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

using kvr::plan::PictureBox;
using kvr::plan::test::Red;
using kvr::test::onModal;

namespace {


// A 200 x 200 pixel picture showing world 0 to 20 both ways, y upward.
struct Plan {
    Plan() : pic(200, 200, 15) {
        LIB_DRAW::scaleToFit(pic, 0, 20, 0, 20, 0);
        DimensionDrawing::registerPainter();
    }
    uint32_t at(double x, double y) {
        int32_t px = 0, py = 0;
        LIB_DRAW::worldToPixel(x, y, pic, px, py);
        return pic.image().pixel(px, py) & 0xFFFFFF;
    }
    bool red(double x, double y) { return at(x, y) == 0xFF0000; }  // QImage holds 0xRRGGBB
    // Red at the point's pixel or one of its eight neighbours (thin slanted lines).
    bool near(double x, double y) {
        for (double dx : {-0.1, 0.0, 0.1})
            for (double dy : {-0.1, 0.0, 0.1})
                if (red(x + dx, y + dy)) return true;
        return false;
    }
    int inked() { return 200 * 200 - count(0xFFFFFF); }
    int count(uint32_t rgb) {
        int n = 0;
        const QImage& img = pic.image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == rgb;
        return n;
    }
    PictureBox pic;
};

// From (5, 5) to (15, 5) with the dimension line at y = 10; arrows 2 long, 2 wide.
// Without `complete` it waits for its offset point.
Dimension sample(int32_t arrowStyle, double textHeight = 0, bool complete = true) {
    Dimension d;
    d.addPoint(nullptr, 5, 5, 0, 0, 0);
    d.addPoint(nullptr, 15, 5, 0, 0, 0);
    if (complete) d.setOffset(-5);
    d.setColour(Red);
    d.setArrowXHeight(2);
    d.setArrowYHeight(2);
    d.setArrowStyle(arrowStyle);
    d.setTextHeight(textHeight);
    d.prefix = "DIM";
    d.setDimensionFont("DejaVu Sans");
    return d;
}

TEST(DimensionDrawing, LinesAndTheThreeArrowStyles) {
    struct Case {
        int32_t style;
        bool closed, filled;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{3, true, true}}) {
        Plan plan;
        sample(c.style).drawit(&plan.pic, nullptr, 0);
        EXPECT_TRUE(plan.near(5, 7.5)) << c.style;    // extension lines
        EXPECT_TRUE(plan.near(15, 7.5)) << c.style;
        EXPECT_TRUE(plan.near(10, 10)) << c.style;    // the dimension line
        EXPECT_FALSE(plan.red(10, 7.5)) << c.style;  // nothing between
        EXPECT_TRUE(plan.near(6, 10.5)) << c.style;   // a barb of each arrow
        EXPECT_TRUE(plan.near(14, 9.5)) << c.style;
        EXPECT_EQ(plan.near(7, 10.6), c.closed) << c.style;   // the closing side at the start
        EXPECT_EQ(plan.near(13, 9.4), c.closed) << c.style;   // and at the end
        EXPECT_EQ(plan.red(6.5, 10.3), c.filled) << c.style; // inside the start arrow
        EXPECT_EQ(plan.red(13.5, 9.7), c.filled) << c.style;
    }
}

TEST(DimensionDrawing, TextOnlyWhenLargeEnoughAndComplete) {
    struct Case {
        double height;
        bool complete, text;
    };
    const Case cases[] = {{1.5, true, true}, {1.5, false, false}, {0, true, false}, {0.1, true, false},
                          {1e9, true, false}};
    Plan lines;
    sample(0).drawit(&lines.pic, nullptr, 0);
    const int lineOnly = lines.inked();
    const int redLines = lines.count(0xFF0000);
    for (const Case& c : cases) {
        Plan plan;
        const Coordinate through{10, 10, 0};
        sample(0, c.height, c.complete).drawit(&plan.pic, &through, 0);
        EXPECT_EQ(plan.inked() > lineOnly + 20, c.text) << c.height;
        EXPECT_EQ(plan.pic.FontName(), "DejaVu Sans") << c.height;
    }
    // A font the system does not have still writes the text.
    {
        Plan plan;
        Dimension d = sample(0, 1.5);
        d.setDimensionFont("No Such Font At All");
        d.drawit(&plan.pic, nullptr, 0);
        EXPECT_GT(plan.inked(), lineOnly + 20);
    }
    // Drawn again with Remove the text goes in the background colour.
    Plan plan;
    const Dimension d = sample(2, 1.5);
    d.drawit(&plan.pic, nullptr, 0);
    d.drawit(&plan.pic, nullptr, 1);
    EXPECT_FALSE(plan.red(6.5, 10.3));
    // No pixel of the text keeps its colour (smoothed edges may leave a tint).
    EXPECT_LE(plan.count(0xFF0000), redLines + 5);
}

// Entering a dimension as a plan window would: the rubber band leaves no
// trace, the third point asks for the style, which the next dimension starts from.
class DimensionEntry : public ::testing::Test {
protected:
    void SetUp() override { kvr::ProgramFolder = dir.str() + "/"; }
    kvr::test::TempDir dir;
};

TEST_F(DimensionEntry, RubberBandThenTheDialogSetsTheStyle) {
    Plan plan;
    const int white = plan.count(0xFFFFFF);
    Dimension d;
    EXPECT_TRUE(d.addPoint(&plan.pic, 5, 5, 10, 0, 0));
    d.mouseMove(&plan.pic, 12, 12);
    EXPECT_LT(plan.count(0xFFFFFF), white);
    d.mouseMove(&plan.pic, 15, 6);
    EXPECT_TRUE(d.addPoint(&plan.pic, 15, 5, 12, 0, 0));
    EXPECT_EQ(plan.count(0xFFFFFF), white);  // the rubber-band line is gone
    d.mouseMove(&plan.pic, 10, 8);
    d.mouseMove(&plan.pic, 10, 9);
    EXPECT_LT(plan.count(0xFFFFFF), white);

    // Cancel: nothing changes, the rubber band is gone and stays gone.
    onModal<DimsDlg>([](DimsDlg* dlg) { dlg->cancelButton->click(); });
    EXPECT_FALSE(d.addPoint(&plan.pic, 0, 0, 0, 10, 9));
    EXPECT_FALSE(d.finished());
    EXPECT_EQ(plan.count(0xFFFFFF), white);
    d.mouseMove(&plan.pic, 10, 9);

    onModal<DimsDlg>([](DimsDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Dimension Properties");
        dlg->PrefixBox->setText("Kerb");
        dlg->ShowCheck[2]->setChecked(true);
        dlg->arrowStyleList->setCurrentIndex(2);
        dlg->setColour(Red);
        dlg->xBox->setText("2");
        dlg->yBox->setText("2");
        dlg->OKButton->click();
    });
    EXPECT_TRUE(d.addPoint(&plan.pic, 0, 0, 0, 10, 9));
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.prefix, "Kerb");
    EXPECT_TRUE(d.showHD && d.showGrade && !d.showSD);
    EXPECT_EQ(d.ArrowStyle(), 2);
    EXPECT_NEAR(d.offset(), -4, 1e-9);
    EXPECT_TRUE(plan.near(10, 9));
    EXPECT_TRUE(plan.red(6.5, 9.2));  // filled start arrow

    // The next dialog starts from that style.
    DimsDlg next;
    EXPECT_EQ(next.PrefixBox->text(), "Kerb");
    EXPECT_TRUE(next.ShowCheck[2]->isChecked());
    EXPECT_EQ(next.arrowStyleList->currentText(), "Filled");
    EXPECT_EQ(next.colour(), Red);
}

struct DialogCase {
    const char* section;  // the lines of section "dimensions"; null for no file
    const char* prefix;
    std::array<bool, 5> checks;
    uint32_t colour;
    const char* height;
    const char* style;
    const char* x;
    const char* y;
};

TEST_F(DimensionEntry, DialogLoadsItsSettingsSection) {
    const DialogCase cases[] = {
        {nullptr, "Dimension:", {true, false, false, false, false}, 0, "0", "Open", "0.250", "0.250"},
        {"hd=0\nsd=2\nprefix=\ncolour=255\ntext height=1.5\narrow style=1.6\narrow x=0.5\narrow y=abc",
         "Dimension:", {false, true, false, false, false}, 255, "1.5", "Filled", "0.5", "0.250"},
        {"hd=\nbrg=1\nht diff=x\nprefix=W:\ncolour=red\ntext height=tall\narrow style=3\narrow x=2",
         "W:", {true, false, false, true, false}, 0, "0", "Open", "2", "0.250"},
        {"arrow style=-1\ngrade=1", "Dimension:", {true, false, true, false, false}, 0, "0", "Open", "0.250",
         "0.250"},
    };
    for (const DialogCase& c : cases) {
        const std::string ini = dir.str() + "/Quorvel.ini";
        std::remove(ini.c_str());
        if (c.section) std::ofstream(ini) << "[dimensions]\n" << c.section << "\n";
        DimsDlg dlg;
        const std::string label = c.section ? c.section : "no file";
        EXPECT_EQ(dlg.PrefixBox->text().toStdString(), c.prefix) << label;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.ShowCheck[i]->isChecked(), c.checks[size_t(i)]) << label << i;
        EXPECT_EQ(dlg.colour(), c.colour) << label;
        EXPECT_EQ(dlg.heightBox->text().toStdString(), c.height) << label;
        EXPECT_EQ(dlg.arrowStyleList->currentText().toStdString(), c.style) << label;
        EXPECT_EQ(dlg.xBox->text().toStdString(), c.x) << label;
        EXPECT_EQ(dlg.yBox->text().toStdString(), c.y) << label;
        EXPECT_GT(dlg.fontList->count(), 0);
        EXPECT_FALSE(dlg.OK());
    }
}

TEST_F(DimensionEntry, OkWritesEveryKeyAndCancelNothing) {
    const std::string ini = dir.str() + "/Quorvel.ini";
    std::ofstream(ini) << "[dimensions]\nhd=7\nsd=0\n";
    {
        DimsDlg dlg;
        dlg.cancelButton->click();
        EXPECT_FALSE(dlg.OK());
    }
    EXPECT_EQ(LIB_API::getIniString("dimensions", "hd", ini, "Not Found", 1024), "7");
    DimsDlg dlg;
    dlg.xBox->setText("1.25");
    dlg.OKButton->click();
    EXPECT_TRUE(dlg.OK());
    const std::pair<const char*, std::string> expected[] = {
        {"hd", "1"},          {"sd", "0"},           {"grade", "0"},
        {"brg", "0"},         {"ht diff", "0"},      {"prefix", "Dimension:"},
        {"colour", "0"},      {"text height", "0"},  {"font", dlg.fontList->currentText().toStdString()},
        {"arrow style", "0"}, {"arrow x", "1.25"},   {"arrow y", "0.250"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(LIB_API::getIniString("dimensions", key, ini, "Not Found", 1024), value) << key;
}

TEST_F(DimensionEntry, LettersInANumericBoxAreUndoneOnLeaving) {
    DimsDlg dlg;
    const auto enter = [](QLineEdit* box) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(box, &in);
    };
    const auto leave = [](QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(box, &out);
    };
    struct Case {
        QLineEdit* box;
        const char *typed, *kept;
    };
    for (const Case c : {Case{dlg.xBox, "abc", "0.250"}, Case{dlg.yBox, "3", "3"}, Case{dlg.heightBox, "1x", "0"},
                         Case{dlg.heightBox, "-2.5", "-2.5"}}) {
        enter(c.box);
        c.box->setText(c.typed);
        leave(c.box);
        EXPECT_EQ(c.box->text().toStdString(), c.kept) << c.typed;
    }
}

}  // namespace

namespace {

bool reddish(QColor c) { return c.red() > 200 && c.green() < 100 && c.blue() < 100; }

// On the printer (no picture) the dimension goes through the plan's world to
// page conversion: one metre to the inch here, world y 10 at the page's top.
TEST(DimensionDrawing, OnThePrinterInPlanCoordinates) {
    DimensionDrawing::registerPainter();
    for (const int32_t style : {1, 2}) {
        const kvr::plan::test::PrintedPdf out = kvr::plan::test::printToPdf([&] {
            PlanDrawContext.planScale = 1440;
            PlanDrawContext.planOriginX = 0;
            PlanDrawContext.planOriginY = 10;
            Dimension d;
            d.addPoint(nullptr, 1, 1, 0, 0, 0);
            d.addPoint(nullptr, 5, 1, 0, 0, 0);
            d.setOffset(-2);  // the dimension line at y = 3: 7 inches down
            d.setColour(Red);
            d.setArrowXHeight(1);
            d.setArrowYHeight(1);
            d.setArrowStyle(style);
            d.setTextHeight(0.3);
            d.prefix = "PRINTED";
            d.drawit(nullptr, nullptr, 0);
        });
        ASSERT_FALSE(out.page.isNull()) << style;
        EXPECT_TRUE(out.text.contains("PRINTED")) << out.text.toStdString();
        EXPECT_TRUE(reddish(out.page.pixelColor(216, 504))) << style;  // the dimension line
        EXPECT_TRUE(reddish(out.page.pixelColor(72, 600))) << style;   // the start extension line
        EXPECT_TRUE(reddish(out.page.pixelColor(144, 490))) << style;  // the closing side
        EXPECT_EQ(reddish(out.page.pixelColor(115, 497)), style == 2) << style;  // inside the arrow
    }
}

}  // namespace

// The text is the plan's rotated text: worked by hand, S (0, 0, 10) to
// E (30, 40, 12) with the prefix "Dim" and HD, grade and height difference
// reads "Dim HD = 50m Grade = 1:-25 Ht Diff = 2m"; the bearing 36.87 degrees
// turns the text 53 whole degrees anticlockwise from east; with the offset
// point on the line the dimension line starts at S, the text's anchor. A
// prefix with a line feed writes two lines.
TEST(DimensionDrawing, TextIsThePlansRotatedTextAtTheDimensionLinesStart) {
    DimensionDrawing::registerPainter();
    struct Case {
        std::string prefix;
        bool measures;
        std::string text;
    };
    const Case cases[] = {{"Dim", true, "Dim HD = 50m Grade = 1:-25 Ht Diff = 2m"}, {"Dim\nRoad", false, "Dim\nRoad"}};
    for (const Case& c : cases) {
        auto make = [&](double textHeight) {
            Dimension d;
            d.addPoint(nullptr, 0, 0, 10, 0, 0);
            d.addPoint(nullptr, 30, 40, 12, 0, 0);
            d.setOffset(0);
            d.setColour(Red);
            d.setArrowXHeight(2);
            d.setArrowYHeight(2);
            d.setTextHeight(textHeight);
            d.prefix = c.prefix;
            d.showHD = d.showGrade = d.showHtDiff = c.measures;
            d.setDimensionFont("DejaVu Sans");
            return d;
        };
        ASSERT_EQ(make(4).measurementText(), c.text);
        PictureBox drawn(300, 300, 15), expected(300, 300, 15);
        for (PictureBox* p : {&drawn, &expected}) LIB_DRAW::scaleToFit(*p, -10, 50, -10, 50, 0);
        make(4).drawit(&drawn, nullptr, 0);
        make(0).drawit(&expected, nullptr, 0);  // the lines alone
        const int linesOnly = [&] {
            int n = 0;
            for (int y = 0; y < 300; ++y)
                for (int x = 0; x < 300; ++x) n += (expected.image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            return n;
        }();
        expected.setForeColor(Red);
        expected.hDC().SetTextColor(Red);
        expected.setFontName("DejaVu Sans");
        feature_Render::drawRotatedText(&expected, 0, 0, c.text, 4, float(53 * M_PI / 180), 0, 0, 2);
        int inked = 0, differing = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x) {
                inked += (expected.image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
                differing += drawn.image().pixel(x, y) != expected.image().pixel(x, y);
            }
        EXPECT_GT(inked, linesOnly + 100) << c.prefix << ": the text is written";
        EXPECT_EQ(differing, 0) << c.prefix;
    }
}
