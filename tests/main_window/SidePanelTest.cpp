// The side panel: the property grid of the selected model with its edits,
// folding groups and colour picks; the position boxes; the splitter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "DisplayTestSupport.h"
#include "KVRModel.h"
#include "PropertyGrid.h"
#include "RecordingDevice8.h"
#include "RenderEngineMain.h"
#include "RtFormat.h"
#include "SpreadGrid.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace kvr::test;

namespace {

struct SidePanel : ::testing::Test {
    TempDir tmp;
    std::unique_ptr<RenderEngineMain> w;
    std::shared_ptr<RecordingDirect3D8> d3d = std::make_shared<RecordingDirect3D8>();
    std::vector<std::unique_ptr<FakeDisplayWindow>> windows;
    DXDisplay* d = nullptr;

    SidePanel() {
        std::filesystem::create_directories(tmp / "support");
        setSupportFolder((tmp / "support").string());
        w = std::make_unique<RenderEngineMain>();
        DirectX8::setDirect3DFactory([this] { return d3d; });
        DirectXMod::setWindowFactory([this]() -> DisplayWindow* {
            windows.push_back(std::make_unique<FakeDisplayWindow>(QSize(400, 300)));
            return windows.back().get();
        });
        w->Form_Load();
        w->show();
    }
    ~SidePanel() override {
        w.reset();
        DirectXMod::setWindowFactory(nullptr);
    }
    // A display with a grid model, listed and selected: the grid shows it.
    KVRModel& withModel() {
        w->MNU_File_Click(0);
        d = DirectXMod::currentDisplay();
        addToDisplay(*d, surveyGrid(4, 40, 0.5));
        d->InitScene(*DirectXMod::window(DirectXMod::DisplayCount), true);
        DirectXMod::CurrentModel = 1;
        w->populateModelList();
        return *d->ModelDetails(1);
    }
    size_t frames() const { return dynamic_cast<RecordingDevice8&>(*d->MyD3DDevice()).count("Present"); }
    // Cells by grid row and column (from 1).
    std::string cell(int row) const { return w->fpProp->Text(3, row).toStdString(); }
    QModelIndex index(int row, int col) const { return w->fpProp->model()->index(row - 1, col - 1); }
    QWidget* widget(int row, int col) const { return w->fpProp->indexWidget(index(row, col)); }
    QComboBox* list(int row) const { return qobject_cast<QComboBox*>(widget(row, 3)); }
    QPushButton* button(int row) const { return qobject_cast<QPushButton*>(widget(row, 1)); }
    QFont font(int row, int col) const {
        const QVariant f = index(row, col).data(Qt::FontRole);
        return f.isValid() ? f.value<QFont>() : w->fpProp->font();
    }
    // The user leaves editing a cell with this text.
    void type(int row, int col, const char* text) { w->fpProp->model()->setData(index(row, col), text, Qt::EditRole); }
};

}  // namespace

