// Printing placed raster pictures on a PDF page the test host began, read
// back with pdftoppm: every page pixel against the picture mapped back
// through the plan's turn and scale, the printed window's edge, what was
// printed before, the status texts and the program folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <cmath>

#include "KVRImage.h"
#include "PlanTestSupport.h"
#include "ProgramSettings.h"
#include "Progometer.h"
#include "Raster.h"
#include "RasterHost.h"
#include "TestSupport.h"
#include "geomcalc.h"

namespace {

using raster_test::RasterHost;
constexpr double E0 = 500000, N0 = 6000000;
constexpr int Dpi = 144;
// Twips per world unit: 1.8 points a metre, so the 200 x 150 window is 360 x 270 points.
constexpr double PlanScale = 36;

class RecordingStatus final : public kvr::ui::StatusLine {
public:
    void setSimpleText(const std::string& text) override {
        texts.push_back(text);
        StatusLine::setSimpleText(text);
    }
    std::vector<std::string> texts;
};

QColor quadrantAt(double u, double v) {
    if (v > 0) return u < 0 ? QColor(255, 0, 0) : QColor(0, 255, 0);
    return u < 0 ? QColor(0, 0, 255) : QColor(255, 255, 255);
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 70 && std::abs(a.green() - b.green()) < 70 &&
           std::abs(a.blue() - b.blue()) < 70;
}

class RasterPrint : public ::testing::Test {
protected:
    void SetUp() override {
        picture = raster_test::quadrantPicture((pictures / "q.png").string(), 80, 40);
        PlanDrawContext.planScale = PlanScale;
        PlanDrawContext.planOriginX = E0;
        PlanDrawContext.planOriginY = N0 + 150;
        kvr::ProgramFolder = programFolder.str() + "/";
    }
    // Prints the image of the host, with a blue band printed first across the
    // whole window (plan content); the page and its printable origin in pixels.
    QImage print(int index, double screenRotation, double aboutX = E0 + 100, double aboutY = N0 + 75) {
        const auto printed = kvr::plan::test::printToPdf(
            [&] {
                auto& printer = kvr::ui::Printer();
                const QRectF paint = printer.qprinter().pageLayout().paintRect(QPageLayout::Point);
                origin = paint.topLeft() * (Dpi / 72.0);
                // The band: Northings 60 to 70 across the window, in page pixels.
                QPainter& page = printer.painter();
                const double tx = PlanDrawContext.twipsPerPixelX, ty = PlanDrawContext.twipsPerPixelY;
                page.fillRect(QRectF(0, (150 - 70) * PlanScale / ty, 200 * PlanScale / tx, 10 * PlanScale / ty),
                              QColor(0, 0, 255));
                int16_t saveIndex = 3;
                raster::RasterPictureBox* hidden = nullptr;
                host.image(index).PrintMe(screenRotation, aboutX, aboutY, E0, N0, E0 + 200, N0 + 150, saveIndex,
                                          hidden);
            },
            Dpi);
        return printed.page;
    }
    // The world point (in the unturned plan) under a page pixel.
    QPointF worldAt(const QImage&, int px, int py, double screenRotation, double aboutX, double aboutY) const {
        const double ptX = (px + 0.5 - origin.x()) * 72.0 / Dpi, ptY = (py + 0.5 - origin.y()) * 72.0 / Dpi;
        const double x = E0 + ptX * 20 / PlanScale, y = N0 + 150 - ptY * 20 / PlanScale;
        double wx = 0, wy = 0;
        geomcalc::ROTATEXYCLOCKWISEAROUNDAB(x, y, -screenRotation, aboutX, aboutY, wx, wy);
        return {wx, wy};
    }
    // Checks every page pixel away from edges: the picture where it lies
    // within the window, the band where it lies outside the picture, paper elsewhere.
    void checkPage(const QImage& page, double cx, double cy, double rotation, double screenRotation, double aboutX,
                   double aboutY, bool clipped, bool printed = true) {
        ASSERT_FALSE(page.isNull());
        int pictured = 0, wrong = 0;
        const double m = 2.5;
        for (int py = 0; py < page.height(); ++py)
            for (int px = 0; px < page.width(); ++px) {
                const QPointF w = worldAt(page, px, py, screenRotation, aboutX, aboutY);
                // The window edges on the page (unturned page axes).
                const double ptX = (px + 0.5 - origin.x()) * 72.0 / Dpi, ptY = (py + 0.5 - origin.y()) * 72.0 / Dpi;
                // Units from the window's top-left corner.
                const double winX = ptX * 20 / PlanScale, winY = ptY * 20 / PlanScale;
                const bool inWindow = winX > m && winX < 200 - m && winY > m && winY < 150 - m;
                const bool outWindow = winX < -m || winX > 200 + m || winY < -m || winY > 150 + m;
                const bool inBand = winX > m && winX < 200 - m && winY > 80 + m && winY < 90 - m;
                const bool outBand = !(winX > -m && winX < 200 + m && winY > 80 - m && winY < 90 + m);
                const double dx = w.x() - cx, dy = w.y() - cy;
                const double u = dx * std::cos(rotation) + dy * std::sin(rotation);
                const double v = -dx * std::sin(rotation) + dy * std::cos(rotation);
                const bool inPicture =
                    printed && std::abs(u) < 40 - m && std::abs(v) < 20 - m && std::abs(u) > m && std::abs(v) > m;
                const bool outPicture = !printed || std::abs(u) > 40 + m || std::abs(v) > 20 + m;
                QColor expected;
                if (inPicture && (inWindow || !clipped)) {
                    expected = quadrantAt(u, v);
                    ++pictured;
                } else if (outPicture && inBand) {
                    expected = QColor(0, 0, 255);
                } else if ((outPicture || (clipped && outWindow)) && outBand) {
                    expected = QColor(255, 255, 255);
                } else {
                    continue;
                }
                wrong += !near(page.pixelColor(px, py), expected);
            }
        EXPECT_EQ(wrong, 0);
        lastPictured = pictured;
    }

