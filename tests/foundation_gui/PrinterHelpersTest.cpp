#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <memory>

#include "LIB_API_Printer.h"
#include "PdfCheck.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "TestSupport.h"

using kvr::ui::Printer;
using namespace kvr::test;

namespace {

constexpr uint32_t Red = 0x0000FF;   // 0x00BBGGRR
constexpr uint32_t Blue = 0xFF0000;

class PrinterHelpers : public ::testing::Test {
protected:
    TempDir dir;
    // Starts a print job to a new PDF and reads the printer's metrics.
    std::filesystem::path startJob(const std::string& name) {
        auto file = dir / name;
        Printer().qprinter().setOutputFileName(QString::fromStdString(file.string()));
        LIB_API::getDeviceTwipMetrics(Printer().hDC(), PlanDrawContext.printableWidth, PlanDrawContext.printableHeight,
                                      PlanDrawContext.twipsPerPixelX, PlanDrawContext.twipsPerPixelY);
        return file;
    }
    // Bounding box of the dark pixels of page 1 of a one-text job, at 100 dpi.
    QRect printedText(const std::string& name, double x, double y, double angle, int16_t scaled, double factor,
                      float hAlign, float vAlign) {
        auto file = startJob(name);
        LIB_API::drawAngledTextGDI(nullptr, x, y, "KVR Levels", angle, scaled, factor, hAlign, vAlign);
        LIB_API::endPrinterDoc();
        return boundingBoxOf(pdfPage(file, 100), isDark);
    }
};

// A picture-like surface over an image, drawn at the screen's resolution.
class ImageSurface : public kvr::ui::DrawingSurface {
public:
    explicit ImageSurface(QSize size) : image_(size, QImage::Format_RGB32) {
        image_.fill(Qt::white);
        painter_ = std::make_unique<QPainter>(&image_);
        dc_ = std::make_unique<kvr::gdi::PainterDeviceContext>(&image_, painter_.get(), 256);
    }
    double Width() const override { return image_.width() * TwipsPerPixelX(); }
    double Height() const override { return image_.height() * TwipsPerPixelY(); }
    int ClientWidth() const override { return image_.width(); }
    int ClientHeight() const override { return image_.height(); }
    double TwipsPerPixelX() const override { return 15; }
    double TwipsPerPixelY() const override { return 15; }
    kvr::gdi::DeviceContext& hDC() override { return *dc_; }
    QImage finish() {
        painter_->end();
        return image_;
    }

private:
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<kvr::gdi::PainterDeviceContext> dc_;
};

}  // namespace

TEST_F(PrinterHelpers, PdfPrinterMetricsAndColour) {
    startJob("metrics.pdf");
    EXPECT_FLOAT_EQ(PlanDrawContext.twipsPerPixelX, 1.2f);  // 1200 pixels per inch
    EXPECT_FLOAT_EQ(PlanDrawContext.twipsPerPixelY, 1.2f);
    EXPECT_NEAR(PlanDrawContext.printableWidth, 210 * 56.6929, 8);  // A4 (595 by 842 points)
    EXPECT_NEAR(PlanDrawContext.printableHeight, 297 * 56.6929, 8);
    EXPECT_TRUE(PrinterIsColour);
    LIB_API::endPrinterDoc();

    Printer().setColorMode(kvr::ui::ColorMonochrome);
    startJob("grey.pdf");
    EXPECT_FALSE(PrinterIsColour);
    LIB_API::endPrinterDoc();
}

TEST_F(PrinterHelpers, PrinterObjectLinesAreOutlinesFromTheScaleOrigin) {
    auto file = startJob("box.pdf");
    // Coordinates count from the scale origin, wherever it lies.
    Printer().Scale(1000, 500, 1000 + Printer().ScaleWidth(), 500 + Printer().ScaleHeight());
    Printer().setDrawWidth(12);
    LIB_API::drawPrinterLine(1440, 1440, 4320, 2880, Red, -1);
    LIB_API::drawPrinterLine(1440, 4320, 4320, 4320, Blue, 0);
    LIB_API::endPrinterDoc();

    const QImage page = pdfPage(file, 100);  // 1 inch = 1440 twips = 100 pixels
    const QRect box = boundingBoxOf(page, isRed);
    EXPECT_NEAR(box.left(), 100, 2);
    EXPECT_NEAR(box.top(), 100, 2);
    EXPECT_NEAR(box.right(), 300, 2);
    EXPECT_NEAR(box.bottom(), 200, 2);
    EXPECT_EQ(page.pixel(200, 150), qRgb(255, 255, 255)) << "a box is an outline, not filled";
    const QRect line = boundingBoxOf(page, isBlue);
    EXPECT_NEAR(line.left(), 100, 2);
    EXPECT_NEAR(line.right(), 300, 2);
    EXPECT_NEAR(line.top(), 300, 2);
    EXPECT_LE(line.height(), 3);
}

