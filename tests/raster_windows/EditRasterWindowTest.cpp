// The Edit Raster Image window as its caller drives it: the raster test host
// places images, sets ImageIndex, shows the window and reads OK and
// ChangesMade; typed values move, size and turn the images on the host's
// surface, and Cancel puts them back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "KVRImage.h"
#include "ModalDriver.h"
#include "Raster.h"
#include "RasterHost.h"
#include "RasterPlacement.h"
#include "RtNumber.h"
#include "TestSupport.h"
#include "frmEditRaster.h"

namespace {

using raster::frmEditRaster;
using raster_test::RasterHost;
constexpr double E0 = 500000, N0 = 6000000;
constexpr double Pi = 3.14159265358979;

class EditRaster : public ::testing::Test {
protected:
    void SetUp() override {
        wide = raster_test::quadrantPicture((dir / "wide.png").string(), 400, 200);
        host.redraw();
    }
    // Leaves a box as focus moving elsewhere would.
    static void leave(QLineEdit* box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box, &out);
    }
    static void retype(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void show(frmEditRaster& w, int16_t index) {
        w.setImageIndex(index);
        w.Redrawn = [this] { host.update(); };
        w.show();
        QApplication::processEvents();
    }
    kvr::test::TempDir dir;
    std::string wide;
    RasterHost host{240, 180, E0, E0 + 240, N0, N0 + 180};
};

TEST_F(EditRaster, ListIsSortedAndItsItemsCarryTheirSlots) {
    ASSERT_EQ(host.place("zeta", wide, E0 + 60, N0 + 60, 40, 20, 0), 1);
    ASSERT_EQ(host.place("Same", wide, E0 + 120, N0 + 60, 40, 20, 0), 2);
    ASSERT_EQ(host.place("alpha", wide, E0 + 60, N0 + 120, 40, 20, 0), 3);
    ASSERT_EQ(host.place("Same", wide, E0 + 170, N0 + 130, 50, 25, 0.5), 4);
    host.redraw();
    const QImage plain = host.surface().image();
    frmEditRaster w;
    EXPECT_EQ(w.windowTitle(), "Edit Raster Image");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    ASSERT_EQ(w.cmbKVRImage->count(), 4);
    const std::vector<std::pair<QString, int>> want = {{"alpha", 3}, {"Same", 2}, {"Same", 4}, {"zeta", 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.cmbKVRImage->itemText(i), want[size_t(i)].first);
        EXPECT_EQ(w.cmbKVRImage->itemData(i).toInt(), want[size_t(i)].second);
    }
    EXPECT_FALSE(w.mnu_Reload->isEnabled());
    // The second image of a shared name is the one asked for.
    show(w, 4);
    EXPECT_EQ(w.selectedSlot(), 4);
    EXPECT_EQ(Raster::CurrentRasterImage, &host.image(4));
    EXPECT_EQ(w.txtDisplayWidth->text(), "50.000");
    EXPECT_EQ(w.txtDisplayHeight->text(), "25.000");
    EXPECT_EQ(w.txtRotation->text(), "28.648");
    EXPECT_EQ(w.txtInsertionPointE->text().toStdString(),
              kvr::rt::formatFixed(host.image(4).InsertionPointEasting(), 3));
    EXPECT_TRUE(w.mnu_MoveToBack->isEnabled());
    EXPECT_NEAR(w.heightWidthRatio(), 0.5, 1e-12);
    // Its handles are on the surface; selecting another image swaps them.
    EXPECT_NE(host.surface().image(), plain);
    w.cmbKVRImage->setCurrentIndex(0);
    EXPECT_EQ(Raster::CurrentRasterImage, &host.image(3));
    host.image(3).DrawHandles();
    EXPECT_EQ(host.surface().image(), plain);
    host.image(3).DrawHandles();
    // The Edit items hand their numbers on and move nothing.
    const QImage before = host.surface().image();
    int32_t number = 0;
    for (QAction* a : {w.mnu_Reload, w.mnu_ReselectOnScreen, w.mnu_RemoveRasterImage, w.mnu_HideRasterImage,
                       w.mnu_MoveToFront, w.mnu_MoveForward, w.mnu_MoveBack, w.mnu_MoveToBack}) {
        a->trigger();
        EXPECT_EQ(w.lastOperation(), ++number) << a->text().toStdString();
    }
    EXPECT_EQ(host.surface().image(), before);
    for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(Raster::RasterImages[size_t(slot)].get(), &host.image(slot));
    EXPECT_EQ(host.image(2).XPosition(), E0 + 120);
    EXPECT_FALSE(w.ChangesMade());
    w.hide();
}

TEST_F(EditRaster, NoImagesOrAnIndexBeyondTheTableSelectNothing) {
    for (int16_t index : {0, 1, 7}) {
        frmEditRaster w;
        show(w, index);
        EXPECT_EQ(w.cmbKVRImage->count(), 0);
        EXPECT_EQ(w.selectedSlot(), 0);
        EXPECT_EQ(w.txtDisplayWidth->text(), "");
        w.hide();
    }
    host.place("one", wide, E0 + 60, N0 + 60, 40, 20, 0);
    frmEditRaster w;
    show(w, 9);
    EXPECT_EQ(w.cmbKVRImage->count(), 1);
    EXPECT_EQ(w.selectedSlot(), 0);
    EXPECT_EQ(Raster::CurrentRasterImage, nullptr);
    w.hide();
}

TEST_F(EditRaster, TypingFallsBackToTheLastAcceptedText) {
    host.place("one", wide, E0 + 60, N0 + 60, 40, 20, 0);
    frmEditRaster w;
    show(w, 1);
    struct Case {
        const char* name;
        QLineEdit* box;
        QString typed;
        QString shown;
    } cases[] = {
        {"a letter after 12", w.txtDisplayWidth, "12a", "12"},
        {"a lone minus in an unlimited box", w.txtInsertionPointE, "-", "-"},
        {"a lone minus as a rotation", w.txtRotation, "-", "0.000"},
        {"360 degrees", w.txtRotation, "360", "360"},
        {"beyond 360 degrees", w.txtRotation, "360.5", "360."},
        {"blanks", w.txtDisplayHeight, "  ", "  "},
    };
    for (const Case& c : cases) {
        retype(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.name;
        // Typing alone changes no image.
        EXPECT_EQ(host.image(1).DisplayWidth(), 40) << c.name;
        w.txtRotation->setText("0.000");
    }
    EXPECT_TRUE(kvr::test::ui().shown().empty());
    EXPECT_TRUE(w.ChangesMade());
    w.hide();
}

TEST_F(EditRaster, WidthAndHeightKeepTheFilesProportion) {
    // Placed at 100 x 30 world units; the file is 400 x 200 pixels.
    host.place("one", wide, E0 + 100, N0 + 90, 100, 30, 0);
    host.redraw();
    frmEditRaster w;
    show(w, 1);
    raster::KVRImage& image = host.image(1);
    retype(w.txtDisplayWidth, "50");
    leave(w.txtDisplayWidth);
    EXPECT_DOUBLE_EQ(image.DisplayWidth(), 50);
    EXPECT_DOUBLE_EQ(image.DisplayHeight(), 25);
    EXPECT_EQ(w.txtDisplayHeight->text(), "25");
    EXPECT_EQ(w.txtInsertionPointE->text(), "500075");
    EXPECT_EQ(w.txtInsertionPointN->text(), "6000077.5");
    EXPECT_EQ(w.txtDisplayWidth->text(), "50");
    EXPECT_TRUE(w.ChangesMade());
    // The surface shows the image at its new size: its old right edge is bare.
    EXPECT_EQ(host.surface().image().pixel(host.pixelOf(E0 + 140, N0 + 80)), qRgb(255, 255, 255));
    EXPECT_EQ(host.surface().image().pixel(host.pixelOf(E0 + 85, N0 + 95)), qRgb(255, 0, 0));
    // Height 40 gives width 80.
    retype(w.txtDisplayHeight, "40");
    leave(w.txtDisplayHeight);
    EXPECT_DOUBLE_EQ(image.DisplayWidth(), 80);
    // Less than 0.001 away: nothing changes and nothing is drawn.
    const QImage before = host.surface().image();
    retype(w.txtDisplayHeight, "40.0009");
    leave(w.txtDisplayHeight);
    EXPECT_DOUBLE_EQ(image.DisplayHeight(), 40);
    EXPECT_EQ(host.surface().image(), before);
    // A size of 0 or below is refused by the image; a huge one is taken
    // and drawn without harm, and taken back.
    retype(w.txtDisplayHeight, "-5");
    leave(w.txtDisplayHeight);
    EXPECT_DOUBLE_EQ(image.DisplayHeight(), 40);
    EXPECT_DOUBLE_EQ(image.DisplayWidth(), 80);
    // (typed key by key, "1e" is refused, so "1e300" leaves 1300).
    retype(w.txtDisplayWidth, "1e300");
    EXPECT_EQ(w.txtDisplayWidth->text(), "1300");
    retype(w.txtDisplayWidth, "900000000000");
    leave(w.txtDisplayWidth);
    EXPECT_DOUBLE_EQ(image.DisplayWidth(), 9e11);
    retype(w.txtDisplayWidth, "80");
    leave(w.txtDisplayWidth);
    EXPECT_DOUBLE_EQ(image.DisplayHeight(), 40);
    // A rotation in degrees; the insertion point moves the bottom-left corner.
    retype(w.txtRotation, "90");
    leave(w.txtRotation);
    EXPECT_NEAR(image.Rotation(), Pi / 2, 1e-12);
    retype(w.txtInsertionPointE, "500010");
    leave(w.txtInsertionPointE);
    EXPECT_NEAR(image.InsertionPointEasting(), E0 + 10, 1e-6);
    EXPECT_NEAR(image.XPosition(), E0 + 10 - 20, 1e-6);
    w.hide();
}

TEST_F(EditRaster, AnUnmeasurableFileKeepsTheImagesOwnProportion) {
    const std::string gone = raster_test::quadrantPicture((dir / "gone.png").string(), 400, 200);
    host.place("gone", gone, E0 + 100, N0 + 90, 90, 30, 0);
    std::filesystem::remove(gone);
    frmEditRaster w;
    // The measuring reports the file; the answer leaves it.
    kvr::test::ui().queueAnswer(kvr::ui::vbCancel);
    show(w, 1);
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Error in Getting the Aspect Ratio of Raster Image");
    EXPECT_FALSE(w.mnu_Reload->isEnabled());
    EXPECT_NEAR(w.heightWidthRatio(), 1.0 / 3, 1e-12);
    retype(w.txtDisplayHeight, "20");
    leave(w.txtDisplayHeight);
    EXPECT_DOUBLE_EQ(host.image(1).DisplayWidth(), 60);
    retype(w.txtDisplayWidth, "30");
    leave(w.txtDisplayWidth);
    EXPECT_DOUBLE_EQ(host.image(1).DisplayHeight(), 10);
    w.hide();
}

TEST_F(EditRaster, CancelPutsEveryImageBackAndOkKeepsTheChanges) {
    host.place("one", wide, E0 + 100, N0 + 90, 100, 50, 0);
    host.place("two", wide, E0 + 60, N0 + 40, 40, 20, 1);
    host.redraw();
    const auto original = raster::snapshotPlacements();
    const QImage drawn = host.surface().image();
    {
        frmEditRaster w;
        show(w, 1);
        retype(w.txtDisplayWidth, "60");
        leave(w.txtDisplayWidth);
        w.cmbKVRImage->setCurrentIndex(w.cmbKVRImage->findData(2));
        retype(w.txtRotation, "10");
        leave(w.txtRotation);
        EXPECT_NE(host.image(1).DisplayWidth(), 100);
        w.hide();
        kvr::test::onModal<frmEditRaster>([](frmEditRaster* w) { QTest::keyClick(w, Qt::Key_Escape); });
        w.exec();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.OK());
        EXPECT_TRUE(w.ChangesMade());
        EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    }
    const auto back = raster::snapshotPlacements();
    ASSERT_EQ(back.size(), original.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].second.x, original[i].second.x);
        EXPECT_EQ(back[i].second.width, original[i].second.width);
        EXPECT_EQ(back[i].second.height, original[i].second.height);
        EXPECT_EQ(back[i].second.rotation, original[i].second.rotation);
    }
    // The last selected image stays current; redrawn by the owner, as
    // ChangesMade asks, the surface is as before.
    ASSERT_EQ(Raster::CurrentRasterImage, &host.image(2));
    host.redraw();
    EXPECT_EQ(host.surface().image(), drawn);
    // Enter accepts and keeps what was typed.
    frmEditRaster w;
    show(w, 2);
    retype(w.txtDisplayWidth, "30");
    leave(w.txtDisplayWidth);
    w.hide();
    kvr::test::onModal<frmEditRaster>([](frmEditRaster* w) { QTest::keyClick(w, Qt::Key_Return); });
    w.exec();
    EXPECT_TRUE(w.OK());
    EXPECT_TRUE(w.ChangesMade());
    EXPECT_DOUBLE_EQ(host.image(2).DisplayWidth(), 30);
    EXPECT_DOUBLE_EQ(host.image(2).DisplayHeight(), 15);
}

}  // namespace
