// The two windows under the test X server, driven with the mouse as a user
// would and as the drawing importer calls them: fill the tables, show the
// window modally, read OK_Pressed (and DeletedLayers) once it is hidden.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "CADEntityDialog.h"
#include "DialogState.h"
#include "TwipsGeometry.h"
#include "CadDialogTestSupport.h"
#include "CadEntityData.h"
#include "CadEntityEditTable.h"
#include "LayerDialog.h"
#include "ModalDriver.h"
#include "SpreadGrid.h"
#include "TestSupport.h"
#include "WindowWaits.h"

namespace {

using namespace cadtest;
using kvr::ui::SpreadGrid;
using Lib_CADLayers::CadEntityEditTable;
using Lib_CADLayers::CadLayerTable;

QPoint cellCentre(SpreadGrid* g, int col, int row) {
    g->scrollTo(g->model()->index(row - 1, col - 1));
    return g->visualRect(g->model()->index(row - 1, col - 1)).center();
}

void clickCell(SpreadGrid* g, int col, int row, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(g->viewport(), button, mods, cellCentre(g, col, row));
}

void clickHeading(SpreadGrid* g, int col) {
    QHeaderView* h = g->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2));
}

// Chooses the entry of the next popup menu that reads `text`; records the
// menu's entries (ticked ones with a leading "*").
void onPopup(const QString& text, QStringList* seen = nullptr) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, text, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (++*tries > 1000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no popup menu showed";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        QAction* wanted = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (seen) *seen << (a->isChecked() ? "*" : "") + a->text();
            if (a->text() == text) wanted = a;
        }
        if (!wanted) {
            ADD_FAILURE() << "no entry " << text.toStdString();
            menu->close();
            return;
        }
        menu->setActiveAction(wanted);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    timer->start();
}

// Opens the editor of a cell as the user does with F2 (clicking it first,
// or keeping the selection when it is the current cell already).
void openEditor(SpreadGrid* g, int col, int row, bool click = true) {
    if (click) clickCell(g, col, row);
    QTest::keyClick(g, Qt::Key_F2);
}

// The editor of a kind that is open in the grid (closed ones wait to be deleted).
template <class T>
T* openEditorWidget(SpreadGrid* g) {
    for (int i = 0; i < 100; ++i) {
        QApplication::processEvents();
        for (T* w : g->viewport()->findChildren<T*>())
            if (w->isVisible()) return w;
    }
    return nullptr;
}

// Picks `entry` in the drop-down list of a cell.
void pickInCell(SpreadGrid* g, int col, int row, const QString& entry, bool click = true) {
    openEditor(g, col, row, click);
    QPointer<QComboBox> box = openEditorWidget<QComboBox>(g);
    ASSERT_FALSE(box.isNull());
    QTest::qWait(20);
    ASSERT_FALSE(box.isNull());
    box->hidePopup();
    const int index = box->findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
    QTest::qWait(20);
}