TEST_F(SidePanel, TheGridShowsTheSelectedModel) {
    KVRModel& m = withModel();
    m.setModelAlpha(0.5f);
    m.setSingleColourValue(0);
    m.setGridColour(0x00FF00);
    m.ShowPoints = true;
    w->populateModelList();
    PropertyGrid& g = *w->propertyGrid();
    EXPECT_EQ(w->fpProp->MaxRows(), 17);
    EXPECT_EQ((std::array{g.hdrA(), g.hdrB(), g.hdrC()}), (std::array<int16_t, 3>{1, 5, 9}));
    const char* labels[] = {"Colour", "Layer colours", "Opacity", "Single Colour", "Grid", "Grid Colour",
                            "Grid Interval", "Grid Visible", "View", "2D Line Features", "2D Point Features",
                            "3D Line Features", "3D Point Features", "Model", "Points", "Surfaces", "Triangles"};
    for (int r = 1; r <= 17; ++r) EXPECT_EQ(w->fpProp->Text(2, r).toStdString(), labels[r - 1]) << r;
    EXPECT_EQ(w->fpProp->Text(2, 0), "Property");
    EXPECT_EQ(w->fpProp->Text(3, 0), "Value");
    EXPECT_EQ(cell(3), "5");
    EXPECT_EQ(cell(4), "1");  // black is kept as 1
    EXPECT_EQ(cell(6), std::to_string(0x00FF00));
    EXPECT_EQ(w->fpProp->BackColor(3, 6), QColor(0, 255, 0));
    EXPECT_EQ(list(2)->currentText(), m.useSingleColour() == 0 ? "Yes" : "No");
    EXPECT_EQ(list(15)->currentText(), "Yes");
    EXPECT_EQ(list(14)->currentText(), m.Visible() ? "Yes" : "No");
    for (int r : {1, 5, 9}) {
        QPushButton* b = button(r);
        ASSERT_NE(b, nullptr) << r;
        EXPECT_EQ(b->text(), "-");
        for (int c = 1; c <= 3; ++c) {
            EXPECT_TRUE(font(r, c).bold()) << r << " " << c;
            EXPECT_EQ(w->fpProp->BackColor(c, r), QColor(224, 224, 224)) << r << " " << c;
            EXPECT_FALSE(w->fpProp->model()->flags(index(r, c)) & Qt::ItemIsEditable) << r << " " << c;
        }
    }
    // Property rows: plain names; only the free-text values are edited in the cell.
    for (int r : {2, 3, 4, 7}) {
        EXPECT_FALSE(font(r, 2).bold()) << r;
        EXPECT_FALSE(w->fpProp->model()->flags(index(r, 2)) & Qt::ItemIsEditable) << r;
        EXPECT_EQ(bool(w->fpProp->model()->flags(index(r, 3)) & Qt::ItemIsEditable), r == 3 || r == 7) << r;
    }
    // A fill for no such model leaves the grid as it is.
    w->propertyGrid()->fillPropertyGrid(DirectXMod::CurrentDisplay, 2);
    w->propertyGrid()->fillPropertyGrid(7, 1);
    EXPECT_EQ(cell(3), "5");
}

