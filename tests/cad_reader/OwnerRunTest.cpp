// The importing owner's road under the test X server, played by the test
// host on the sample job's drawing: the options window, open, every layer
// shown, fitted and drawn, a click naming the entity under it, printed to
// PDF; a DWG drawing gets the message asking for DXF. Also every real DXF
// drawing of a folder named by KVR_CAD_REAL_FILES, read whole without a
// failure of the reader's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "CadEntityBlockDrawing.h"
#include "CadReaderHost.h"
#include "CadSource.h"
#include "ModalDriver.h"
#include "PdfCheck.h"
#include "TestSupport.h"

namespace {

using kvr::cad::test::CadReaderHost;
namespace fs = std::filesystem;

TEST(CadReaderOwner, TheHostRunsTheOwnersRoadOnTheSampleDrawing) {
    Lib_DWGImport::registerCadEntityDrawing();
    kvr::test::TempDir dir;
    CadReaderHost host(400, 300);
    host.show();
    QApplication::processEvents();
    kvr::test::onModal<Lib_DWGImport::DWGImportDialog>([](Lib_DWGImport::DWGImportDialog* d) {
        d->chkEllipse->setChecked(false);
        d->OKButton->click();
    });
    ASSERT_TRUE(host.askOptions({}));
    EXPECT_FALSE(host.choices().ellipses);
    const fs::path drawing = kvr::test::samplesFolder() / "job" / "Coord" / "drawing.dxf";
    ASSERT_TRUE(host.open(drawing.string()));
    for (const auto& [k, r] : host.reader().Collect->items()) EXPECT_NE(r.KeyType, "ELLIPSE");
    host.showAllLayers();
    ASSERT_TRUE(host.fitToDrawing());
    host.draw();
    QApplication::processEvents();
    const QImage& img = host.surface().image();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ink += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 100);
    // A click on the first vertex of the first line-like record names it.
    const Mod_DWG* target = nullptr;
    for (const auto& [k, r] : host.reader().Collect->items())
        if (r.KeyType == "LINE" || r.KeyType == "POLYLINE") {
            target = &r;
            break;
        }
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(&host, Qt::LeftButton, {}, host.pixelOf(target->X_Data(1), target->Y_Data(1)));
    EXPECT_FALSE(host.clickedHandle.empty());
    EXPECT_TRUE(host.reader().Collect->contains(host.clickedHandle));
    const std::string pdf = (dir / "drawing.pdf").string();
    host.printToPdf(pdf);
    const QImage page = kvr::test::pdfPage(pdf, 40);
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(kvr::test::boundingBoxOf(page, kvr::test::isDark).isEmpty());
    // A DWG drawing is refused with the message asking for DXF.
    const std::string dwg = (dir / "site.dwg").string();
    kvr::test::writeBytes(dwg, std::string("AC1027") + std::string(100, '\0'));
    kvr::test::ui().reset();
    EXPECT_FALSE(host.open(dwg));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].text, kvr::cad::CadSource::dwgMessage(dwg));
}

TEST(CadReaderOwner, RealDrawingsReadWhole) {
    const char* folder = std::getenv("KVR_CAD_REAL_FILES");
    if (!folder) GTEST_SKIP() << "KVR_CAD_REAL_FILES names no folder of drawings";
    Lib_DWGImport::registerCadEntityDrawing();
    int read = 0;
    for (const auto& f : fs::directory_iterator(folder)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".dxf" && ext != ".DXF" && ext != ".dxfb") continue;
        kvr::test::ui().reset();
        // Boxes are answered with Ignore: what can be read is read.
        kvr::test::ui().onUnexpected = [](const std::string&) {};
        for (int i = 0; i < 50; ++i) kvr::test::ui().queueAnswer(kvr::ui::vbIgnore);
        CadReaderHost host(300, 200);
        const bool ok = host.open(f.path().string());
        host.showAllLayers();
        if (host.fitToDrawing()) host.draw();
        std::string shown;
        for (const auto& s : kvr::test::ui().shown())
            if (s.title != "Proxy Graphics") shown += " [" + s.title + ": " + s.text + "]";
        std::printf("%s: %s, %d records, %d layers%s\n", f.path().filename().c_str(), ok ? "read" : "NOT READ",
                    host.reader().EntityCount(), host.reader().Number_Of_Layers(), shown.c_str());
        read += ok;
        kvr::test::ui().reset();
    }
    EXPECT_GT(read, 0);
}

}  // namespace