    kvr::test::TempDir pictures, programFolder;
    std::string picture;
    QPointF origin;
    int lastPictured = 0;
    RasterHost host{200, 150, E0, E0 + 200, N0, N0 + 150};
};

TEST_F(RasterPrint, APictureInsideTheWindowPrintsInOneStretchAtItsPlace) {
    struct Case {
        const char* what;
        double rotation, screenRotation;
    } cases[] = {{"unturned", 0, 0}, {"turned with the plan", 0.5, 0.3}, {"at 45 degrees", 0.785398163397448, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int index = host.place("Q", picture, E0 + 100, N0 + 75, 80, 40, c.rotation);
        ASSERT_GT(index, 0);
        const QImage page = print(index, c.screenRotation);
        checkPage(page, E0 + 100, N0 + 75, c.rotation, c.screenRotation, E0 + 100, N0 + 75, false);
        EXPECT_GT(lastPictured, 20000);
        // The picture's own rotation is back in the working box.
        EXPECT_NEAR(std::remainder(Raster::LastRasterRotation - c.rotation, 6.28318530717958), 0, 1e-3);
        host.removeImage(index);
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(RasterPrint, APictureCrossingTheWindowIsClippedAndOneOutsideIsSkipped) {
    const int crossing = host.place("Crossing", picture, E0 + 185, N0 + 140, 80, 40, 0.2);
    const QImage page = print(crossing, 0);
    checkPage(page, E0 + 185, N0 + 140, 0.2, 0, E0 + 100, N0 + 75, true);
    EXPECT_GT(lastPictured, 3000);
    const int outside = host.place("Outside", picture, E0 + 260, N0 + 75, 80, 40, 0);
    const QImage blank = print(outside, 0);
    checkPage(blank, E0 + 260, N0 + 75, 0, 0, E0 + 100, N0 + 75, true);
    EXPECT_EQ(lastPictured, 0);  // no pixel of the picture lies on the page
}

TEST_F(RasterPrint, PrintingShowsItsStatusWritesNoFileAndSkipsWhatCannotPrint) {
    RecordingStatus status;
    status.setSimpleText("Ready");
    Raster::HostStatusLine = [&] { return &status; };
    const int index = host.place("Q", picture, E0 + 100, N0 + 75, 80, 40, 0.4);
    print(index, 0.1);
    EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), "Preparing Raster Image For Printer"),
              status.texts.end());
    EXPECT_NE(std::find(status.texts.begin(), status.texts.end(), "Rotating Raster Image"), status.texts.end());
    EXPECT_EQ(status.SimpleText(), "Ready");
    EXPECT_TRUE(std::filesystem::is_empty(programFolder.path()));
    EXPECT_TRUE(QDir(QCoreApplication::applicationDirPath()).entryList({"TestPic*"}).isEmpty());
    // Invisible: nothing printed; a picture file gone: its message, nothing printed.
    host.image(index).setVisible(false);
    const QImage invisible = print(index, 0);
    checkPage(invisible, E0 + 100, N0 + 75, 0.4, 0, E0 + 100, N0 + 75, false, false);
    host.image(index).setVisible(true);
    std::filesystem::remove(picture);
    const QImage gone = print(index, 0);
    checkPage(gone, E0 + 100, N0 + 75, 0.4, 0, E0 + 100, N0 + 75, false, false);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_NE(kvr::test::ui().shown()[0].text.find(picture), std::string::npos);
}

}  // namespace
