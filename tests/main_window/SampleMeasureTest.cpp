// The sample job's model opened in the main window and measured with two
// real mouse clicks in its render window: the Information window shows the
// distance between the two surveyed points clicked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "D3DXMath.h"
#include "DXDisplay.h"
#include "Direct3DDevice8.h"
#include "DirectXMod.h"
#include "GlProbe.h"
#include "InfoDlg.h"
#include "KVRModel.h"
#include "RegistryStore.h"
#include "RenderEngineMain.h"
#include "RequireGl.h"
#include "RenderWindow.h"
#include "RtFormat.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace {

namespace fs = std::filesystem;

// A point of the model far enough from every other (in plan) that a click
// near it can only mean it, and a position a little inside a triangle next to
// it (a click on the point itself would fall on the triangles' edges).
struct Target {
    int32_t point = 0;
    SurveyVector at;  // where to click, on the ground
};

Target isolatedPoint(const KVRModel& m, bool west) {
    const double middle = (m.centre().x);
    for (int32_t i = 1; i <= m.pointCount(); ++i) {
        const double x = m.pointX()[i], y = m.pointY()[i];
        if ((x < middle) != west || m.pointZ()[i] == -999) continue;
        bool alone = true;
        for (int32_t j = 1; j <= m.pointCount() && alone; ++j)
            alone = j == i || std::hypot(m.pointX()[j] - x, m.pointY()[j] - y) > 2.5;
        if (!alone) continue;
        for (int32_t t = 1; t <= m.triangleCount(); ++t) {
            const auto& v = m.triangleVertices();
            if (v(t, 1) != i && v(t, 2) != i && v(t, 3) != i) continue;
            double cx = 0, cy = 0;
            for (int k = 1; k <= 3; ++k) {
                cx += m.pointX()[v(t, k)] / 3;
                cy += m.pointY()[v(t, k)] / 3;
            }
            const double d = std::hypot(cx - x, cy - y), f = std::min(1.0, 0.5 / d);
            const double ax = x + (cx - x) * f, ay = y + (cy - y) * f;
            const double level = m.ModelHeight(ax, ay);
            if (level == -999) continue;
            return {i, {ax, ay, level}};
        }
    }
    return {};
}

// The window pixel at which the display draws a survey point.
QPoint pixelOf(DXDisplay& d, const SurveyVector& p) {
    const Direct3DDevice8& dev = *d.MyD3DDevice();
    const CameraState& c = d.camera();
    const D3DMATRIX world = D3DXMatrixMultiply(
        D3DXMatrixMultiply(D3DXMatrixMultiply(D3DXMatrixScaling(1, 1, d.ModelVertScale), c.rotationMatrix), c.panMatrix),
        dev.GetTransform(D3DTS_WORLD));
    const D3DVECTOR s = D3DXVec3Project(d.toRelative(p), dev.GetViewport(), dev.GetTransform(D3DTS_PROJECTION),
                                        dev.GetTransform(D3DTS_VIEW), world);
    return QPoint(int(std::lround(s.x)), int(std::lround(s.y)));
}

}  // namespace

TEST(SampleMeasure, TwoClicksOnTheSampleModelShowTheDistanceBetweenItsPoints) {
    REQUIRE_GL();
    // The sample job and its support folder copied, the support folder named in the registry.
    kvr::test::TempDir tmp;
    const fs::path samples = kvr::test::fixture("x").parent_path().parent_path().parent_path() / "samples";
    fs::copy(samples, tmp.path(), fs::copy_options::recursive);
    const std::string support = (tmp.path() / "support").string();
    kvr::test::setSupportFolder(support);

    auto w = std::make_unique<RenderEngineMain>();
    w->Form_Load();
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), kvr::test::WindowSafetyNetMs));
    const std::string opened = w->file_Open(0, (tmp.path() / "job" / "Coord" / "site.gpf").string());
    for (const auto& m : kvr::test::ui().shown()) ADD_FAILURE() << m.title << ": " << m.text;
    ASSERT_FALSE(opened.empty());
    QApplication::processEvents();
    DXDisplay* d = DirectXMod::currentDisplay();
    ASSERT_TRUE(d);
    const auto model = d->ModelDetails(1);
    ASSERT_TRUE(model && model->triangleCount() > 0);
    auto* view = dynamic_cast<RenderWindow*>(DirectXMod::window(1));
    ASSERT_TRUE(view);
    d->RenderDisplay();

    const Target a = isolatedPoint(*model, true), b = isolatedPoint(*model, false);
    ASSERT_GT(a.point, 0);
    ASSERT_GT(b.point, 0);
    w->MNU_Calc[1]->trigger();
    ASSERT_EQ(DirectXMod::CurrentMode, (InteractionMode{2, 3}));
    ASSERT_EQ(DirectXMod::CurrentModel, 1);

    QTest::mouseClick(view, Qt::LeftButton, {}, pixelOf(*d, a.at));
    ASSERT_EQ(d->GotMeasurePt1, -1);
    EXPECT_EQ(d->measureLabel1, model->pointLabels()[a.point]);

    // The second click shows the window modally: read it and close it.
    std::map<std::string, std::string> shown;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* info = qobject_cast<InfoDlg*>(QApplication::activeModalWidget());
        if (!info) return;
        shown = {{"label1", info->Label2[0]->text().toStdString()}, {"label2", info->Label2[1]->text().toStdString()},
                 {"east2", info->East[1]->text().toStdString()},     {"north2", info->North[1]->text().toStdString()},
                 {"hz", info->HzDist->text().toStdString()},         {"slope", info->SlopeDist->text().toStdString()}};
        reader.stop();
        info->OKButton->click();
    });
    reader.start();
    QTest::mouseClick(view, Qt::LeftButton, {}, pixelOf(*d, b.at));
    reader.stop();
    ASSERT_FALSE(shown.empty()) << "the Information window was not shown";
    EXPECT_EQ(d->GotMeasurePt1, 0);

    const double ax = model->pointX()[a.point], ay = model->pointY()[a.point], az = model->pointZ()[a.point];
    const double bx = model->pointX()[b.point], by = model->pointY()[b.point], bz = model->pointZ()[b.point];
    EXPECT_EQ(shown["label1"], model->pointLabels()[a.point]);
    EXPECT_EQ(shown["label2"], model->pointLabels()[b.point]);
    EXPECT_EQ(shown["east2"], kvr::rt::Format(bx, "0.000"));
    EXPECT_EQ(shown["north2"], kvr::rt::Format(by, "0.000"));
    EXPECT_EQ(shown["hz"], kvr::rt::Format(std::hypot(bx - ax, by - ay), "0.000"));
    EXPECT_EQ(shown["slope"], kvr::rt::Format(std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay) +
                                                        (bz - az) * (bz - az)),
                                              "0.000"));
    w->close();
    w.reset();
}