TEST(LayerDialogWindow, TheUserWorksTheGridToolbarAndMenus) {
    setLayers({layer("Road", 255), layer("Kerb", -1, false), layer("Fence")});
    dwg_import::LayerDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kvr::test::WindowSafetyNetMs));
    SpreadGrid* g = dialog.fpSpread1;
    EXPECT_EQ(dialog.windowTitle(), "Layers");
    EXPECT_TRUE(dialog.toolButton("all")->isChecked());
    EXPECT_FALSE(dialog.toolButton("inuse")->isChecked());
    EXPECT_EQ(dialog.toolButton("inuse")->toolTip(), "Show Layers In Use");
    EXPECT_EQ(g->MaxRows(), 3);

    // A click on a bulb toggles it; a shift-click makes a block of the column and gives it the new state.
    clickCell(g, 2, 1);
    EXPECT_FALSE(CadLayerTable->find("ROAD")->Visible);
    clickCell(g, 2, 3, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(g->SelBlockRow(), -1);  // rows 1 to 3 of three: the whole column
    EXPECT_FALSE(CadLayerTable->find("FENCE")->Visible);
    EXPECT_FALSE(CadLayerTable->find("KERB")->Visible);

    // The right-click menu over that block of the Visible column.
    QStringList seen;
    onPopup("Set Selected Layers ON", &seen);
    clickCell(g, 2, 2, Qt::RightButton);
    EXPECT_EQ(seen, (QStringList{"Set Visiblity for All ON", "Set Visiblity for All Off", "Invert Visiblity Selection",
                                 "Set Selected Layers ON", "Set Selected Layers Off"}));
    for (const char* key : {"ROAD", "KERB", "FENCE"}) EXPECT_TRUE(CadLayerTable->find(key)->Visible) << key;

    // The colour cell opens the colour chooser on white for a negative colour.
    kvr::test::onModal<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(255, 255, 255));
        d->setCurrentColor(QColor(0, 0, 255));
        d->accept();
    });
    clickCell(g, 5, 2);
    EXPECT_EQ(CadLayerTable->find("KERB")->Colour, 16711680);
    EXPECT_EQ(g->BackColor(5, 2), QColor(0, 0, 255));

    // The heading sorts; the description typed reaches the record.
    clickHeading(g, 1);
    EXPECT_EQ(g->Text(1, 1), "Fence");
    clickHeading(g, 1);
    EXPECT_EQ(g->Text(1, 1), "Road");
    openEditor(g, 7, 1);
    auto* edit = openEditorWidget<QLineEdit>(g);
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Edge, \"west\"");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(CadLayerTable->find("ROAD")->Decription, "Edge, \"west\"");

    // Add through the toolbar (the input box answers from the script), then delete the active row.
    kvr::test::ui().queueInput("Drain");
    dialog.toolButton("add")->trigger();
    ASSERT_TRUE(CadLayerTable->contains("DRAIN"));
    EXPECT_EQ(g->Text(1, g->ActiveRow()), "Drain");
    dialog.toolButton("del")->trigger();
    EXPECT_FALSE(CadLayerTable->contains("DRAIN"));
    EXPECT_EQ(g->MaxRows(), 3);
    EXPECT_EQ(dialog.DeletedLayers(), (std::vector<std::string>{"", "Drain"}));

    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_TRUE(dialog.OK_Pressed());
}