TEST_F(PrinterHelpers, DeviceContextLinesUseTheSelectedPen) {
    auto file = startJob("gdi.pdf");
    LIB_API::useGdiPrinterLines = true;
    LIB_API::selectPrinterPen(33, static_cast<int32_t>(Blue), 1);  // 30 pixels at 1200 dpi
    LIB_API::drawPrinterLine(1440, 1440, 4320, 1440, Red, 0);
    LIB_API::drawPrinterLine(1440, 2880, 4320, 4320, Red, -1);
    LIB_API::endPrinterDoc();

    const QImage page = pdfPage(file, 100);
    EXPECT_TRUE(boundingBoxOf(page, isRed).isEmpty()) << "the colour argument is not used";
    const QRect all = boundingBoxOf(page, isBlue);
    EXPECT_NEAR(all.left(), 100, 3);
    EXPECT_NEAR(all.top(), 100, 3);
    EXPECT_NEAR(all.right(), 300, 3);
    EXPECT_NEAR(all.bottom(), 300, 3);
    EXPECT_TRUE(isBlue(page.pixel(100, 250)));  // left side of the box
    EXPECT_TRUE(isBlue(page.pixel(300, 250)));  // right side
    EXPECT_TRUE(isBlue(page.pixel(200, 300)));  // bottom side
    EXPECT_EQ(page.pixel(200, 250), qRgb(255, 255, 255));
}

TEST_F(PrinterHelpers, PensFromStyleCodesAndTheRememberedPen) {
    using namespace kvr::gdi;
    startJob("pens.pdf");
    struct Case {
        std::optional<int32_t> style, colour;
        int16_t width;
        bool geometric;
        int penStyle, penWidth;
        uint32_t penColour;
    } cases[] = {
        {6, 0x112233, 1, true, PS_SOLID, 3, 0x112233},  // above 4: width code − 3
        {2, 0x0000FF, 5, false, PS_DOT, 1, 0x0000FF},   // dotted pens are one pixel wide
        {0, 0x00FF00, 4, true, PS_SOLID, 4, 0x00FF00},
        {1, 0x445566, 1, false, PS_DASH, 1, 0x445566},
        {std::nullopt, 0x778899, 9, false, PS_SOLID, 1, 0x778899},  // style and width of the last pen
        {4, std::nullopt, 1, false, PS_DASHDOTDOT, 1, 0x778899},    // colour of the last pen
        {7, std::nullopt, 1, true, PS_SOLID, 4, 0x778899},
        {std::nullopt, 0x000001, 1, true, PS_SOLID, 4, 0x000001},   // remembered width 4 makes it geometric
    };
    HGDIOBJ selected = Printer().hDC().currentPen();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style.value_or(-1) << " " << c.width);
        auto result = LIB_API::selectPrinterPen(c.style, c.colour, c.width);
        ASSERT_TRUE(std::holds_alternative<HGDIOBJ>(result));
        EXPECT_EQ(std::get<HGDIOBJ>(result), selected) << "returns the pen selected before";
        const LogPen pen = Printer().hDC().penDescription();
        EXPECT_EQ(pen.geometric(), c.geometric);
        EXPECT_EQ(pen.penStyle(), c.penStyle);
        EXPECT_EQ(pen.width, c.penWidth);
        EXPECT_EQ(pen.colour, c.penColour);
        selected = Printer().hDC().currentPen();
    }
    auto unchanged = LIB_API::selectPrinterPen(std::nullopt, std::nullopt, 3);
    ASSERT_TRUE(std::holds_alternative<bool>(unchanged));
    EXPECT_TRUE(std::get<bool>(unchanged));
    EXPECT_EQ(Printer().hDC().currentPen(), selected);
    LIB_API::endPrinterDoc();
}

