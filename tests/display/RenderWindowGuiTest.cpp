// Displays drawn through OpenGL: the picture of a small model from the start
// view, and a render window in a multiple-document area that the test works
// with real mouse and wheel events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>

#include "GlTestDevice.h"
#include "D3DX8.h"
#include "DisplayTestSupport.h"
#include "Direct3DSurface8.h"
#include "FunctionKeyLauncher.h"
#include "GlProbe.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "ModalDriver.h"
#include "KVRModel.h"
#include "ModelBuildArgs.h"
#include "OffscreenTarget.h"
#include "ProgramSettings.h"
#include "RenderWindow.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace kvr::test;

namespace {


// A render window on an offscreen surface.
class OffscreenDisplayWindow : public FakeDisplayWindow {
public:
    explicit OffscreenDisplayWindow(QSize size) : FakeDisplayWindow(size), target_(size) {}
    bool ensureContext(const QSurfaceFormat& wanted) override { return target_.ensureContext(wanted); }
    QOpenGLContext* glContext() const override { return target_.glContext(); }
    QSurface* glSurface() const override { return target_.glSurface(); }

private:
    OffscreenTarget target_;
};

// A 4 × 4 grid of 10 m squares at survey-size coordinates, level 50, red;
// its north-east square (the two triangles of cell (3, 3)) green.
ModelBuildArgs surveyGrid() {
    const int n = 4;
    const double e0 = 500000, n0 = 6000000, step = 10;
    ModelBuildArgs a;
    auto& m = a.model;
    m.NumPts = (n + 1) * (n + 1);
    m.X.redim(kvr::pageOf(m.NumPts));
    m.Y.redim(kvr::pageOf(m.NumPts));
    m.Z.redim(kvr::pageOf(m.NumPts));
    m.Labels.redim(kvr::pageOf(m.NumPts));
    const auto id = [&](int i, int j) { return int32_t(j * (n + 1) + i + 1); };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m.X[id(i, j)] = e0 + i * step;
            m.Y[id(i, j)] = n0 + j * step;
            m.Z[id(i, j)] = 50;
            m.Labels[id(i, j)] = "P" + std::to_string(id(i, j));
        }
    m.NumTri = 2 * n * n;
    m.EdTri.redim(kvr::pageOf(m.NumTri));
    m.EdAdj.redim(kvr::pageOf(m.NumTri));
    m.EdCon.redim(kvr::pageOf(m.NumTri));
    m.EdLayers.redim(kvr::pageOf(m.NumTri));
    int32_t t = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int16_t surface = (i == n - 1 && j == n - 1) ? 2 : 1;
            const int32_t tris[2][3] = {{id(i, j), id(i + 1, j), id(i, j + 1)},
                                        {id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}};
            for (const auto& tri : tris) {
                ++t;
                for (int k = 0; k < 3; ++k) m.EdTri(t, k + 1) = tri[k];
                m.EdCon[t] = 1;
                m.EdLayers[t] = surface;
            }
        }
    for (size_t s = 0; s < 256; ++s) {
        a.LayerFillColours[s] = s == 2 ? 0x00FF00 : 0x0000FF;
        a.LayerCutColours[s] = a.LayerFillColours[s];
        a.UseLayer[s] = -1;
    }
    return a;
}

// Builds the grid into a display at the display's origin and adds it.
std::shared_ptr<KVRModel> addSurveyGrid(DXDisplay& d) {
    auto model = addToDisplay(d, surveyGrid());
    model->setModelname("grid.gpf");
    return model;
}

struct GlDisplay : ::testing::Test {
    TempDir support;
    GlDisplay() { kvr::ProgramFolder = support.str() + "/"; }
};

// The model's colours, as lit: a face turned from the light shows darker.
bool isRed(uint32_t c) { return ((c >> 16) & 0xFF) > 120 && ((c >> 8) & 0xFF) < 60 && (c & 0xFF) < 60; }
bool isGreen(uint32_t c) { return ((c >> 8) & 0xFF) > 120 && ((c >> 16) & 0xFF) < 60 && (c & 0xFF) < 60; }

}  // namespace

