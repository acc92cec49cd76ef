/*
 * Drives a shown features editor window through its style pictures, the Flat/Rotated buttons, the
 * texture picture and the line-kind toolbar and menu. The fixture writes a features file, a symbol
 * definition file and a texture into a temporary program folder, then opens, shows and activates
 * the editor. It also records the editor's point and line change signals, so each test can check
 * what was announced. Modal dialogs are answered through `ui()` and `onModal` handlers that are
 * registered before the click that opens them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <map>

#include "FeaturesEditor.h"
#include "Interaction.h"
#include "Lib_BrowseChoosers.h"
#include "ModalDriver.h"
#include "SelectFeatureDlg.h"
#include "SpreadGrid.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using namespace features_editor;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

// The features file has two point codes, two line codes and a break line. WALL appears both under
// Lines and under Break Lines, which is what the duplicate break-line check in the toolbar test
// relies on.
const char* const Features =
    "[Points]\r\n"
    "MH=SQR,255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\",Drainage,3,Arial,,0,0,,0,1,,0,\r\n"
    "GY=.CIRCLE,0,1,-1,0,0,0.5,0,0,0.45,0.3,0.25,0,\"\",Walls,3,Arial,,0,0,,0,0,,0,\r\n"
    "[Lines]\r\n"
    "FE=-DASH,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Fences,3,Arial,0,0,0,,1.2,,,0,,,0,0\r\n"
    "WALL=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n"
    "[Break Lines]\r\n"
    "WALL=-SOLID,255,1,-1,0,0,0.5,0,0,0,0,0,1,0,0.2,0,\"\",Walls,3,Arial,0,0,0,,0,,,0,,,0,0\r\n";

// Saves a small one-colour BMP; the assertion stops the fixture if the file cannot be written.
void writePicture(const fs::path& path) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

// Holds one recorded change signal. Line signals reuse it and always store style 0.
struct PointSignal {
    QString code, texture;
    int style = 0;
};

class StylePicturesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::ProgramFolder = dir.str() + "/";
        // This symbol definition file adds ".TREE" and "-FENCE" to the table, as entries 6 and 7
        // after the built-in line styles.
        writeBytes(dir / "FEATDATA.DAT", "\".TREE\"\r\n1\r\n0,0,1,1\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n");
        writeBytes(dir / "features.ini", Features);
        fs::create_directories(dir / "Textures");
        writePicture(dir / "Textures" / "grass.bmp");
        e = std::make_unique<FeaturesEditor>();
        // The load request must be set before show and Form_Activate, because activation loads the
        // file it names.
        e->setLoadRequest(LoadRequest::parse((dir / "features.ini").string()));
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get(), kvr::test::WindowSafetyNetMs));
        // Called only after the window is exposed, so activation runs against a visible window.
        e->Form_Activate();
        // Both handlers are connected after loading. Any signals sent while the file loaded are
        // therefore never recorded, and the vectors hold only changes the tests cause.
        QObject::connect(e.get(), &FeaturesEditor::PointFeatureChanged,
                         [this](const QString& c, const QString& t, int style, double, double) {
                             points.push_back({c, t, style});
                         });
        QObject::connect(e.get(), &FeaturesEditor::LineFeatureChanged,
                         [this](const QString& c, const QString& t, double, double, bool) {
                             lines.push_back({c, t, 0});
                         });
    }
    // The grid row of a code (and break-line kind, for lines).
    int rowOf(int tab, const std::string& code, const std::string& kind = {}) const {
        // Grid index follows the tab: 0 is Lines and 1 is Points. Codes sit in column 0 and the
        // kind in KindCol.
        QTableWidget* g = e->grids[size_t(tab)];
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0) && g->item(r, 0)->text().toStdString() == code &&
                (kind.empty() || g->item(r, KindCol)->text().toStdString() == kind))
                return r;
        // Returns -1 when no row matches. Callers that index definitions with it must first make
        // sure the code exists.
        return -1;
    }
    void enter(int tab, int row) {
        // The tab is switched before the cell, so the editor reacts to the row on the tab being
        // shown.
        e->gridsTab->setCurrentIndex(tab);
        e->grids[size_t(tab)]->setCurrentCell(row, 0);
    }
    std::string kindOf(int row) const { return e->grids[0]->item(row, KindCol)->text().toStdString(); }
    // The pressed toolbar button and the ticked Line menu item; -1 unless exactly one.
    int pressed() const {
        // b goes from -1 to the first checked index. A second checked button sets it to -2, so the
        // result names a button only when exactly one is pressed.
        int b = -1;
        for (int i = 0; i < 4; ++i)
            if (e->kindButtons[size_t(i)]->isChecked()) b = b < 0 ? i : -2;
        return b;
    }
    int ticked() const {
        int b = -1;
        for (int i = 0; i < 4; ++i)
            if (e->MNU_Line_Break[size_t(i)]->isChecked()) b = b < 0 ? i : -2;
        return b;
    }
    kvr::test::TempDir dir;
    std::unique_ptr<FeaturesEditor> e;
    std::vector<PointSignal> points, lines;
};

}  // namespace

TEST_F(StylePicturesWindow, FlatAndRotatedAnnounceOnlyAUsersChange) {
    const int mh = rowOf(1, "MH"), gy = rowOf(1, "GY");
    // Definitions are one place ahead of grid rows, so row r uses entry r + 1. Setting Style
    // straight in the document makes GY rotated without any signal.
    e->doc().pointDefs[size_t(gy) + 1].Style = 1;
    // Entering rows shows each symbol's style and announces nothing.
    enter(1, gy);
    enter(1, mh);
    EXPECT_TRUE(e->optFlat->isChecked());
    enter(1, gy);
    EXPECT_TRUE(e->optRotated->isChecked());
    EXPECT_TRUE(e->optFlat->isEnabled());
    EXPECT_TRUE(points.empty());
    EXPECT_FALSE(e->doc().dataChanged);

    // A click on the pressed button changes nothing; the other one sets the style and announces it.
    QTest::mouseClick(e->optRotated, Qt::LeftButton);
    EXPECT_TRUE(points.empty());
    QTest::mouseClick(e->optFlat, Qt::LeftButton);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].code, "GY");
    EXPECT_EQ(points[0].style, 0);
    EXPECT_EQ(e->doc().pointDefs[size_t(gy) + 1].Style, 0);
    EXPECT_TRUE(e->doc().dataChanged);
    QTest::mouseClick(e->optRotated, Qt::LeftButton);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].style, 1);
    EXPECT_EQ(e->doc().pointDefs[size_t(gy) + 1].Style, 1);
    EXPECT_TRUE(lines.empty());
}

TEST_F(StylePicturesWindow, TextureButtonsChooseAndRemoveTheCurrentCodesTexture) {
    // The file chooser is replaced by a lambda that records each request and returns `answer`.
    // Setting `answer` to an empty string plays the part of Cancel.
    std::vector<Lib_Browse::FileChooserRequest> asked;
    std::string answer = (dir / "Textures" / "grass.bmp").string();
    Lib_Browse::setFileChooser([&](const Lib_Browse::FileChooserRequest& r) {
        asked.push_back(r);
        return answer;
    });
    const int mh = rowOf(1, "MH");
    enter(1, mh);
    QTest::mouseClick(e->TexPic, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Choose texture");
    EXPECT_EQ(asked[0].filter, "All Supported Files|*.bmp;*.jpg|");
    // The chooser opens in the document's texture folder, with a trailing slash added.
    EXPECT_EQ(asked[0].folder, e->doc().texturePath + "/");
    EXPECT_EQ(e->doc().pointDefs[size_t(mh) + 1].Texture, answer);
    EXPECT_FALSE(e->TexPic->pixmap().isNull());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].code, "MH");
    EXPECT_EQ(points[0].texture.toStdString(), answer);
    EXPECT_TRUE(e->doc().dataChanged);

    // Cancel changes nothing; on the lines tab the line definition takes it.
    answer.clear();
    QTest::mouseClick(e->TexPic, Qt::LeftButton);
    EXPECT_EQ(points.size(), 1u);
    answer = (dir / "Textures" / "grass.bmp").string();
    const int fe = rowOf(0, "FE");
    enter(0, fe);
    // FE has no texture in the features file, so switching to it clears the picture.
    EXPECT_TRUE(e->TexPic->pixmap().isNull());
    QTest::mouseClick(e->TexPic, Qt::LeftButton);
    EXPECT_EQ(e->doc().lineDefs[size_t(fe) + 1].Texture, answer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].code, "FE");

    // The right button's pop-up menu removes it.
    bool offered = false;
    // The right click opens a menu that blocks until it closes. The timer runs inside that loop,
    // checks the one offered item, then selects it with Down and Return. If no popup is active
    // after 50 ms, `offered` stays false.
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        offered = menu->actions().size() == 1 && menu->actions()[0]->text() == "Remove texture";
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(e->TexPic, Qt::RightButton);
    EXPECT_TRUE(offered);
    EXPECT_EQ(e->doc().lineDefs[size_t(fe) + 1].Texture, "");
    EXPECT_TRUE(e->TexPic->pixmap().isNull());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].texture, "");
    // Removing a line texture must not send a point signal.
    EXPECT_EQ(points.size(), 1u);
}

TEST_F(StylePicturesWindow, ToolbarLineMenuAndTheBreakLineCheckStayInStep) {
    const int fe = rowOf(0, "FE");
    // The two WALL rows are told apart by their kind column.
    const int wallLine = rowOf(0, "WALL", "None"), wallBreak = rowOf(0, "WALL", "Break Line");
    ASSERT_GE(wallLine, 0);
    ASSERT_GE(wallBreak, 0);
    enter(0, wallBreak);
    EXPECT_EQ(pressed(), 1);
    EXPECT_EQ(ticked(), 1);
    enter(0, fe);
    EXPECT_EQ(pressed(), 0);
    EXPECT_EQ(ticked(), 0);

    // A button sets the kind; the pressed one again changes nothing.
    e->kindButtons[1]->click();
    EXPECT_EQ(kindOf(fe), "Break Line");
    EXPECT_TRUE(e->doc().dataChanged);
    EXPECT_EQ(pressed(), 1);
    EXPECT_EQ(ticked(), 1);
    // The flag is cleared so the test can see that a second click on the pressed button marks
    // nothing as changed.
    e->doc().dataChanged = false;
    e->kindButtons[1]->click();
    EXPECT_EQ(kindOf(fe), "Break Line");
    EXPECT_EQ(pressed(), 1);
    EXPECT_FALSE(e->doc().dataChanged);

    // The Line menu does the same.
    e->MNU_Line_Break[3]->trigger();
    EXPECT_EQ(kindOf(fe), "Boundary R");
    EXPECT_EQ(pressed(), 3);
    EXPECT_EQ(ticked(), 3);

    // The check turns a second break line of WALL back to "none"; toolbar and menu follow it.
    enter(0, wallLine);
    // Making the WALL line a second break line is refused with a message. The row drops back to
    // kind "none", and button 0 and menu item 0 follow it.
    e->MNU_Line_Break[2]->trigger();
    ASSERT_FALSE(ui().shown().empty());
    EXPECT_EQ(ui().shown().back().text, "WALL already exists as a break line.");
    EXPECT_EQ(kindOf(wallLine), "none");
    EXPECT_EQ(pressed(), 0);
    EXPECT_EQ(ticked(), 0);
    e->kindButtons[2]->click();
    EXPECT_EQ(kindOf(wallLine), "none");
    EXPECT_EQ(pressed(), 0);
    EXPECT_EQ(ticked(), 0);
    // The toolbar button meets the same check, so two messages are recorded in all.
    EXPECT_EQ(ui().shown().size(), 2u);
}

namespace {
// What the picker showed when it opened, and the number to answer with (0: Cancel).
struct PickerRun {
    // Stays -1 unless the picker actually opened.
    int openedOn = -1;
    int rows = -1;
};
// Pixels of the style preview that are not its background (its most common colour).
int drawnPixels(const QLabel* pic) {
    // The preview pixmap is converted to an image so its pixels can be counted.
    const QImage img = pic->pixmap().toImage();
    std::map<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++counts[img.pixel(x, y)];
    int background = 0;
    // The largest colour count is taken as the background. Every other pixel counts as drawn.
    for (const auto& [colour, n] : counts) background = std::max(background, n);
    return img.width() * img.height() - background;
}
void answerPicker(PickerRun& run, int number) {
    // The handler runs when a SelectFeatureDlg opens modally. It records the starting number and
    // row count before pressing Cancel for 0, or before choosing `number` and pressing OK.
    kvr::test::onModal<SelectFeatureDlg>([&run, number](SelectFeatureDlg* d) {
        run.openedOn = d->Chosen_Feature();
        run.rows = d->fpSpread1->MaxRows();
        if (number == 0) {
            d->CancelButton->click();
            return;
        }
        d->setChosen_Feature(number);
        d->OKButton->click();
    });
}
}  // namespace

TEST_F(StylePicturesWindow, ThePictureChoosesThePlanFeatureThePickerGives) {
    // The table: five built-in line styles, ".TREE" 6, "-FENCE" 7; the extra points are 8 and 9.
    const int mh = rowOf(1, "MH"), gy = rowOf(1, "GY");
    QTableWidget* pointsGrid = e->grids[1];
    auto planFeature = [&](int row) { return pointsGrid->item(row, StyleCol)->text().toStdString(); };
    enter(1, mh);
    // Each pick must leave the point preview where it was.
    const QPoint home = e->PointPic->pos();
    struct Case {
        int number;
        std::string written;  // the plan feature afterwards
        bool changed;
        std::string message;
    } cases[] = {
        {0, "SQR", false, ""},  // Cancel
        {2, "SQR", false, "Cannot assign this style to a Point feature."},
        {5, "SQR", false, "Cannot assign this style to a Point feature."},
        {6, ".TREE", true, ""},
        {6, ".TREE", false, ""},  // the same style again
        {8, ".POINT", true, ""},
        {9, ".CIRCLE", true, ""},
        {7, "-FENCE", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        e->doc().dataChanged = false;
        ui().reset();
        PickerRun run;
        answerPicker(run, c.number);
        QTest::mouseClick(e->PointPic, Qt::LeftButton);
        // 9 rows are the 7 table entries plus the 2 extra point shapes.
        EXPECT_EQ(run.rows, 9);
        EXPECT_EQ(planFeature(mh), c.written);
        EXPECT_EQ(e->doc().dataChanged, c.changed);
        EXPECT_EQ(e->PointPic->pos(), home);
        // ".TREE" is drawn from its definition file entry, so the preview must hold more than 20
        // pixels that differ from its background.
        if (c.written == ".TREE") EXPECT_GT(drawnPixels(e->PointPic), 20) << "the symbol fills the preview";
        if (c.message.empty()) {
            EXPECT_TRUE(ui().shown().empty());
        } else {
            ASSERT_EQ(ui().shown().size(), 1u);
            EXPECT_EQ(ui().shown()[0].text, c.message);
        }
    }
    // The picker opens on the row's definition: 1 for a name the table lacks, and the preview is redrawn.
    PickerRun run;
    answerPicker(run, 6);
    enter(1, gy);
    e->MNU_Edit_DefineByPicture->trigger();
    // GY's ".CIRCLE" is an extra point rather than a table entry, so the picker starts on 1. Once
    // GY holds ".TREE", the next opening starts on 6.
    EXPECT_EQ(run.openedOn, 1);
    EXPECT_EQ(planFeature(gy), ".TREE");
    const QImage tree = e->PointPic->pixmap().toImage();
    answerPicker(run, 9);
    e->MNU_Edit_DefineByPicture->trigger();
    EXPECT_EQ(run.openedOn, 6);
    EXPECT_NE(e->PointPic->pixmap().toImage(), tree);
    // Picking a plan feature changes the grid and the document but sends no PointFeatureChanged
    // signal.
    EXPECT_TRUE(points.empty());

    // Lines: no extra points, any definition of the table.
    const int fe = rowOf(0, "FE");
    enter(0, fe);
    answerPicker(run, 6);
    e->MNU_Edit_DefineByPicture->trigger();
    // Lines get only the 7 table entries, without the extra points.
    EXPECT_EQ(run.rows, 7);
    EXPECT_EQ(run.openedOn, 4);  // "-DASH"
    // A line accepts the point symbol ".TREE", since any table entry is allowed on the Lines tab.
    EXPECT_EQ(e->grids[0]->item(fe, StyleCol)->text(), ".TREE");
}

// The texture picture shows the texture of the current row of the grid on
// show, also right after opening (the points tab, whose first code has no
// texture, while the lines' first code has one) and after switching tabs.
TEST_F(StylePicturesWindow, TheTexturePictureFollowsTheGridOnShow) {
    std::string text = Features;
    const std::string plain = "Fences,3,Arial,0,0,0,,1.2,,";
    ASSERT_NE(text.find(plain), std::string::npos);
    // Only FE's texture field is filled, so the lines tab has a textured first code while the
    // points tab does not.
    text.replace(text.find(plain), plain.size(), "Fences,3,Arial,0,0,0,,1.2,grass.bmp,");
    writeBytes(dir / "textured.ini", text);
    FeaturesEditor opened;
    opened.setLoadRequest(LoadRequest::parse((dir / "textured.ini").string()));
    opened.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&opened, kvr::test::WindowSafetyNetMs));
    opened.Form_Activate();
    // The editor opens on the Points tab, index 1.
    ASSERT_EQ(opened.gridsTab->currentIndex(), 1);
    auto shown = [&opened] { return !opened.TexPic->pixmap().isNull(); };
    EXPECT_FALSE(shown());
    opened.gridsTab->setCurrentIndex(0);
    // `rowOf` searches the fixture's editor, not `opened`. It gives the same row here because both
    // read the same lines.
    opened.grids[0]->setCurrentCell(rowOf(0, "FE"), 0);
    EXPECT_TRUE(shown());
    opened.gridsTab->setCurrentIndex(1);
    EXPECT_FALSE(shown());
}