TEST_F(PrinterHelpers, AngledTextOnThePrinter) {
    Printer().setFontName("DejaVu Sans");
    Printer().setFontSize(24);
    // Across at 2 inches, 2 inches: the text's top-left corner is there.
    const QRect across = printedText("across.pdf", 2880, 2880, 0, 0, 1, 0, 0);
    EXPECT_NEAR(across.left(), 200, 3);
    EXPECT_NEAR(across.top(), 200, 6);
    EXPECT_GT(across.width(), 3 * across.height());

    // At 90 degrees it reads upwards from the same corner.
    const QRect up = printedText("up.pdf", 2880, 2880, 90, 0, 1, 0, 0);
    EXPECT_GT(up.height(), 3 * up.width());
    EXPECT_NEAR(up.bottom(), 200, 5);  // less the first letter's side bearing
    EXPECT_NEAR(up.height(), across.width(), 3);
    EXPECT_NEAR(up.left(), 200, 8);  // the cell lies to the right of the corner

    // Alignment −0.5 moves it left by half its unrotated width, rotated or not.
    const QRect centred = printedText("centred.pdf", 2880, 2880, 0, 0, 1, -0.5f, 0);
    EXPECT_NEAR(across.left() - centred.left(), across.width() / 2.0, 3);
    const QRect upShifted = printedText("upshift.pdf", 2880, 2880, 90, 0, 1, -0.5f, 0);
    EXPECT_NEAR(up.left() - upShifted.left(), across.width() / 2.0, 3);
    EXPECT_EQ(up.top(), upShifted.top());

    // Vertical factor 1 lifts it by its height.
    const QRect lifted = printedText("lifted.pdf", 2880, 2880, 0, 0, 1, 0, 1);
    EXPECT_NEAR(across.top() - lifted.top(), 24 / 72.0 * 100 * 1.16, 4);

    // Scaled: scale factor times the distance from the scale origin, y upwards.
    const QRect scaled = printedText("scaled.pdf", 1440, -1440, 0, -1, 2, 0, 0);
    EXPECT_NEAR(scaled.left(), 200, 3);
    EXPECT_NEAR(scaled.top(), across.top(), 1);
    const QRect top = printedText("top.pdf", 1440, 1e38, 0, -1, 1, 0, 0);
    EXPECT_LT(top.top(), 15);

    auto file = startJob("text.pdf");
    LIB_API::drawAngledTextGDI(nullptr, 2880, 2880, "KVR Levels", 0, 0, 1, 0, 0);
    LIB_API::endPrinterDoc();
    EXPECT_NE(pdfText(file).find("KVR Levels"), std::string::npos);
}

TEST_F(PrinterHelpers, AngledTextOnAPictureUsesItsScale) {
    ImageSurface picture(QSize(400, 300));
    picture.Scale(0, 100, 200, 0);  // world units, y upwards
    picture.setFontSize(12);
    LIB_API::drawAngledTextGDI(&picture, 50, 50, "E", 0, 0, 1, 0.5f, 0.5f);  // alignment unused here
    const QRect box = boundingBoxOf(picture.finish(), isDark);
    EXPECT_NEAR(box.left(), 100, 3);
    EXPECT_NEAR(box.top(), 150, 5);
    EXPECT_NEAR(box.height(), 12 * 20 / 15 * 0.73, 3);  // a capital of a 16-pixel font
}

TEST_F(PrinterHelpers, EndingTheJobKeepsPaperAndOrientation) {
    Printer().setPaperSize(kvr::ui::PaperA3);
    Printer().setOrientation(kvr::ui::OrientLandscape);
    auto first = startJob("first.pdf");
    LIB_API::drawPrinterLine(0, 0, 1440, 1440, Red, 0);
    LIB_API::endPrinterDoc();
    EXPECT_EQ(Printer().Orientation(), kvr::ui::OrientLandscape);
    EXPECT_EQ(Printer().PaperSize(), kvr::ui::PaperA3);

    auto second = startJob("second.pdf");
    LIB_API::drawPrinterLine(0, 0, 1440, 1440, Red, 0);
    LIB_API::endPrinterDoc();
    const QImage page = pdfPage(second, 20);
    EXPECT_NEAR(page.width(), 420 / 25.4 * 20, 2);  // A3 across
    EXPECT_NEAR(page.height(), 297 / 25.4 * 20, 2);
}

TEST_F(PrinterHelpers, DeviceContextArcsInTheSelectedPen) {
    using namespace kvr::gdi;
    struct Case {
        int xs, ys, xe, ye;     // start and end rays from the centre (50, 50)
        bool east, north, west;  // pixels on the ring
    } cases[] = {
        {90, 50, 90, 50, true, true, true},   // equal rays: the whole ellipse
        {90, 50, 50, 10, true, true, false},  // east to north, anticlockwise
        {50, 10, 90, 50, true, true, true},   // north round to east
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xs << "," << c.ys << " to " << c.xe << "," << c.ye);
        ImageSurface s(QSize(100, 100));
        s.hDC().SelectObject(ExtCreatePen(PS_SOLID, 1, 0x0000FF));
        s.hDC().Arc(20, 20, 80, 80, c.xs, c.ys, c.xe, c.ye);
        const QImage img = s.finish();
        auto red = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (img.pixel(x + dx, y + dy) == qRgb(255, 0, 0)) return true;
            return false;
        };
        EXPECT_EQ(red(80, 50), c.east);
        EXPECT_EQ(red(50, 20), c.north);
        EXPECT_EQ(red(20, 50), c.west);
        EXPECT_FALSE(red(50, 50));  // not filled
    }
}