TEST(CadDialogsHost, OnTheSampleDrawingAUserEditsBothWindowsAndCancelsAndTheRecordsKeepEveryEdit) {
    loadSampleDrawingTables();
    ASSERT_TRUE(CadLayerTable && CadLayerTable->size() >= 3);
    ASSERT_TRUE(CadEntityEditTable && !CadEntityEditTable->empty());
    const size_t layersBefore = CadLayerTable->size();
    const std::string firstName = CadLayerTable->items()[0].second.Name;
    const std::string firstKey = CadLayerTable->items()[0].first;
    const std::string secondName = CadLayerTable->items()[1].second.Name;

    // "Layers", shown modally: hide the first layer, delete the second, Cancel.
    dwg_import::LayerDialog layers;
    kvr::test::onModal<dwg_import::LayerDialog>([&](dwg_import::LayerDialog* d) {
        SpreadGrid* g = d->fpSpread1;
        clickCell(g, 2, 1);
        clickCell(g, 1, 2);
        d->toolButton("del")->trigger();
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    layers.exec();
    EXPECT_FALSE(layers.OK_Pressed());
    EXPECT_FALSE(CadLayerTable->find(firstKey)->Visible);
    EXPECT_EQ(CadLayerTable->size(), layersBefore - 1);
    EXPECT_EQ(layers.DeletedLayers(), (std::vector<std::string>{"", secondName}));
    EXPECT_EQ(layers.fpSpread1->Text(1, 1), QString::fromStdString(firstName));

    // "CAD Entity Editor": the first polyline or line a boundary, its colour chosen.
    int row = 0;
    dwg_import::CADEntityDialog editor;
    for (int r = 1; r <= editor.fpSpread1->MaxRows() && !row; ++r) {
        const QString type = editor.fpSpread1->Text(2, r);
        if (type == "POLYLINE" || type == "LINE") row = r;
    }
    ASSERT_GT(row, 0);
    const std::string key = Lib_CADLayers::rowKeyFromCode(editor.fpSpread1->Text(1, row).toStdString());
    kvr::test::onModal<dwg_import::CADEntityDialog>([&](dwg_import::CADEntityDialog* d) {
        SpreadGrid* g = d->fpSpread1;
        clickCell(g, 8, row);
        QStringList seen;
        onPopup("Boundary L", &seen);
        clickCell(g, 8, row, Qt::RightButton);
        EXPECT_EQ(seen.size(), 5);
        kvr::test::onModal<QColorDialog>([](QColorDialog* c) {
            c->setCurrentColor(QColor(0, 255, 0));
            c->accept();
        });
        clickCell(g, 6, row, Qt::RightButton);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    editor.exec();
    EXPECT_FALSE(editor.OK_Pressed());
    const Lib_CADLayers::CAD_Layer_Data& edited = *CadEntityEditTable->find(key);
    EXPECT_EQ(edited.Break, 2);
    EXPECT_EQ(edited.Colour, 65280);
    EXPECT_EQ(editor.fpSpread1->Text(7, row), "Off");
    EXPECT_EQ(editor.fpSpread1->Text(8, row), "Break Left");
}

TEST(CadDialogWindows, TakeTheHostWindowsIconAndTheirSizes) {
    QWidget host;
    QPixmap mark(16, 16);
    mark.fill(Qt::red);
    host.setWindowIcon(QIcon(mark));
    kvr::HostForm = &host;
    dwg_import::LayerDialog layers;
    dwg_import::CADEntityDialog editor;
    kvr::HostForm = nullptr;
    EXPECT_EQ(layers.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(editor.windowIcon().pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(editor.width(), kvr::twips::toPixelsX(14370 - kvr::twips::FrameWidth));
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());  // a fixed dialog
    // The Layers window is resizable; its buttons keep to the bottom right corner.
    layers.show();
    ASSERT_TRUE(kvr::test::resizeShown(&layers, QSize(900, 400)));
    EXPECT_EQ(layers.CancelButton->geometry().right() + 1 + kvr::twips::toPixelsX(240), 900);
    EXPECT_EQ(layers.OKButton->y(), layers.CancelButton->y());
    EXPECT_LT(layers.fpSpread1->geometry().bottom(), layers.OKButton->y());
}

TEST(CADEntityDialogWindow, DropDownChoicesReachTheSelectedRowsAndSortingKeepsTheTie) {
    setLayers({layer("Road", 65280), layer("Kerb")});
    setEntities({entity("LINE", "1A", "Road", 255, 1), entity("POLYLINE", "1B", "Kerb", -1, 0),
                 entity("ARC", "1C", "Kerb", 0, 0), entity("INSERT", "1D", "Road", -1, 0)});
    dwg_import::CADEntityDialog dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kvr::test::WindowSafetyNetMs));
    SpreadGrid* g = dialog.fpSpread1;
    EXPECT_EQ(dialog.windowTitle(), "CAD Entity Editor");
    EXPECT_TRUE(dialog.OKButton->isDefault());
    ASSERT_EQ(g->MaxRows(), 4);
    EXPECT_EQ(g->Text(6, 2), "ByLayer");

    clickHeading(g, 2);  // by type: ARC, INSERT, LINE, POLYLINE
    EXPECT_EQ(g->Text(1, 1), "CAD_ARC_1C");
    // Rows 2 to 4 of the Layer column selected, a new choice in row 4: all three take it.
    clickCell(g, 4, 2);
    clickCell(g, 4, 4, Qt::LeftButton, Qt::ShiftModifier);
    pickInCell(g, 4, 4, "KERB", false);
    for (const char* k : {"INSERT1D", "LINE1A", "POLYLINE1B"}) EXPECT_EQ(CadEntityEditTable->find(k)->layerName, "KERB") << k;
    EXPECT_EQ(g->Text(4, 2), "KERB");
    // "Off" for the by-layer insert takes the colour of its layer (now Kerb, 7), not black.
    pickInCell(g, 7, 2, "Off");
    EXPECT_EQ(CadEntityEditTable->find("INSERT1D")->Colour, 7);
    EXPECT_EQ(g->BackColor(6, 2), QColor(7, 0, 0));
    EXPECT_EQ(g->Text(6, 2), "");
    // A double-click on a by-layer colour cell opens nothing.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(g, 6, 4));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_FALSE(dialog.OK_Pressed());
}

}  // namespace
