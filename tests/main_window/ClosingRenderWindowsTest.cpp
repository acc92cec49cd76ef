// Render windows closed in any order, whatever the mouse, the keys or the
// interaction mode are doing in them: the others keep their displays, numbers,
// captions and pictures, and go on answering the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <functional>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "RenderEngineMain.h"
#include "RenderWindow.h"
#include "RequireGl.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace {

constexpr QRgb Background = 0xFFFFFF;  // the screen colour the displays start with

class ClosingRenderWindows : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        kvr::test::setSupportFolder(dir.str());
        main = std::make_unique<RenderEngineMain>();
        main->Form_Load();
        main->resize(1100, 800);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), kvr::test::WindowSafetyNetMs));
    }
    void TearDown() override {
        if (main) main->close();
        main.reset();
    }

    // Three displays, each with a model, in windows of 320 × 240.
    std::vector<RenderWindow*> threeDisplays() {
        std::vector<RenderWindow*> windows;
        for (int n = 1; n <= 3; ++n) {
            main->MNU_File_Click(0);
            auto* w = dynamic_cast<RenderWindow*>(DirectXMod::window(n));
            EXPECT_TRUE(w);
            if (!w) return {};
            w->subWindow()->resize(320, 240);
            w->subWindow()->move(40 * n, 30 * n);
            kvr::test::addToDisplay(*DirectXMod::display(n), kvr::test::surveyGrid(4, 50, 1));
            windows.push_back(w);
        }
        DirectXMod::CurrentModel = 1;
        QApplication::processEvents();
        return windows;
    }

    static QPoint middleOf(RenderWindow* w) { return QPoint(w->width() / 2, w->height() / 2); }

    // Every window still open is whole: its number, caption and display agree,
    // it shows its model over the background, and the mouse works in it.
    void expectWhole(const std::vector<RenderWindow*>& open, const std::string& when) {
        ASSERT_EQ(DirectXMod::DisplayCount, int(open.size())) << when;
        for (size_t i = 0; i < open.size(); ++i) {
            RenderWindow* w = open[i];
            const int n = int(i) + 1;
            EXPECT_EQ(w->Index(), n) << when;
            EXPECT_EQ(w->subWindow()->windowTitle().toStdString(), std::to_string(n)) << when;
            ASSERT_TRUE(DirectXMod::display(n)) << when;
            EXPECT_EQ(DirectXMod::display(n)->myTarget(), w) << when;
            // Activation makes it current; a click draws it again (but in the
            // calculation modes, where a second click opens the measurement).
            main->mdiArea()->setActiveSubWindow(w->subWindow());
            if (DirectXMod::CurrentMode.kind != 2) QTest::mouseClick(w, Qt::LeftButton, {}, middleOf(w));
            QTest::mouseMove(w, middleOf(w) + QPoint(5, 5));
            QApplication::processEvents();
            const QImage shown = w->grabFramebuffer();
            ASSERT_FALSE(shown.isNull()) << when;
            EXPECT_NE(shown.pixel(middleOf(w)) & 0xFFFFFF, Background) << when << ": display " << n;
            EXPECT_EQ(shown.pixel(2, 2) & 0xFFFFFF, Background) << when << ": display " << n;
        }
    }

    kvr::test::TempDir dir;
    std::unique_ptr<RenderEngineMain> main;
};

}  // namespace

// What the user is doing in a window when it closes.
enum class Doing { Nothing, HoldingTheButton, Clicked, Measuring, HoldingUp };

struct CloseCase {
    const char* name;
    InteractionMode mode;
    Doing doing;             // in the window about to close
    std::vector<int> order;  // the windows closed, by the number they were made with
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingInOrder : public ClosingRenderWindows, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingInOrder, LeavesTheOtherWindowsWhole) {
    const CloseCase& c = GetParam();
    std::vector<RenderWindow*> open = threeDisplays();
    ASSERT_EQ(open.size(), 3u);
    const std::vector<RenderWindow*> made = open;
    InteractionMode mode = c.mode;
    DirectXMod::setInteractionMode(mode);
    for (int k : c.order) {
        RenderWindow* w = made[size_t(k) - 1];
        main->mdiArea()->setActiveSubWindow(w->subWindow());
        switch (c.doing) {
        case Doing::Nothing: break;
        case Doing::HoldingTheButton: QTest::mousePress(w, Qt::LeftButton, {}, middleOf(w)); break;
        case Doing::Clicked: QTest::mouseClick(w, Qt::LeftButton, {}, middleOf(w)); break;
        case Doing::Measuring:
            QTest::mouseClick(w, Qt::LeftButton, {}, middleOf(w));
            EXPECT_NE(DirectXMod::display(w->Index())->GotMeasurePt1, 0);
            break;
        case Doing::HoldingUp: QTest::keyPress(w, Qt::Key_Up); break;
        }
        QPointer<QMdiSubWindow> sub = w->subWindow();
        sub->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sub.isNull());  // the window is gone, not hidden
        open.erase(std::find(open.begin(), open.end(), w));
        expectWhole(open, "after closing " + std::to_string(k));
    }
    // The windows left close too; then the tools still change mode, and a
    // new display is number 1.
    while (DirectXMod::DisplayCount > 0) {
        DirectXMod::window(DirectXMod::DisplayCount)->requestClose();
        QApplication::processEvents();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    InteractionMode orbit{1, 2};
    DirectXMod::setInteractionMode(orbit);
    main->MNU_File_Click(0);
    ASSERT_EQ(DirectXMod::DisplayCount, 1);
    EXPECT_EQ(DirectXMod::window(1)->caption(), "1");
}

INSTANTIATE_TEST_SUITE_P(
    AnyOrderAnyMode, ClosingInOrder,
    ::testing::Values(CloseCase{"FirstWithNoTool", {1, 0}, Doing::Nothing, {1}},
                      CloseCase{"MiddleWhileOrbitingWithTheButtonHeld", {1, 2}, Doing::HoldingTheButton, {2}},
                      CloseCase{"LastWithAZoomWindowBegun", {1, 4}, Doing::Clicked, {3}},
                      CloseCase{"AllInOrderWithTheDragBandFollowing", {4, 1}, Doing::Clicked, {1, 2, 3}},
                      CloseCase{"AllBackwardsWithAMeasuringPointTaken", {2, 3}, Doing::Measuring, {3, 2, 1}},
                      CloseCase{"MiddleFirstLastWithSectionsOn", {2, 2}, Doing::Measuring, {2, 1, 3}},
                      CloseCase{"MiddleWhileAnArrowKeyIsHeld", {1, 3}, Doing::HoldingUp, {2}},
                      CloseCase{"FirstWhileZoomingWithTheButtonHeld", {1, 5}, Doing::HoldingTheButton, {1, 3, 2}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });
