// The canvas tools driven by mouse events on the real canvas, offscreen: the
// click made on release (right button too) and the double click after it,
// Add Line chains with snapping, Select's pick with its tie, the Delete Line
// tool through Edit > Delete Line and Undo, Pan and Zoom Realtime stepping on
// every third move, the zoom window, and rubber bands that stay over the
// canvas picture without reaching it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QToolBar>

#include "Interaction.h"
#include "SymbolEditorFixture.h"

using namespace symbol_editor;
using symbol_editor::test::Shown;
using kvr::test::ui;

TEST(SymbolEditorTools, AddLineChainsEndOnTheRightClickWithTheSnaps) {
    struct Case {
        const char* what;
        bool snapToPoint;
        std::vector<std::pair<double, double>> clicks;  // left clicks, then one right click
        std::vector<std::string> added;
    };
    for (const Case& c : std::vector<Case>{
             {"grid only", false, {{0.02, 0.11}, {0.31, 0.09}, {0.29, 0.42}}, {"0,0.1,0.3,0.1", "0.3,0.1,0.3,0.4"}},
             // The start lies on the first stroke, nearer its end (0.5, 0); the end is out of reach.
             {"to a stroke end", true, {{0.41, 0.02}, {0.5, 0.3}}, {"0.5,0,0.5,0.3"}},
         }) {
        SCOPED_TRACE(c.what);
        Shown s;
        s.e->MNU_Settings_Snap->setChecked(c.snapToPoint);
        ASSERT_TRUE(s.e->MNU_Settings_Snap2Grid->isChecked());
        s.e->AddButton->trigger();
        ASSERT_TRUE(s.e->AddButton->isChecked());
        s.click(c.clicks[0].first, c.clicks[0].second);
        EXPECT_TRUE(s.e->addingLine);
        const QImage before = s.e->picture().image().copy();
        // The rubber band follows the pointer over the picture and never reaches it.
        s.move(0.2, -0.3);
        s.move(0.25, -0.35);
        ASSERT_EQ(s.e->overlay().bands().size(), 1u);
        EXPECT_EQ(s.e->picture().image(), before);
        const QImage shown = s.e->drawing->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPointF mid = s.at(s.e->chainX + (0.25 - s.e->chainX) / 2, s.e->chainY + (-0.35 - s.e->chainY) / 2);
        EXPECT_NE(shown.pixel(mid.toPoint()), before.convertToFormat(QImage::Format_RGB32).pixel(mid.toPoint()))
            << "the band inverts the pixels under it";
        for (size_t k = 1; k < c.clicks.size(); ++k) s.click(c.clicks[k].first, c.clicks[k].second);
        s.click(0, 0, Qt::RightButton);
        EXPECT_FALSE(s.e->addingLine);
        EXPECT_TRUE(s.e->overlay().bands().empty());
        const std::vector<std::string> rows = s.rows();
        ASSERT_EQ(rows.size(), 2 + c.added.size());
        for (size_t k = 0; k < c.added.size(); ++k) EXPECT_EQ(rows[2 + k], c.added[k]);
        EXPECT_TRUE(s.e->tableChanged);
        EXPECT_EQ(s.e->canvas->highlightRow, int(rows.size()));
        EXPECT_EQ(s.e->numbersGrid->SelStartRow(), int(rows.size()));
    }
}

TEST(SymbolEditorTools, SelectPicksTheNearestStrokeAndTheEarlierOfTwo) {
    Shown s;
    s.e->MNU_Settings_Snap2Grid->setChecked(false);
    struct Case {
        double x, y;
        Qt::MouseButton button;
        int row;
    };
    for (const Case& c : std::vector<Case>{{0.3, 0.02, Qt::LeftButton, 1},
                                           {0.02, -0.3, Qt::LeftButton, 2},
                                           {-0.1, 0.45, Qt::RightButton, 2},
                                           {-0.45, 0.4, Qt::LeftButton, 1},
                                           {5, 6, Qt::LeftButton, 2}}) {
        s.click(c.x, c.y, c.button);
        EXPECT_EQ(s.e->numbersGrid->SelStartRow(), c.row) << c.x << " " << c.y;
        EXPECT_EQ(s.e->canvas->highlightRow, c.row);
    }
    // At the same distance from both strokes: the earlier row.
    s.e->MNU_Settings_Snap2Grid->setChecked(true);
    s.click(0.3, 0.3);
    EXPECT_EQ(s.e->numbersGrid->SelStartRow(), 1);
    // A double click after its click starts the edit of the highlighted row's cell.
    s.doubleClick(0.02, -0.3);
    bool editing = false;
    for (QWidget* w : s.e->numbersGrid->viewport()->findChildren<QWidget*>()) editing |= w->isVisible();
    EXPECT_TRUE(editing);
    EXPECT_EQ(s.e->numbersGrid->currentRow(), 1);
    EXPECT_FALSE(s.e->tableChanged);
}

