// "Point Beyond Model Boundary", played as a volume run plays it: the model
// and point handed in, the caller's levels in the labels, the Tag set, the
// dialog shown modally and the choice read back.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <cmath>

#include "BackgroundModelServices.h"
#include "BoundaryTestSupport.h"
#include "DtmExtendOptsDlg.h"
#include "Editobservations.h"
#include "Interaction.h"
#include "ManualSlopeLevel.h"
#include "PictureBox.h"
#include "RtNumber.h"
#include "SpreadGrid.h"
#include "TestSupport.h"
#include "VOLDTM.h"

namespace {

using kvr::test::modal;
using kvr::test::SquareNet;
using kvr::test::whenShown;
using kvr::test::ui;

class FakeModel final : public kvr::KVRBackgroundModelInterface {
public:
    explicit FakeModel(std::string name) : name_(std::move(name)) {}
    double CalcLevel(double, double, bool) override { return -999; }
    std::string Name() const override { return name_; }

private:
    std::string name_;
};

// The volume run's side: hands in the square and the point (5, -5) at level
// 12, with the levels VOLDTM gives for Extend Tri and the nearest model
// point (point 2, level 20) for Near Level.
struct Host {
    SquareNet net;
    DtmExtendOptsDlg dlg;
    double px = 5, py = -5, pz = 12;

    void handIn() {
        dlg.PassInModel(net.X, net.Y, net.z, net.numcoords, net.tri, net.adj, net.Con, net.NumTris, px, py, pz, 0, -8,
                        10, -8, 0x00FF00);
        double ex = 0, ey = 0, level = 0;
        int32_t t = 0;
        const VOLDTM::Model m{net.X, net.Y, net.z, net.tri, net.adj, net.Con};
        VOLDTM::extrapolateLevelBeyondEdge(px, py, m, net.NumTris, ex, ey, level, t);
        dlg.NewLevelLabel[1]->setText(QString::fromStdString(kvr::rt::CStr(level)));
        dlg.NewLevelLabel[3]->setText("20");
        dlg.NewLevelLabelTag[3] = "10,0";
    }
    // Shows the dialog for the point with `act` run once it shows; returns the Tag.
    std::string show(std::function<void()> act, bool setTag = true) {
        if (setTag) dlg.Tag = kvr::rt::CStr(px) + "," + kvr::rt::CStr(py);
        whenShown(std::move(act));
        // A dialog that stays is closed by the test's own guard, answered No.
        dlg.exec();
        return dlg.Tag;
    }
};

void key(QWidget* w, char c) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
    QApplication::sendEvent(w, &press);
}

// Types into the entry window once it shows and presses its OK (or Cancel).
void answerEntry(const char* text, bool ok = true) {
    whenShown([=] {
        ManualSlopeLevel* e = modal<ManualSlopeLevel>();
        ASSERT_NE(e, nullptr);
        if (text) e->EntryBox->setText(text);
        (ok ? e->OkButton : e->CancelButton)->click();
    });
}

TEST(DtmExtendOptsDlg, EachButtonHandsItsOptionOut) {
    Host h;
    h.handIn();
    EXPECT_EQ(h.dlg.windowTitle(), "Point Beyond Model Boundary");
    EXPECT_EQ(h.dlg.NewLevelLabel[1]->text(), "15");
    for (int k : {0, 1, 3}) {
        EXPECT_EQ(h.show([&] { h.dlg.ExtOptButton[k]->click(); }), std::to_string(k));
        EXPECT_FALSE(h.dlg.isVisible());
    }
    // Extend Slope: a slope of 10 from the near point 10 m... sqrt(50) m away.
    EXPECT_EQ(h.show([&] {
        answerEntry("10");
        h.dlg.ExtOptButton[2]->click();
    }),
              "2");
    EXPECT_NEAR(h.dlg.NewLevelLabel[2]->text().toDouble(), 20 + std::sqrt(50.0) / 10, 1e-9);
    EXPECT_EQ(h.dlg.NewLevelLabelTag[2], "10");
    // Manual: 12.5 in caption and Tag.
    EXPECT_EQ(h.show([&] {
        answerEntry("12.5");
        h.dlg.ExtOptButton[4]->click();
    }),
              "4");
    EXPECT_EQ(h.dlg.NewLevelLabel[4]->text(), "12.5");
    EXPECT_EQ(h.dlg.NewLevelLabelTag[4], "12.5");
}