TEST_F(SidePanel, EachEditChangesTheModelAndDrawsAFrame) {
    KVRModel& m = withModel();
    m.setModelAlpha(0.5f);
    m.setGridSpacing(5);
    w->populateModelList();
    struct Case {
        int row;
        const char* text;
        const char* cellAfter;
        std::function<std::string(KVRModel&)> read;
        const char* value;
    } cases[] = {
        {3, "25", "10", [](KVRModel& k) { return kvr::rt::Format(k.ModelAlpha(), "0.000000"); }, "1.000000"},
        {3, "0", "0", [](KVRModel& k) { return kvr::rt::Format(k.ModelAlpha(), "0.000000"); }, "0.000000"},
        {3, "-5", "0", [](KVRModel& k) { return kvr::rt::Format(k.ModelAlpha(), "0.000000"); }, "0.000000"},
        {3, "7", "7", [](KVRModel& k) { return kvr::rt::Format(k.ModelAlpha(), "0.000000"); }, "0.700000"},
        {3, "abc", "7", [](KVRModel& k) { return kvr::rt::Format(k.ModelAlpha(), "0.000000"); }, "0.700000"},
        {3, "", "7", [](KVRModel& k) { return kvr::rt::Format(k.ModelAlpha(), "0.000000"); }, "0.700000"},
        {7, "2", "2", [](KVRModel& k) { return kvr::rt::Format(k.GridSpacing(), "0.000000"); }, "2.000000"},
        {7, "x", "2", [](KVRModel& k) { return kvr::rt::Format(k.GridSpacing(), "0.000000"); }, "2.000000"},
        {7, "0", "2", [](KVRModel& k) { return kvr::rt::Format(k.GridSpacing(), "0.000000"); }, "2.000000"},
        {7, "0.0001", "2", [](KVRModel& k) { return kvr::rt::Format(k.GridSpacing(), "0.000000"); }, "2.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
        const size_t before = frames();
        type(c.row, 3, c.text);
        EXPECT_EQ(cell(c.row), c.cellAfter);
        EXPECT_EQ(c.read(m), c.value);
        EXPECT_EQ(frames(), before + 1);
    }
}

TEST_F(SidePanel, YesNoCellsSetTheirPartsAndModelHidesTheModel) {
    KVRModel& m = withModel();
    struct Case {
        int row;
        const char* choice;
        std::function<bool(KVRModel&)> read;
        bool value;
    } cases[] = {
        {2, "No", [](KVRModel& k) { return k.useSingleColour() == -1; }, true},
        {2, "Yes", [](KVRModel& k) { return k.useSingleColour() == 0; }, true},
        {8, "Yes", [](KVRModel& k) { return k.ShowGrid(); }, true},
        {10, "Yes", [](KVRModel& k) { return k.ShowLines2D; }, true},
        {11, "Yes", [](KVRModel& k) { return k.ShowPointFeatures2D; }, true},
        {12, "Yes", [](KVRModel& k) { return k.ShowLines3D; }, true},
        {13, "No", [](KVRModel& k) { return k.ShowPointFeatures3D; }, false},
        {15, "Yes", [](KVRModel& k) { return k.ShowPoints; }, true},
        {16, "No", [](KVRModel& k) { return k.ShowRender; }, false},
        {17, "Yes", [](KVRModel& k) { return k.ShowTriangles; }, true},
        {14, "No", [](KVRModel& k) { return k.Visible(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const size_t before = frames();
        QComboBox* l = list(c.row);
        ASSERT_NE(l, nullptr);
        l->setCurrentText(c.choice);
        emit l->activated(l->currentIndex());
        EXPECT_EQ(c.read(m), c.value);
        EXPECT_EQ(cell(c.row), c.choice);
        // "Model" draws once to hide the model and once for the edit.
        EXPECT_EQ(frames(), before + (c.row == 14 ? 2 : 1));
    }
}

TEST_F(SidePanel, GroupButtonsFoldTheirRows) {
    withModel();
    QPushButton* grid = button(5);
    QPushButton* view = button(9);
    grid->click();
    EXPECT_EQ(grid->text(), "+");
    for (int r = 1; r <= 17; ++r) EXPECT_EQ(w->fpProp->isRowHidden(r - 1), r >= 6 && r <= 8) << r;
    view->click();
    for (int r = 10; r <= 17; ++r) EXPECT_TRUE(w->fpProp->isRowHidden(r - 1)) << r;
    EXPECT_EQ(w->fpProp->currentRow(), 16);  // the current cell ends on the group's last row
    grid->click();
    EXPECT_EQ(grid->text(), "-");
    for (int r = 6; r <= 8; ++r) EXPECT_FALSE(w->fpProp->isRowHidden(r - 1)) << r;
    // A fill opens every group.
    w->populateModelList();
    for (int r = 1; r <= 17; ++r) EXPECT_FALSE(w->fpProp->isRowHidden(r - 1)) << r;
}

TEST_F(SidePanel, ColourCellsPickAColourAndACancelChangesNothing) {
    KVRModel& m = withModel();
    m.setSingleColourValue(0x0000FF);
    w->populateModelList();
    std::vector<int32_t> offered;
    std::optional<int32_t> answer = 0;  // black
    w->propertyGrid()->pickColour = [&](int32_t initial, QWidget*) {
        offered.push_back(initial);
        return answer;
    };
    size_t before = frames();
    w->propertyGrid()->DblClick(3, 4);
    EXPECT_EQ(m.SingleColourValue(), 1);
    EXPECT_EQ(cell(4), "1");
    EXPECT_EQ(w->fpProp->BackColor(3, 4), QColor(1, 0, 0));  // 1: red in the low byte
    EXPECT_EQ(frames(), before + 1);
    w->propertyGrid()->DblClick(3, 4);  // starts from black again
    EXPECT_EQ(offered, (std::vector<int32_t>{0x0000FF, 0}));

    answer = std::nullopt;
    before = frames();
    w->propertyGrid()->DblClick(3, 6);
    EXPECT_EQ(frames(), before);
    answer = 0x123456;
    w->propertyGrid()->DblClick(3, 6);
    EXPECT_EQ(m.gridColour(), 0x123456);
    // Any other cell draws a frame and picks nothing.
    before = frames();
    w->propertyGrid()->DblClick(2, 3);
    EXPECT_EQ(frames(), before + 1);
    EXPECT_EQ(offered.size(), 4u);
}

TEST_F(SidePanel, WithoutAModelTheGridDoesNothing) {
    w->propertyGrid()->pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> {
        ADD_FAILURE() << "asked for a colour";
        return std::nullopt;
    };
    w->propertyGrid()->DblClick(3, 4);
    w->propertyGrid()->EditMode(3, 3, "5");
    w->MNU_File_Click(0);
    w->propertyGrid()->DblClick(3, 4);
    w->propertyGrid()->EditMode(3, 3, "5");
}

// File > New lays the grid out afresh and clears every cell, contents and
// formatting, buttons and lists with them; the next fill shows the model again.
TEST_F(SidePanel, FileNewClearsEveryCellAndTheNextFillShowsTheModel) {
    withModel();
    ASSERT_NE(button(1), nullptr);
    w->MNU_File_Click(0);
    EXPECT_EQ(w->fpProp->MaxCols(), 3);
    EXPECT_EQ(w->fpProp->MaxRows(), 20);
    for (int r = 1; r <= 20; ++r)
        for (int c = 1; c <= 3; ++c) {
            EXPECT_EQ(w->fpProp->Text(c, r), "") << r << " " << c;
            EXPECT_FALSE(w->fpProp->BackColor(c, r).isValid()) << r << " " << c;
            EXPECT_FALSE(font(r, c).bold()) << r << " " << c;
            EXPECT_EQ(widget(r, c), nullptr) << r << " " << c;
        }
    EXPECT_EQ(w->fpProp->Text(2, 0), "Property");
    withModel();
    EXPECT_EQ(w->fpProp->MaxRows(), 17);
    EXPECT_EQ(button(5)->text(), "-");
    EXPECT_FALSE(cell(3).empty());
}

TEST_F(SidePanel, PositionBoxesApplyTypedPositions) {
    withModel();
    struct Case {
        const char* east;
        double expected;
    } cases[] = {{"12.5x", 12.5}, {"abc", 0}, {" 500000.125", 500000.125}};
    for (const Case& c : cases) {
        w->CamBox[0]->setText(c.east);
        w->CamBox[1]->setText("6000000.5");
        w->CamBox[2]->setText("30");
        const size_t before = frames();
        w->CamBox_LostFocus(2);  // leaving any one box applies all three
        EXPECT_NEAR(d->cameraEyeSurvey().x, c.expected, 1e-6) << c.east;
        EXPECT_NEAR(d->cameraEyeSurvey().y, 6000000.5, 1e-6);
        EXPECT_NEAR(d->cameraEyeSurvey().z, 30, 1e-6);
        EXPECT_EQ(frames(), before + 1);
    }
    w->ViewBox[0]->setText("100");
    w->ViewBox[1]->setText("200");
    w->ViewBox[2]->setText("3q");
    w->ViewBox_LostFocus(0);
    const SurveyVector target = d->cameraTargetSurvey();
    EXPECT_NEAR(target.x, 100, 1e-6);
    EXPECT_NEAR(target.z, 3, 1e-6);

    // Rotation boxes: a number applies the centre and radius; anything else is put back.
    w->RotationBox_GotFocus(3);
    const std::string radius = w->RotationBox[3]->text().toStdString();
    w->RotationBox[3]->setText("abc");
    w->RotationBox_LostFocus(3);
    EXPECT_EQ(w->RotationBox[3]->text().toStdString(), radius);
    for (size_t i = 0; i < 3; ++i) w->RotationBox[i]->setText(QString::number(10 * (i + 1)));
    w->RotationBox[3]->setText("75");
    w->RotationBox_LostFocus(3);
    EXPECT_FLOAT_EQ(d->RotationRadius(), 75);
    EXPECT_FLOAT_EQ(d->CentreOfRotation().y, 20);
}

TEST_F(SidePanel, TheSplitterWidensThePanelAndTheBoxesNeedADisplay) {
    ASSERT_TRUE(kvr::test::resizeShown(w.get(), QSize(1200, 800)));
    const int before = w->SidePic->width();
    w->Picture1_MouseMove(-30);
    EXPECT_EQ(w->SidePic->width(), before + 30);
    w->Picture1_MouseMove(20);
    EXPECT_EQ(w->SidePic->width(), before + 10);
    // The panel keeps a usable width either way.
    w->Picture1_MouseMove(5000);
    EXPECT_GE(w->SidePic->width(), 100);
    w->Picture1_MouseMove(-5000);
    EXPECT_LE(w->SidePic->width(), w->width() / 2);
    // No display: the boxes change nothing and nothing fails.
    w->CamBox[0]->setText("5");
    w->CamBox_LostFocus(0);
    w->RotationBox[0]->setText("5");
    w->RotationBox_LostFocus(0);
    EXPECT_EQ(w->RotationBox[0]->text(), "5");
}

// Every row shows its whole name and value in the panel as it opens and at
// the narrowest the splitter leaves it: the name column takes the longest
// name, the value column a Yes/No list and a number, all without scrolling.
TEST_F(SidePanel, EveryRowShowsItsWholeNameAndValue) {
    withModel();
    ASSERT_TRUE(kvr::test::resizeShown(w.get(), QSize(1000, 700)));
    kvr::ui::SpreadGrid* g = w->fpProp;
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    auto textFits = [&](int r, int col) {
        return QFontMetrics(font(r + 1, col + 1)).horizontalAdvance(g->Text(col + 1, r + 1)) + 2 * margin <=
               g->columnWidth(col);
    };
    for (int narrowest : {0, 1}) {
        SCOPED_TRACE(narrowest ? "narrowest" : "as opened");
        if (narrowest) w->Picture1_MouseMove(5000);
        QApplication::processEvents();
        for (int r = 0; r < g->rowCount(); ++r) {
            if (g->isRowHidden(r)) continue;
            const std::string name = g->Text(2, r + 1).toStdString();
            EXPECT_TRUE(textFits(r, 1)) << name;
            if (QPushButton* b = button(r + 1))
                EXPECT_LE(b->fontMetrics().horizontalAdvance("+") + 2 * margin, g->columnWidth(0));
            if (QComboBox* l = list(r + 1))
                EXPECT_LE(l->sizeHint().width(), g->columnWidth(2)) << name;
            else if (r != 3 && r != 5)
                EXPECT_TRUE(textFits(r, 2)) << name;
        }
        // The three columns lie within the grid: nothing to scroll sideways.
        EXPECT_LE(g->columnViewportPosition(2) + g->columnWidth(2), g->viewport()->width());
        EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    }
}

// A selected colour cell shows its colour, framed in the highlight, not its number.
TEST_F(SidePanel, ASelectedColourCellShowsItsColour) {
    KVRModel& m = withModel();
    m.setSingleColourValue(0x00FFFF);  // yellow
    w->populateModelList();
    kvr::ui::SpreadGrid* g = w->fpProp;
    g->setFocus();
    g->setCurrentCell(3, 2);
    QApplication::processEvents();
    const QImage shot = g->viewport()->grab().toImage();
    const QRect r = g->visualRect(g->model()->index(3, 2));
    for (int dx : {-r.width() / 3, 0, r.width() / 3})
        EXPECT_EQ(shot.pixelColor(r.center() + QPoint(dx, 0)), QColor(255, 255, 0)) << dx;
    EXPECT_EQ(shot.pixelColor(r.left() + 1, r.center().y()), g->palette().color(QPalette::Highlight));
}