TEST_F(GlDisplay, TheStartViewShowsTheModelFromAboveWithEastRightAndNorthUp) {
    REQUIRE_GL();
    std::vector<std::unique_ptr<OffscreenDisplayWindow>> windows;
    DirectXMod::setWindowFactory([&]() -> DisplayWindow* {
        windows.push_back(std::make_unique<OffscreenDisplayWindow>(QSize(160, 120)));
        return windows.back().get();
    });
    ASSERT_TRUE(DirectXMod::createDisplay());
    DXDisplay& d = *DirectXMod::display(1);
    addSurveyGrid(d);

    auto surface = d.MyD3DDevice()->CreateImageSurface(160, 120, D3DFMT_A8R8G8B8);
    d.MyD3DDevice()->GetFrontBuffer(*surface);
    const auto at = [&](int x, int y) { return surface->pixel(uint32_t(x), uint32_t(y)); };
    // The 40 m square seen from the diagonal's distance (56.6 m) fills the
    // middle; the white background shows at the sides.
    EXPECT_EQ(at(2, 60) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(at(157, 60) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(isRed(at(80, 60))) << std::hex << at(80, 60);
    EXPECT_TRUE(isRed(at(65, 75))) << std::hex << at(65, 75);  // south-west of the centre
    // At 2.56 pixels a metre the north-east square, 10 to 20 m east and north
    // of the centre, lies up and to the right; the other corners are red.
    EXPECT_TRUE(isGreen(at(118, 22))) << std::hex << at(118, 22);
    EXPECT_TRUE(isRed(at(42, 22))) << std::hex << at(42, 22);    // north-west
    EXPECT_TRUE(isRed(at(118, 98))) << std::hex << at(118, 98);  // south-east
    EXPECT_TRUE(isRed(at(42, 98))) << std::hex << at(42, 98);    // south-west
    DirectXMod::deleteDisplay(1);  // before its window and context go
}

TEST_F(GlDisplay, ARenderWindowOrbitsPansAndZoomsWithTheMouse) {
    REQUIRE_GL();
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, kvr::test::WindowSafetyNetMs));
    DirectXMod::setWindowFactory(RenderWindow::factoryFor(area));
    ASSERT_TRUE(DirectXMod::createDisplay());
    auto* w = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->subWindow()->windowTitle(), "1");
    DXDisplay& d = *DirectXMod::display(1);
    addSurveyGrid(d);
    QApplication::processEvents();
    const QSize client = w->clientSize();
    const QPoint middle(client.width() / 2, client.height() / 2);

    // Orbit: a left drag 40 pixels to the right turns by 40 / √(40² + 50²).
    InteractionMode orbit{1, 2};
    DirectXMod::setInteractionMode(orbit);
    QTest::mousePress(w, Qt::LeftButton, {}, middle);
    QTest::mouseMove(w, middle + QPoint(40, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, middle + QPoint(40, 0));
    const float angle = 40.0f / std::sqrt(40.0f * 40.0f + 50.0f * 50.0f);
    EXPECT_TRUE(near(D3DXVec3TransformCoord(D3DVECTOR{1, 0, 0}, d.camera().rotationMatrix),
                     D3DVECTOR{std::cos(angle), 0, std::sin(angle)}, 1e-3f));

    // Pan: a left drag moves the models with the pointer.
    InteractionMode pan{1, 3};
    DirectXMod::setInteractionMode(pan);
    const float x0 = d.XPosition(), y0 = d.YPosition();
    const double eye = std::sqrt(double(x0) * x0 + double(y0) * y0 + double(d.camera().modelEye.z) * d.camera().modelEye.z);
    const double k = client.height() / (2 * std::tan(double(d.camera().fieldOfView) / 2) * eye);
    QTest::mousePress(w, Qt::LeftButton, {}, middle);
    QTest::mouseMove(w, middle + QPoint(60, -40));
    QTest::mouseRelease(w, Qt::LeftButton, {}, middle + QPoint(60, -40));
    EXPECT_NEAR(d.XPosition(), x0 - 60 / k, 1e-3);
    EXPECT_NEAR(d.YPosition(), y0 + 40 / k, 1e-3);

    // Wheel: one notch towards the screen brings the models 10 × the move speed nearer.
    const float z0 = d.ZPosition();
    QWheelEvent wheel(QPointF(middle), QPointF(w->mapToGlobal(middle)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
    EXPECT_NEAR(d.ZPosition(), z0 + 10 * DirectXMod::mainWindow().moveSpeed(), 1e-5);

    // The window shows the frames its display presents.
    QApplication::processEvents();
    const QImage shown = w->grabFramebuffer();
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(isRed(shown.pixel(middle) | 0xFF000000u) || isGreen(shown.pixel(middle) | 0xFF000000u))
        << std::hex << shown.pixel(middle);

    // Activating a window makes its display current; closing one moves the other down.
    ASSERT_TRUE(DirectXMod::createDisplay());
    auto* second = dynamic_cast<RenderWindow*>(DirectXMod::window(2));
    area->setActiveSubWindow(second->subWindow());
    area->setActiveSubWindow(w->subWindow());
    EXPECT_EQ(DirectXMod::CurrentDisplay, 1);
    w->subWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(DirectXMod::DisplayCount, 1);
    EXPECT_EQ(second->Index(), 1);
    EXPECT_EQ(second->subWindow()->windowTitle(), "1");
    area->setActiveSubWindow(nullptr);
    area->setActiveSubWindow(second->subWindow());
    EXPECT_EQ(DirectXMod::CurrentDisplay, 1);
    second->subWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(DirectXMod::DisplayCount, 0);
}

TEST_F(GlDisplay, ARenderWindowOfItsOwnStartsTheSuitesProgramsFromItsFunctionKeys) {
    REQUIRE_GL();
    std::vector<std::string> started;
    kvr::launcher::setProgramStarter([&](const kvr::launcher::ProgramStart& s) {
        started.push_back(std::filesystem::path(s.program).filename().string());
        return true;
    });
    for (const char* name : {"calc", "weaver"}) {
        std::filesystem::create_directories(support / "bin");
        writeBytes(support / "bin" / name, "#!/bin/sh\n");
        std::filesystem::permissions(support / "bin" / name, std::filesystem::perms::owner_all);
    }
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (support / "bin").c_str(), 1);

    // Its frame is a plain window that has no function keys of its own.
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    DirectXMod::setWindowFactory(RenderWindow::factoryFor(area));
    ASSERT_TRUE(DirectXMod::createDisplay());
    auto* w = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_TRUE(w);
    QTest::keyClick(w, Qt::Key_F8, Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_F12, Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_F12);
    EXPECT_EQ(started, (std::vector<std::string>{"calc", "weaver"}));
    setenv("PATH", oldPath.c_str(), 1);
    w->subWindow()->close();
    QApplication::processEvents();
}

TEST_F(GlDisplay, TheSnapshotSavesTheViewsOwnPictureWhateverCoversItAndReportsAFailedWrite) {
    REQUIRE_GL();
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, kvr::test::WindowSafetyNetMs));
    DirectXMod::setWindowFactory(RenderWindow::factoryFor(area));
    ASSERT_TRUE(DirectXMod::createDisplay());
    auto* w = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_TRUE(w);
    addSurveyGrid(*DirectXMod::display(1));
    // A blue window lies over the whole view.
    auto* cover = new QWidget;
    cover->setAutoFillBackground(true);
    QPalette blue = cover->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    cover->setPalette(blue);
    QMdiSubWindow* coverSub = area->addSubWindow(cover);
    coverSub->setGeometry(w->subWindow()->geometry().adjusted(-20, -20, 20, 20));
    coverSub->show();
    coverSub->raise();
    QApplication::processEvents();
    const QImage shown = w->grabFramebuffer();

    TempDir job;
    kvr::JobFolder = job.str();
    // The user types a name into the save dialog, which opens in the job folder.
    const auto answerDialog = [&](const std::string& name) {
        kvr::test::onModal<QFileDialog>([name, &job](QFileDialog* d) {
            EXPECT_EQ(d->directory().absolutePath().toStdString(), job.str());
            auto* box = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(box, nullptr);
            box->setText(QString::fromStdString(name));
            QTest::keyClick(box, Qt::Key_Return);
        });
    };
    answerDialog("view.bmp");
    w->saveViewAsBitmap();
    const std::filesystem::path file = job / "view.bmp";
    const QImage saved(QString::fromStdString(file.string()), "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), w->clientSize());
    // The picture is the view's own, the right way up, with no trace of the cover.
    for (int y = 0; y < saved.height(); y += 37)
        for (int x = 0; x < saved.width(); x += 41) {
            ASSERT_EQ(saved.pixel(x, y) & 0xFFFFFF, shown.pixel(x, y) & 0xFFFFFF) << x << ", " << y;
            ASSERT_NE(saved.pixel(x, y) & 0xFFFFFF, 0x0000FFu) << x << ", " << y;
        }
    EXPECT_TRUE(ui().shown().empty());

    // The same name again: No keeps the file, Yes replaces it.
    writeBytes(file, "old");
    ui().queueAnswer(kvr::ui::vbNo);
    answerDialog("view.bmp");
    w->saveViewAsBitmap();
    EXPECT_EQ(readBytes(file), "old");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "File Save");
    EXPECT_EQ(ui().shown()[0].text, file.string() + " already exists, are you sure you want to overwrite?");
    ui().queueAnswer(kvr::ui::vbYes);
    answerDialog("view.bmp");
    w->saveViewAsBitmap();
    EXPECT_EQ(QImage(QString::fromStdString(file.string()), "BMP").size(), w->clientSize());

    // A folder where no file can be written: the user is told.
    ui().queueAnswer(kvr::ui::vbCancel);
    answerDialog("/proc/view.bmp");
    w->saveViewAsBitmap();
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_NE(ui().shown()[2].title.find("Save View"), std::string::npos);
    EXPECT_EQ(ui().shown()[2].title, "Save View: File Error in /proc/view.bmp");
    EXPECT_FALSE(std::filesystem::exists("/proc/view.bmp"));

    w->subWindow()->close();
    QApplication::processEvents();
}