// The point is marked in the snapshot the user sees with the plan drawings'
// highlight: a red diagonal cross of 3 mm (11 pixels at 15 twips a pixel),
// two pixels wide. Every red pixel lies on one of its two diagonals, and each
// of the four arms reaches at least four pixels out from the point.
TEST(DtmExtendOptsDlg, TheSnapshotShowsTheHighlightCrossOnThePoint) {
    Host h;
    h.handIn();
    QImage shown;
    QPointF at;
    h.show([&] {
        h.dlg.SnapShot->repaint();
        shown = h.dlg.SnapShot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        kvr::plan::PictureBox& p = h.dlg.views().snapShot();
        at = QPointF(p.toPixelX(h.px), p.toPixelY(h.py));
        h.dlg.ExtOptButton[0]->click();
    });
    ASSERT_FALSE(shown.isNull());
    const int cx = int(std::lround(at.x())), cy = int(std::lround(at.y()));
    ASSERT_TRUE(shown.rect().adjusted(8, 8, -8, -8).contains(cx, cy));
    int reach[4] = {0, 0, 0, 0};  // along (+,+), (+,-), (-,+), (-,-)
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if ((shown.pixel(x, y) & 0xFFFFFF) != 0xFF0000) continue;
            ++red;
            const int dx = x - cx, dy = y - cy;
            EXPECT_LE(std::abs(std::abs(dx) - std::abs(dy)), 2) << x << "," << y;
            EXPECT_LE(std::max(std::abs(dx), std::abs(dy)), 7) << x << "," << y;
            if (std::abs(std::abs(dx) - std::abs(dy)) <= 1) {
                int& r = reach[(dx < 0 ? 2 : 0) + (dy < 0 ? 1 : 0)];
                r = std::max(r, std::min(std::abs(dx), std::abs(dy)));
            }
        }
    EXPECT_GE(red, 16);
    for (int r : reach) EXPECT_GE(r, 4);
}

TEST(DtmExtendOptsDlg, SlopeOkAtOnceGivesTheNearLevelAndCancelKeepsTheDialog) {
    Host h;
    h.handIn();
    std::string tagAfterCancel;
    bool stayed = false;
    EXPECT_EQ(h.show([&] {
        answerEntry(nullptr, false);
        h.dlg.ExtOptButton[2]->click();
        stayed = h.dlg.isVisible();
        tagAfterCancel = h.dlg.Tag;
        answerEntry(nullptr);
        h.dlg.ExtOptButton[2]->click();
    }),
              "2");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(tagAfterCancel, "5,-5");
    EXPECT_EQ(h.dlg.NewLevelLabel[2]->text(), "20");
}

TEST(DtmExtendOptsDlg, CancelRunAsksBothWaysAndAWindowCloseActsAsCancelRun) {
    Host h;
    h.handIn();
    bool stayed = false;
    EXPECT_EQ(h.show([&] {
        ui().queueAnswer(kvr::ui::vbNo);
        h.dlg.ExtOptButton[5]->click();
        stayed = h.dlg.isVisible();
        ui().queueAnswer(kvr::ui::vbYes);
        h.dlg.ExtOptButton[5]->click();
    }),
              "5");
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_EQ(ui().shown()[0].text, "Are you sure you want to end this Volume run.");
    EXPECT_EQ(ui().shown()[0].title, kvr::ui::ProgramTitle);
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbYesNo + kvr::ui::vbQuestion);
    // The window's close: the same question.
    EXPECT_EQ(h.show([&] {
        ui().queueAnswer(kvr::ui::vbNo);
        h.dlg.close();
        stayed = h.dlg.isVisible();
        ui().queueAnswer(kvr::ui::vbYes);
        h.dlg.close();
    }),
              "5");
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui().shown().size(), 4u);
}

TEST(DtmExtendOptsDlg, LetterKeysRunTheButtonsHandlersAndAreConsumed) {
    Host h;
    kvr::BackgroundModelServices::backgroundModelList().push_back(std::make_shared<FakeModel>("C:\\jobs\\tip.gpf"));
    DtmExtendOptsDlg& d = h.dlg;
    d.fillModelList();
    h.handIn();
    // t on the model list: Extend Tri, and the list does not jump to "tip.gpf".
    EXPECT_EQ(h.show([&] {
        d.modelList->setFocus();
        key(d.modelList, 't');
    }),
              " 1");
    EXPECT_EQ(d.modelList->currentIndex(), 0);
    EXPECT_EQ(h.show([&] { key(&d, 'I'); }), " 0");
    EXPECT_EQ(h.show([&] { key(d.UseAllTheTime, 'n'); }), " 3");
    // s opens the entry window, m the level entry, c asks the question.
    EXPECT_EQ(h.show([&] {
        answerEntry("-20");
        key(&d, 's');
    }),
              " 2");
    EXPECT_NEAR(d.NewLevelLabel[2]->text().toDouble(), 20 - std::sqrt(50.0) / 20, 1e-9);
    EXPECT_EQ(h.show([&] {
        answerEntry("7");
        key(&d, 'M');
    }),
              " 4");
    EXPECT_EQ(d.NewLevelLabel[4]->text(), "7");
    EXPECT_EQ(h.show([&] {
        key(&d, 'x');  // nothing
        ui().queueAnswer(kvr::ui::vbYes);
        key(&d, 'c');
    }),
              " 5");
    EXPECT_EQ(ui().shown().size(), 1u);
}