TEST(SymbolEditorTools, DeleteLineGoesThroughEditDeleteLineSoUndoRestoresIt) {
    Shown s;
    s.e->delteButton->trigger();
    EXPECT_FALSE(s.e->SelectButton->isChecked());
    s.click(0.02, 0.3);
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"-0.5,0,0.5,0"}));
    EXPECT_EQ(s.e->undo.kind, UndoRecord::Deleted);
    EXPECT_TRUE(s.e->tableChanged);
    s.e->MNU_Edit_Undo->trigger();
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"-0.5,0,0.5,0", "0,-0.5,0,0.5"}));
    // A double click: its click deletes the nearest stroke, then the
    // double click asks about the row highlighted now.
    ui().queueAnswer(kvr::ui::vbNo);
    s.doubleClick(0.3, 0.02);
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().title, "Confirm");
    EXPECT_EQ(ui().shown().back().text, "Delete ( 0,-0.5) - ( 0, 0.5)");
    EXPECT_EQ(s.rows(), (std::vector<std::string>{"0,-0.5,0,0.5"}));
    // Yes removes the row the question names (not recorded for undo).
    s.e->MNU_Edit_Undo->trigger();
    ASSERT_EQ(s.rows().size(), 2u);
    ui().queueAnswer(kvr::ui::vbYes);
    s.doubleClick(0.3, 0.02);
    EXPECT_TRUE(s.rows().empty());
}

TEST(SymbolEditorTools, PanAndZoomRealtimeStepOnEveryThirdMoveAndTheRightButtonEndsThem) {
    struct Case {
        const char* what;
        bool pan;
    };
    for (const Case& c : std::vector<Case>{{"pan", true}, {"zoom realtime", false}}) {
        SCOPED_TRACE(c.what);
        Shown s;
        (c.pan ? s.e->Pan : s.e->ZoomRealTime)->trigger();
        EXPECT_EQ(s.e->toolMode, c.pan ? 36 : 69);
        const auto w0 = s.e->canvas->shownWindow();
        s.press(0, 0);
        std::vector<bool> stepped;
        for (int k = 1; k <= 6; ++k) {
            const auto w = s.e->canvas->shownWindow();
            // Drag right and up: greater Y zooms in.
            const QPointF p = s.at(0, 0) + QPointF(4 * k, -4 * k);
            s.send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
            stepped.push_back(s.e->canvas->shownWindow() != w);
        }
        EXPECT_EQ(stepped, (std::vector<bool>{true, false, false, true, false, false}));
        const auto w = s.e->canvas->shownWindow();
        if (!c.pan) EXPECT_NEAR((w[1] - w[0]) / (w0[1] - w0[0]), 0.81, 1e-6) << "zoomed in twice";
        s.release(0, 0);
        s.click(0, 0, Qt::RightButton);
        EXPECT_EQ(s.e->toolMode, 0);
        EXPECT_TRUE(s.e->SelectButton->isChecked());
        EXPECT_FALSE((c.pan ? s.e->Pan : s.e->ZoomRealTime)->isChecked());
    }
    // A middle-button drag pans in the Select tool as well.
    Shown s;
    const auto w = s.e->canvas->shownWindow();
    s.press(0, 0, Qt::MiddleButton);
    s.send(QEvent::MouseMove, s.at(0, 0) + QPointF(10, 0), Qt::NoButton, Qt::MiddleButton);
    EXPECT_LT(s.e->canvas->shownWindow()[0], w[0]);
}

TEST(SymbolEditorTools, ZoomWindowTakesTwoClicksWithABandBetween) {
    Shown s;
    s.e->MNU_Settings_Snap2Grid->setChecked(false);
    s.e->MNU_Display_Zoom->trigger();
    EXPECT_EQ(s.e->toolMode, 1);
    EXPECT_TRUE(s.e->ZoomButton->isChecked());
    const QImage before = s.e->picture().image().copy();
    const auto w0 = s.e->canvas->shownWindow();
    s.click(-0.2, -0.1);
    EXPECT_TRUE(s.e->zoomCornerSet);
    s.move(0.1, 0.3);
    ASSERT_EQ(s.e->overlay().bands().size(), 1u);
    EXPECT_TRUE(s.e->overlay().bands()[0].box);
    EXPECT_EQ(s.e->picture().image(), before);
    s.click(0.2, 0.2);
    EXPECT_FALSE(s.e->zoomCornerSet);
    EXPECT_EQ(s.e->toolMode, 0);
    EXPECT_TRUE(s.e->SelectButton->isChecked());
    EXPECT_TRUE(s.e->canvas->zoomWindowActive);
    EXPECT_TRUE(s.e->overlay().bands().empty());
    const auto w = s.e->canvas->shownWindow();
    EXPECT_LT(w[1] - w[0], (w0[1] - w0[0]) / 2);
    EXPECT_LT(w[3] - w[2], (w0[3] - w0[2]) / 2);
    EXPECT_LE(w[0], -0.2 + 1e-6);
    EXPECT_GE(w[3], 0.2 - 1e-6);
}

TEST(SymbolEditorTools, TheSnapDistanceIsAskedForAndTheTicksFlip) {
    Shown s;
    ui().queueInput("0.2");
    s.e->MNU_Settings_Snap_Radius->trigger();
    EXPECT_EQ(s.e->snapRadius, 0.2);
    EXPECT_EQ(ui().shown().back().title, "Snap Distance");
    ui().queueInput(std::nullopt);
    s.e->MNU_Settings_Snap_Radius->trigger();
    EXPECT_EQ(s.e->snapRadius, 0.2);
    for (QAction* tick : {s.e->MNU_Settings_Snap, s.e->MNU_Settings_Snap2Grid}) {
        const bool was = tick->isChecked();
        tick->trigger();
        EXPECT_NE(tick->isChecked(), was);
    }
}