TEST(DtmExtendOptsDlg, StateIsKeptFromPointToPoint) {
    Host h;
    DtmExtendOptsDlg& d = h.dlg;
    h.handIn();
    EXPECT_EQ(h.show([&] {
        d.UseAllTheTime->setChecked(true);
        d.dipCheck->setChecked(true);
        d.ExtOptButton[3]->click();
    }),
              "3");
    EXPECT_TRUE(d.UseAllTheTime->isChecked());
    // The next point: the caller reads the box still set and shows again
    // without a new Tag: the point handed in stays.
    double tx = 0;
    EXPECT_EQ(h.show(
                  [&] {
                      tx = d.views().tx;
                      d.ExtOptButton[0]->click();
                  },
                  false),
              "0");
    EXPECT_EQ(tx, 5);
    EXPECT_TRUE(d.UseAllTheTime->isChecked());
    EXPECT_TRUE(d.dipCheck->isChecked());
    EXPECT_FALSE(d.Redraw());
    // A new point in the Tag is read on showing.
    h.px = 3;
    EXPECT_EQ(h.show([&] {
        tx = d.views().tx;
        d.ExtOptButton[1]->click();
    }),
              "1");
    EXPECT_EQ(tx, 3);
}

TEST(DtmExtendOptsDlg, ModelListAndModelButton) {
    Host h;
    DtmExtendOptsDlg& d = h.dlg;
    ASSERT_EQ(d.modelList->count(), 1);
    EXPECT_EQ(d.modelList->itemText(0), "None");
    d.modelButtonPressed();  // nothing provides a model
    EXPECT_TRUE(editobservations().existingGround);
    EXPECT_EQ(d.modelList->count(), 1);
    d.onExistingGround = [] {
        kvr::BackgroundModelServices::backgroundModelList().push_back(std::make_shared<FakeModel>("C:\\a\\ground.gpf"));
        kvr::BackgroundModelServices::backgroundModelList().push_back(std::make_shared<FakeModel>("/b/rock.gpf"));
    };
    d.modelButtonPressed();
    ASSERT_EQ(d.modelList->count(), 3);
    EXPECT_EQ(d.modelList->itemText(1), "ground.gpf");
    EXPECT_EQ(d.modelList->itemText(2), "rock.gpf");
    EXPECT_EQ(d.modelList->currentIndex(), 2);
    for (int v : {-1, 3}) {
        d.setMissingLevelModel(v);
        EXPECT_EQ(d.modelList->currentIndex(), 2);
    }
    d.setMissingLevelModel(0);
    EXPECT_EQ(d.modelList->currentText(), "None");
}

TEST(DtmExtendOptsDlg, AScriptedRunOfPoints) {
    // Three points of a run: Extend Slope for the first with the box for all
    // further points set; the caller then takes option 2 for the rest without
    // showing the dialog; the third run's dialog is cancelled after a No.
    Host h;
    DtmExtendOptsDlg& d = h.dlg;
    h.handIn();
    EXPECT_EQ(h.show([&] {
        d.UseAllTheTime->setChecked(true);
        answerEntry("-10");
        d.ExtOptButton[2]->click();
    }),
              "2");
    EXPECT_NEAR(kvr::rt::Val(d.NewLevelLabel[2]->text().toStdString()), 20 - std::sqrt(50.0) / 10, 1e-9);
    EXPECT_TRUE(d.UseAllTheTime->isChecked());
    // The caller reads the slope and carries it on for the next point itself.
    const double slope = kvr::rt::Val(d.NewLevelLabelTag[2]);
    EXPECT_EQ(slope, -10);
    EXPECT_DOUBLE_EQ(VOLDTM::extendSlopeLevel(20, 0, 10, 0, 20, slope), 19);
    d.UseAllTheTime->setChecked(false);
    h.px = 20, h.py = 5;
    h.handIn();
    EXPECT_EQ(h.show([&] {
        ui().queueAnswer(kvr::ui::vbNo);
        d.ExtOptButton[5]->click();
        ui().queueAnswer(kvr::ui::vbYes);
        d.ExtOptButton[5]->click();
    }),
              "5");
}

}  // namespace
