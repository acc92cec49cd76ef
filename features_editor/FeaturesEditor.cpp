/*
 * Main window for editing feature code definitions, with a lines tab (0) and a points tab (1),
 * each holding a grid, a field-code navigator and three hidden in-cell editors. fillgrids copies
 * the definitions held in doc_ into the grids, and after that the grids are the working copy:
 * gridRows reads them back for sorting, global changes and saving. An edit passes through
 * startEdit, then endEdit, then afterCellChange. Grid row r stays paired with definition r + 1 of
 * the 1-based doc_ tables and with navigator entry r, so every reorder, insert and delete updates
 * all three together. currentRow and currentCol hold the cell entered last; setting them to -1
 * makes the next enterCell refresh the previews.
 */
#include "FeaturesEditor.h"
#include "LineStylePreview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ColourCellDelegate.h"
#include "ColourChooser.h"
#include "GlobalSwitch.h"
#include "GlobalSwitchChoices.h"
#include "DefFeaturesDlg.h"
#include "DefaultShapes.h"
#include "FindFeature.h"
#include "DefaultFeatureAttributes.h"
#include "DialogState.h"
#include "FeatureAttributeValues.h"
#include "FeatureCodeListEdit.h"
#include "FeatureDialogTexts.h"
#include "Errors.h"
#include "FILEOPS_Dialogs.h"
#include "JobSettings.h"
#include "Interaction.h"
#include "LIB_CTRLControls.h"
#include "LIB_STRG.h"
#include "MFreeImage.h"
#include "LIB_WND.h"
#include "Lib_Browse.h"
#include "Lib_BrowseFolders.h"
#include "PictureBox.h"
#include "ProgramSettings.h"
#include "RtText.h"
#include "StylePictures.h"
#include "Three_D.h"
#include "frmAutocad_Linestyles.h"
#include "FeaturesEditorPrinting.h"
#include "PrintingWindows.h"
#include "frmLineStyle_Manager.h"

using namespace features_editor;

namespace {

// Both preview labels have this fixed size, and drawStylePreview draws its PictureBox at the same
// pixel size, so PointPic shows the picture unscaled.
constexpr int PreviewWidth = 45, PreviewHeight = 37;  // 675 x 555 twips at 15 twips a pixel

// The two helpers convert between std::string and QString using Qt's UTF-8 conversions.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// A cell that has never been written has no item, and its text reads as an empty string.
std::string cellText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? s(it->text()) : std::string();
}

// Creates the item when it is missing and hands it to the grid, which then owns it, so callers can
// write to any cell without a null check.
QTableWidgetItem* cell(QTableWidget* g, int row, int col) {
    QTableWidgetItem* it = g->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(row, col, it);
    }
    return it;
}

void setCellText(QTableWidget* g, int row, int col, const std::string& text) { cell(g, row, col)->setText(q(text)); }

// A row's colour is kept as the integer in the colour cell's Qt::UserRole data. A row without a
// colour item reads as 1.
int32_t cellColour(const QTableWidget* g, int row) {
    const QTableWidgetItem* it = g->item(row, ColourCol);
    return it ? it->data(Qt::UserRole).toInt() : 1;
}

// The width the widest text of a column needs, with the cell's margins.
int textColumnWidth(const QTableWidget& g, int col) {
    // This is the focus frame's horizontal margin plus one pixel, taken on both sides. For
    // example, a margin of 2 gives 2 * (2 + 1) = 6 pixels.
    const int margins = 2 * (g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1);
    // Empty cells are skipped. A column with no text gives 0, which leaves the width to
    // resizeColumns' other bounds.
    int widest = 0;
    for (int r = 0; r < g.rowCount(); ++r)
        if (const QTableWidgetItem* it = g.item(r, col); it && !it->text().isEmpty())
            widest = std::max(widest, QFontMetrics(it->font()).horizontalAdvance(it->text()) + margins);
    return widest;
}

// Both the stored data and the background come from paintedColour(colour) rather than from the raw
// value. cellColour therefore reads back the mapped value, and startEdit compares that value to
// decide whether anything changed.
void paintCell(QTableWidget* g, int row, int32_t colour) {
    QTableWidgetItem* it = cell(g, row, ColourCol);
    it->setData(Qt::UserRole, paintedColour(colour));
    it->setBackground(kvr::ui::toQColor(paintedColour(colour)));
    kvr::ui::ColourCellDelegate::markSwatch(it);
}

// Fills one grid with rows; a grid without codes keeps one empty row.
void fillGrid(QTableWidget* g, const std::vector<GridRow>& rows) {
    // Repainting is off while every item is rebuilt. clearContents deletes the items but keeps the
    // headers. Each GridRow needs at least columnCount cells, because every column except the
    // colour column is indexed.
    g->setUpdatesEnabled(false);
    g->clearContents();
    // An empty list still leaves one blank row. gridRows and the edit guards skip that row because
    // they stop at the definition count.
    g->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    const int cols = g->columnCount();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < cols; ++c)
            if (c != ColourCol) g->setItem(r, c, new QTableWidgetItem(q(rows[size_t(r)].cells[size_t(c)])));
        paintCell(g, r, rows[size_t(r)].colour);
    }
    g->setUpdatesEnabled(true);
}

}  // namespace

// buildMenus runs first because the tab-change handler and setMenusForTab use the menu actions
// that it creates.
FeaturesEditor::FeaturesEditor(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FeaturesEditor");
    // The window is not deleted on close. exitCommand calls close() and then still writes
    // closing_, and the object can be shown again later.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The title is set again in Form_Activate once a load has actually happened.
    setWindowTitle(q(doc_.caption()));
    buildMenus();

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    ToolbarPanel = new QWidget(central);
    ToolbarPanel->setObjectName("ToolbarPanel");
    auto* panel = new QHBoxLayout(ToolbarPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    StyleFrame = new QFrame(ToolbarPanel);
    StyleFrame->setObjectName("StyleFrame");
    StyleFrame->setFrameShape(QFrame::Box);
    auto* sf = new QHBoxLayout(StyleFrame);
    // enterCell sets these buttons from the current point row's Style: 0 checks Flat and 1 checks
    // Rotated. Any other value leaves them as they were.
    optFlat = new QRadioButton("Flat", StyleFrame);
    optRotated = new QRadioButton("Rotated", StyleFrame);
    optFlat->setChecked(true);
    sf->addWidget(new QLabel("Style", StyleFrame));
    sf->addWidget(optFlat);
    sf->addWidget(optRotated);
    // TexPic scales whatever texture image it is given into the fixed box. PointPic does not
    // scale, because its picture is drawn at exactly that size.
    TexPic = new QLabel(ToolbarPanel);
    TexPic->setObjectName("TexPic");
    TexPic->setFixedSize(PreviewWidth, PreviewHeight);
    TexPic->setScaledContents(true);
    TexPic->setFrameShape(QFrame::Box);
    PointPic = new QLabel(ToolbarPanel);
    PointPic->setObjectName("PointPic");
    PointPic->setFixedSize(PreviewWidth, PreviewHeight);
    PointPic->setFrameShape(QFrame::Box);
    panel->addWidget(StyleFrame);
    panel->addWidget(TexPic);
    panel->addWidget(PointPic);
    auto* buttons = new QGridLayout;
    // Each button's tips are set below with what it does.
    const char* names[4] = {"&New Ref", "Swi&tches", "&Delete Ref", "Global"};
    // i / 2 gives the grid row and i % 2 the column, so the layout is New Ref (0,0), Switches
    // (0,1), Delete Ref (1,0) and Global (1,1). The index also picks the member each button is
    // stored in.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(ToolbarPanel);
        b->setText(names[i]);
        buttons->addWidget(b, i / 2, i % 2);
        if (i == 1) DefaultAttributes = b;
        if (i == 3) GlobalButton = b;
        if (i == 0) AddReference = b;
        if (i == 2) DeleteReference = b;
    }
    DefaultAttributes->setObjectName("DefaultAttributes");
    DefaultAttributes->setToolTip("The current code's attributes");
    DefaultAttributes->setStatusTip(DefaultAttributes->toolTip());
    connect(DefaultAttributes, &QToolButton::clicked, this, [this] { DefaultAttributes_Click(); });
    GlobalButton->setObjectName("GlobalButton");
    GlobalButton->setToolTip("Changes many codes of the tab on show at once");
    GlobalButton->setStatusTip(GlobalButton->toolTip());
    connect(GlobalButton, &QToolButton::clicked, this, [this] { GlobalButton_Click(); });
    AddReference->setObjectName("AddReference");
    DeleteReference->setObjectName("DeleteReference");
    AddReference->setToolTip("Adds a feature code to the tab on show");
    DeleteReference->setToolTip("Deletes the current feature code");
    for (QToolButton* b : {AddReference, DeleteReference}) b->setStatusTip(b->toolTip());
    connect(AddReference, &QToolButton::clicked, this, [this] { AddReference_Click(); });
    connect(DeleteReference, &QToolButton::clicked, this, [this] { DeleteReference_Click(); });
    panel->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(ToolbarPanel);
    v->addLayout(top);

    // The tab index is the tab number used throughout: 0 for lines and 1 for points. The window
    // opens on Points.
    gridsTab = new QTabWidget(central);
    gridsTab->setObjectName("gridsTab");
    gridsTab->addTab(buildTab(0), "&Lines");
    gridsTab->addTab(buildTab(1), "&Points");
    gridsTab->setCurrentIndex(1);
    v->addWidget(gridsTab, 1);
    setCentralWidget(central);
    // On every switch, the style frame is enabled only for points. The newly shown grid is then
    // sorted again by the ticked Sort entry, because sorting acts only on the grid on show. Last,
    // enterShownRow brings the previews and buttons to that grid's current row.
    connect(gridsTab, &QTabWidget::currentChanged, this, [this](int) {
        StyleFrame->setEnabled(gridsTab->currentIndex() == 1);
        setMenusForTab();
        resizeColumns();
        // Takes the first ticked Sort entry, or 0 (by field code) when none is ticked.
        const int entry = [this] {
            for (int i = 0; i < 3; ++i)
                if (MNU_Settings_Sort[size_t(i)]->isChecked()) return i;
            return 0;
        }();
        MNU_Settings_Sort_Click(entry);
        enterShownRow();
        grids[size_t(gridsTab->currentIndex())]->setFocus();
    });
    resize(634, 339);  // 9510 x 5085 twips
    setMinimumSize(400, 250);
    // showTexturePicture looks in this folder when a texture name does not exist as given.
    doc_.texturePath = Lib_Browse::getTexturePath(true);
    // The layer lists are filled from whatever doc_ holds now; fillgrids fills them again after a
    // load.
    fillLayerLists();
    setMenusForTab();
    // The Define by Picture action only reaches pictures_ when it is clicked, so creating it after
    // buildMenus is enough.
    pictures_ = new StylePictures(*this);
}

FeaturesEditor::~FeaturesEditor() = default;

// Builds one tab page. Its widgets are stored in arrays indexed by tab, so each handler picks its
// grid and editors by the captured tab number.
QWidget* FeaturesEditor::buildTab(int tab) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    // The two labels use different access keys, C and O, because both sit in the same window.
    auto* label = new QLabel(tab == 0 ? "Field &Code" : "Field C&ode", page);
    auto*& nav = FieldCodeCombo[size_t(tab)];
    nav = new QComboBox(page);
    nav->setObjectName(tab == 0 ? "FieldCodeCombo0" : "FieldCodeCombo1");
    nav->setMinimumWidth(77);
    label->setBuddy(nav);
    row->addWidget(label);
    row->addWidget(nav);
    row->addStretch(1);
    // Only the lines tab gets the break-kind buttons. Button i matches breakKindNames[i] and the
    // Line menu entry MNU_Line_Break[i].
    if (tab == 0) {
        const char* tips[4] = {"None", "Break", "Break left", "Break Right"};
        for (int i = 0; i < 4; ++i) {
            auto* b = new QToolButton(page);
            b->setText(q(breakKindNames[size_t(i)]));
            b->setToolTip(tips[i]);
            b->setCheckable(true);
            b->setChecked(i == 0);
            kindButtons[size_t(i)] = b;
            row->addWidget(b);
            // When clicked fires, the checkable button has already toggled. setKindFromToolbar
            // relies on that.
            connect(b, &QToolButton::clicked, this, [this, i] { setKindFromToolbar(i); });
        }
    }
    v->addLayout(row);
    auto*& g = grids[size_t(tab)];
    // The lines grid has 7 columns and the points grid 6. Both use the same column constants, such
    // as CodeCol, StyleCol, ColourCol and LayerCol.
    g = new QTableWidget(1, tab == 0 ? 7 : 6, page);
    g->setObjectName(tab == 0 ? "LinesGrid" : "PointsGrid");
    const auto& titles = tab == 0 ? linesGridTitles : pointsGridTitles;
    QStringList header;
    for (const auto& t : titles) header << q(t);
    g->setHorizontalHeaderLabels(header);
    g->verticalHeader()->setVisible(false);
    // The grid is never edited in place. All editing goes through startEdit, which is reached by a
    // double click or by keys caught in eventFilter.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The colour column shows its colours also in the selected cell.
    g->setItemDelegateForColumn(ColourCol, new kvr::ui::ColourCellDelegate(g));
    // The filter lets keys start edits, and lets the grid taking focus end any edit still open.
    g->installEventFilter(this);
    v->addWidget(g, 1);
    // Key 0 opens the editor with the cell's current text.
    connect(g, &QTableWidget::cellDoubleClicked, this, [this, tab](int, int) { startEdit(tab, 0); });
    // When the first cell is set, oldRow is -1 and the new cell is simply entered.
    connect(g, &QTableWidget::currentCellChanged, this, [this, tab](int row, int col, int oldRow, int oldCol) {
        if (oldRow >= 0 && oldCol >= 0) {
            // The leaving cell keeps the editor's text.
            QTableWidget* grid = grids[size_t(tab)];
            const QSignalBlocker block(grid);
            // endEdit writes to the grid's current cell, so the old cell is made current again,
            // with signals blocked, before committing. If the committed text is refused, the grid
            // stays on the old cell and the new one is not entered.
            grid->setCurrentCell(oldRow, oldCol);
            const bool kept = endEdit(tab);
            grid->setCurrentCell(kept ? row : oldRow, kept ? col : oldCol);
            if (!kept) return;
        }
        enterCell(tab, row, col);
    });

    auto*& edit = EditBox[size_t(tab)];
    // The editors are children of the viewport, so the rectangles from visualRect place them
    // exactly over a cell.
    edit = new QLineEdit(g->viewport());
    edit->setObjectName(tab == 0 ? "EditBox0" : "EditBox1");
    edit->hide();
    edit->installEventFilter(this);
    auto*& layers = layerList[size_t(tab)];
    layers = new QComboBox(g->viewport());
    layers->setObjectName(tab == 0 ? "LayerList0" : "LayerList1");
    // NoInsert stops typed text from being added to the list. commitLayer decides whether a new
    // layer is added.
    layers->setEditable(true);
    layers->setInsertPolicy(QComboBox::NoInsert);
    layers->hide();
    layers->installEventFilter(this);
    // Picking an entry commits at once, but only while the list is shown over a cell.
    connect(layers, &QComboBox::activated, this, [this, tab](int) {
        if (layerList[size_t(tab)]->isVisible()) endEdit(tab), grids[size_t(tab)]->setFocus();
    });
    auto*& styles = codeList[size_t(tab)];
    styles = new QComboBox(g->viewport());
    styles->setObjectName(tab == 0 ? "codeList0" : "codeList1");
    styles->setEditable(true);
    styles->setInsertPolicy(QComboBox::NoInsert);
    styles->hide();
    styles->installEventFilter(this);
    connect(styles, &QComboBox::activated, this, [this, tab](int) {
        if (codeList[size_t(tab)]->isVisible()) endEdit(tab), grids[size_t(tab)]->setFocus();
    });
    // Navigator entry i is grid row i, because fillgrids, sortGrid and the add and delete handlers
    // keep them in the same order. The current column is kept.
    connect(nav, &QComboBox::activated, this, [this, tab](int index) {
        if (index < 0) return;
        QTableWidget* grid = grids[size_t(tab)];
        grid->setCurrentCell(index, std::max(0, grid->currentColumn()));
        // A missing item is created so that scrollToItem always receives a real item.
        grid->scrollToItem(grid->item(index, 0) ? grid->item(index, 0) : cell(grid, index, 0));
    });
    return page;
}

void FeaturesEditor::buildMenus() {
    // Disables an action and puts the reason it is unavailable in its status tip.
    auto later = [](QAction* a, const char* what) {
        a->setEnabled(false);
        a->setStatusTip(QString::fromUtf8(what));
    };
    QMenu* file = menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open");
    // Open is hidden as well as disabled.
    open->setVisible(false);
    later(open, "Opening another features file into the editor is not offered");
    later(file->addAction("&Merge..."), "Merging features files is not available");
    MNU_File_Save = file->addAction("&Save", this, [this] { Mnu_File_Save_Click(); });
    MNU_File_Save->setShortcut(QKeySequence("Ctrl+S"));
    MNU_File_SaveAs = file->addAction("Save &As...", this, [this] { saveAsCommand(); });
    MNU_File_Close = file->addAction("&Close", this, [this] { exitCommand(); });
    MNU_File_ImportLinetypes = file->addAction("Import AutoCAD Linetypes", this, [this] { importLinetypes(); });
    MNU_File_Print = file->addAction("&Print...", this, [this] { FeaturesEditorPrinting::printCommand(*this); });
    MNU_File_Print->setShortcut(QKeySequence("Ctrl+P"));
    MNU_File_Print->setStatusTip("Prints the feature codes with their symbols, colours and layers");
    MNU_File_PrintSetup = file->addAction("P&rinter Setup...", this,
                                          [this] { FeaturesEditorPrinting::printerSetupCommand(this); });
    MNU_File_PrintSetup->setStatusTip("Chooses the paper and its orientation for printing");

    QMenu* edit = menuBar()->addMenu("&Edit");
    MNU_Edit_InsertDelete[0] = edit->addAction("&Insert Feature", this, [this] { AddReference_Click(); });
    MNU_Edit_InsertDelete[0]->setShortcut(QKeySequence("Ctrl+I"));
    MNU_Edit_InsertDelete[0]->setStatusTip("Adds a feature code to the tab on show");
    MNU_Edit_InsertDelete[1] = edit->addAction("&Delete Feature", this, [this] { DeleteReference_Click(); });
    MNU_Edit_InsertDelete[1]->setShortcut(QKeySequence("Ctrl+D"));
    MNU_Edit_InsertDelete[1]->setStatusTip("Deletes the current feature code");
    MNU_Edit_Find = edit->addAction("Find Feature...", this, [this] { findFeatureCommand(); });
    MNU_Edit_Find->setStatusTip("Finds a code by its first letters");
    MNU_Edit_DefineByPicture = edit->addAction("De&fine by Picture...", this, [this] { pictures_->chooseByPicture(); });
    MNU_Edit_DefineByPicture->setStatusTip("Chooses the current code's plan feature by its picture");
    MNU_Edit_Attributes = edit->addAction("&Attributes...", this, [this] { DefaultAttributes_Click(); });
    MNU_Edit_Attributes->setStatusTip("The current code's attributes");
    MNU_Edit_DefaultFeatures = edit->addAction("Defau&lt Features...", this, [this] { defaultFeaturesCommand(); });
    MNU_Edit_DefaultFeatures->setStatusTip("The styles of the REC, SQR and C shapes drawn without a definition");
    MNU_LineStylesManager = edit->addAction("Features Definitions and Linestyles Manager", this,
                                            [this] { lineStylesManagerCommand(); });
    MNU_LineStylesManager->setStatusTip("Lists, deletes and imports the line styles and point symbols");

    QMenu* line = menuBar()->addMenu("&Line");
    MNU_Line = line->menuAction();
    const char* kinds[4] = {"&No Breakline", "Simple &Breakline", "&Left Boundary", "&Right Boundary"};
    for (int i = 0; i < 4; ++i) {
        // The Line menu mirrors the four toolbar kind buttons. pressKind keeps their ticks and
        // presses in step.
        QAction* a = line->addAction(kinds[i], this, [this, i] { lineMenuClick(i); });
        a->setStatusTip("Sets the break-line kind of the current line code");
        a->setCheckable(true);
        a->setChecked(i == 0);
        MNU_Line_Break[size_t(i)] = a;
    }

    QMenu* graphic = menuBar()->addMenu("&Graphic");
    later(graphic->addAction("Print &Legend..."), "Printing a legend is not available");

    QMenu* settings = menuBar()->addMenu("&Settings");
    // The flag is the global kvr::SaveSettings, which exitCommand reads when the window closes.
    MNU_Settings_SaveSettings = settings->addAction("&Save Settings on Exit");
    MNU_Settings_SaveSettings->setCheckable(true);
    MNU_Settings_SaveSettings->setChecked(kvr::SaveSettings);
    connect(MNU_Settings_SaveSettings, &QAction::triggered, this, [](bool on) { kvr::SaveSettings = on; });
    MNU_Settings_Fonts = settings->addAction("&Fonts...", this, [] { FeaturesEditorPrinting::fontsCommand(); });
    MNU_Settings_Margins = settings->addAction("&Margins...", this, [] { FeaturesEditorPrinting::marginsCommand(); });
    // Fonts and Margins are enabled only when the printing windows are available.
    if (PrintingWindows::available()) {
        MNU_Settings_Fonts->setStatusTip("The text styles of printed reports");
        MNU_Settings_Margins->setStatusTip("The page margins and footer of printed reports");
    } else {
        later(MNU_Settings_Fonts, "The text styles of printed reports: comes with the printing windows");
        later(MNU_Settings_Margins, "The page margins and footer of printed reports: comes with the printing windows");
    }
    QMenu* sort = settings->addMenu("&Sort");
    const char* sorts[3] = {"By &Field Code", "By &Plan Feature", "By La&yer"};
    // The Sort entries are checkable but share no action group. MNU_Settings_Sort_Click keeps
    // exactly one of them ticked.
    for (int i = 0; i < 3; ++i) {
        MNU_Settings_Sort[size_t(i)] = sort->addAction(sorts[i], this, [this, i] { MNU_Settings_Sort_Click(i); });
        MNU_Settings_Sort[size_t(i)]->setCheckable(true);
    }

    QMenu* window = menuBar()->addMenu("&Window");
    // 1 - index flips between tab 0 and tab 1, and the tab-change handler does the rest.
    MNU_Window_SwitchPanes = window->addAction("S&witch Panes", this,
                                               [this] { gridsTab->setCurrentIndex(1 - gridsTab->currentIndex()); });
    MNU_Window_SwitchPanes->setShortcut(QKeySequence(Qt::Key_F6));

    QMenu* help = menuBar()->addMenu("&Help");
    for (const char* h : {"&Contents", "&Search...", "&How To Use Help"})
        later(help->addAction(h), "The program has no help pages");
    help->addAction("&About Features Editor...", this, [this] {
        kvr::ui::msgBox(std::string(kvr::ui::ProgramTitle) + " - Features Editor", kvr::ui::vbInformation,
                        "About Features Editor");
    });
}

// Only stores the request. The file is read the next time Form_Activate runs.
void FeaturesEditor::setLoadRequest(const LoadRequest& request) {
    request_ = request;
    requestPending_ = true;
}

// The changed flag is restored after loading, so a load and the grid fills it triggers do not
// count as edits. Busy::Loading makes startEdit and enterCell do nothing while the grids fill, and
// fillgrids sets the state back to Idle.
void FeaturesEditor::Form_Activate() {
    const bool changed = doc_.dataChanged;
    if (requestPending_) {
        requestPending_ = false;
        doc_.busy = Busy::Loading;
        const kvr::ui::HourglassCursor hourglass;
        doc_.load(request_);
        setWindowTitle(q(doc_.caption()));
        fillStyleLists();
        fillgrids();
        // The loaded grid is sorted by the Sort entry stored in the settings.
        MNU_Settings_Sort_Click(storedSortEntry());
    }
    doc_.dataChanged = changed;
    setMenusForTab();
}

// The style lists are read again only when the dialog is left with OK.
void FeaturesEditor::importLinetypes() {
    frmAutocad_Linestyles dialog(this);
    dialog.setFeat_DataFile(doc_.featDataFileName);
    dialog.exec();
    if (dialog.OK_Pressed()) reloadStyleLists();
}

void FeaturesEditor::reloadStyleLists() {
    // Only the symbol table and the style lists are read again: the grids
    // keep their unsaved edits and the changed flag its value.
    doc_.readSymbols();
    fillStyleLists();
}

void FeaturesEditor::lineStylesManagerCommand() {
    frmLineStyle_Manager manager(this);
    manager.setFeatFile(doc_.featDataFileName);
    manager.exec();
    if (manager.OK_Pressed()) reloadStyleLists();
}

// The checks let this run before the tab widget or the Line menu exist. The Edit menu's insert and
// delete entries name the kind of the tab on show.
void FeaturesEditor::setMenusForTab() {
    const bool points = gridsTab && gridsTab->currentIndex() == 1;
    if (MNU_Line) MNU_Line->setEnabled(!points);
    MNU_Edit_InsertDelete[0]->setText(points ? "&Insert Point Feature" : "&Insert Line Feature");
    MNU_Edit_InsertDelete[1]->setText(points ? "&Delete Point Feature" : "&Delete Line Feature");
}

// Layer names are 1-based, so index 0 is skipped. The loop stops at layerCount or at the vector's
// end, whichever comes first. For example, layerCount 5 with a 4-element vector lists entries 1 to
// 3.
void FeaturesEditor::fillLayerLists() {
    for (auto* l : layerList) {
        l->clear();
        for (int i = 1; i <= doc_.layerCount && i < static_cast<int>(doc_.layerNames.size()); ++i)
            l->addItem(q(doc_.layerNames[size_t(i)]));
        // The drop-down is at least 150 pixels wide, even though the combo sits in a narrow cell.
        l->view()->setMinimumWidth(150);
    }
}

// Both style lists are rebuilt from the symbol table and the CAD line style names. Tab 1 asks for
// the point list.
void FeaturesEditor::fillStyleLists() {
    for (int tab = 0; tab < 2; ++tab) {
        QComboBox* list = codeList[size_t(tab)];
        list->clear();
        for (const auto& e : styleList(doc_.symbols, doc_.cadLineStyleNames, tab == 1)) {
            list->addItem(q(e.text));
            if (e.heading) {
                auto* model = qobject_cast<QStandardItemModel*>(list->model());
                if (QStandardItem* it = model ? model->item(list->count() - 1) : nullptr) {
                    // A heading becomes bold, unselectable and disabled. endEdit checks this
                    // Enabled flag so that choosing a heading writes nothing.
                    it->setFlags(it->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                    QFont f = it->font();
                    f.setBold(true);
                    it->setFont(f);
                }
            }
        }
    }
}

// Signals are blocked while each grid fills, so enterCell does not run on half-built rows.
// Navigator entry i takes the code of definition i + 1, which keeps it paired with grid row i.
void FeaturesEditor::fillgrids() {
    fillLayerLists();
    const std::vector<GridRow> rows[2] = {doc_.lineGridRows(), doc_.pointGridRows()};
    for (int tab = 0; tab < 2; ++tab) {
        QTableWidget* g = grids[size_t(tab)];
        const QSignalBlocker block(g);
        fillGrid(g, rows[tab]);
        QComboBox* nav = FieldCodeCombo[size_t(tab)];
        nav->clear();
        const auto& defsCodes = rows[tab];
        for (size_t i = 0; i < defsCodes.size(); ++i)
            nav->addItem(q(tab == 0 ? doc_.lineDefs[i + 1].Code.value() : doc_.pointDefs[i + 1].Code.value()));
    }
    // This ends the Busy::Loading state set by Form_Activate.
    doc_.busy = Busy::Idle;
    // Resetting the remembered row makes the enterShownRow call below refresh everything.
    currentRow = -1;
    resizeColumns();
    // The lines grid starts on its first row whenever it has codes. The points grid gets a first
    // row only when it is on show and has no current row.
    if (FieldCodeCombo[0]->count() > 0) {
        FieldCodeCombo[0]->setCurrentIndex(0);
        grids[0]->setCurrentCell(0, 0);
    }
    if (gridsTab->currentIndex() == 1 && grids[1]->rowCount() > 0 && grids[1]->currentRow() < 0)
        grids[1]->setCurrentCell(0, 0);
    enterShownRow();
}

// The previews, texture and style buttons follow the current row of the grid
// on show: the row remembered belongs to whichever grid was entered last.
void FeaturesEditor::enterShownRow() {
    // Both remembered values are cleared so that enterCell does not skip the row as already
    // entered. With no current row, the empty previews are drawn directly.
    const int tab = gridsTab->currentIndex();
    const QTableWidget* g = grids[size_t(tab)];
    currentRow = -1;
    currentCol = -1;
    if (g->currentRow() >= 0) {
        enterCell(tab, g->currentRow(), std::max(g->currentColumn(), 0));
    } else {
        drawStylePreview(tab);
        showTexturePicture(tab);
    }
}

// Reads only the first definition-count rows, so the blank row of an empty grid is never returned.
// Each row holds every column's text, plus the colour from the colour cell's data.
std::vector<GridRow> FeaturesEditor::gridRows(int tab) const {
    const QTableWidget* g = grids[size_t(tab)];
    const int count = tab == 0 ? doc_.lineDefCount : doc_.pointDefCount;
    std::vector<GridRow> rows;
    rows.reserve(size_t(std::max(count, 0)));
    for (int r = 0; r < count && r < g->rowCount(); ++r) {
        GridRow row;
        for (int c = 0; c < g->columnCount(); ++c) row.cells.push_back(cellText(g, r, c));
        row.colour = cellColour(g, r);
        rows.push_back(std::move(row));
    }
    return rows;
}

FeatureIndex FeaturesEditor::indexOf(const std::string& code) const {
    return features_editor::indexOf(code, doc_.pointDefs, doc_.pointDefCount, doc_.lineDefs, doc_.lineDefCount);
}

// Gives the tab of a grid or of one of its three editors, or -1 for any other watched object.
int FeaturesEditor::tabOf(QObject* o) const {
    for (int t = 0; t < 2; ++t)
        if (o == grids[size_t(t)] || o == EditBox[size_t(t)] || o == layerList[size_t(t)] ||
            o == codeList[size_t(t)])
            return t;
    return -1;
}

// ---- in-cell editing ----

void FeaturesEditor::startEdit(int tab, int key) {
    QTableWidget* g = grids[size_t(tab)];
    const int row = g->currentRow(), col = g->currentColumn();
    const int count = tab == 0 ? doc_.lineDefCount : doc_.pointDefCount;
    if (row < 0 || col < 0 || row >= count || doc_.busy != Busy::Idle) return;
    const int kind = columnEditKinds[size_t(col)];
    const std::string before = cellText(g, row, col);
    // The colour column opens the colour chooser. The row counts as changed only when the stored,
    // mapped colour differs from the old one.
    if (kind == ColourKind) {
        const int32_t old = cellColour(g, row);
        if (auto chosen = kvr::ui::chooseProgramColour(old, this, "Colour")) {
            paintCell(g, row, *chosen);
            if (cellColour(g, row) != old) {
                markChanged();
                drawStylePreview(tab);
            }
        }
        return;
    }
    // Cycling columns step to their next value at each activation, with no editor. On the lines
    // grid, the kind column then runs the break-line check.
    if (kind == CycleKind) {
        const auto& values = (tab == 0 && col == KindCol) ? breakKindNames : yesNoNames;
        setCellText(g, row, col, nextCycleValue(values, before));
        markChanged();
        if (tab == 0 && col == KindCol) checkBreakLineKind();
        return;
    }
    const QRect rect = g->visualRect(g->model()->index(row, col));
    if (kind == ListKind) {
        QComboBox* list = col == StyleCol ? codeList[size_t(tab)] : layerList[size_t(tab)];
        // The row is remembered because endEdit writes the style list's choice into this row, even
        // if the current row has moved since.
        if (col == StyleCol) savedEditRow[size_t(tab)] = row;
        list->setCurrentIndex(LIB_CTRL::findListItem(*list, before));
        // Text that matches no entry still shows as typed text.
        if (list->currentIndex() < 0) list->setEditText(q(before));
        // The list is at least 97 pixels wide, and its height is the combo's own, not the cell's.
        list->setGeometry(rect.x(), rect.y(), std::max(rect.width(), 97), list->sizeHint().height());
        list->show();
        list->setFocus();
        return;
    }
    QLineEdit* edit = EditBox[size_t(tab)];
    // Only a character above 32 replaces the text. Return, Enter and Space arrive here as 0 and
    // keep the cell's text.
    if (key > 32) {
        edit->setText(QString(QChar(key)));
    } else {
        edit->setText(q(before));
    }
    edit->setCursorPosition(edit->text().size());
    edit->setGeometry(rect);
    edit->show();
    edit->setFocus();
}

// All three editors are hidden, and nothing is written to the grid.
void FeaturesEditor::cancelEdit(int tab) {
    EditBox[size_t(tab)]->hide();
    codeList[size_t(tab)]->hide();
    layerList[size_t(tab)]->hide();
    grids[size_t(tab)]->setFocus();
}

// Returns true when the typed layer exists or is added. A new name must be confirmed and must pass
// isValidLayerName. It is then added to doc_'s layer table and to both tabs' lists.
bool FeaturesEditor::commitLayer(int tab) {
    QComboBox* list = layerList[size_t(tab)];
    const std::string typed = s(list->currentText());
    const int found = LIB_CTRL::findListItem(*list, typed);
    if (found >= 0) {
        list->setCurrentIndex(found);
        return true;
    }
    using namespace kvr::ui;
    const int answer = msgBox(missingLayerQuestion(typed), vbYesNo | vbQuestion, "Features");
    if (answer != vbYes) {
        // On No, the list goes back to the cell's present layer and stays open, and the edit
        // counts as refused.
        list->setCurrentIndex(LIB_CTRL::findListItem(*list, cellText(grids[size_t(tab)], grids[size_t(tab)]->currentRow(),
                                                                       grids[size_t(tab)]->currentColumn())));
        list->setFocus();
        return false;
    }
    if (!isValidLayerName(typed)) {
        msgBox(invalidLayerMessage(typed), vbExclamation, "Features");
        list->setFocus();
        return false;
    }
    FeatFile::findOrAddLayer(doc_.layerNames, doc_.layerCount, typed);
    for (auto* l : layerList) l->addItem(q(typed));
    // The name just added is the last entry, at count - 1.
    list->setCurrentIndex(list->count() - 1);
    return true;
}

// Returns false only when an open editor's text is refused, and that editor then keeps focus. With
// no cell or no open editor, it returns true.
bool FeaturesEditor::endEdit(int tab) {
    QTableWidget* g = grids[size_t(tab)];
    const int row = g->currentRow(), col = g->currentColumn();
    if (row < 0 || col < 0) return true;
    QWidget* editor = nullptr;
    std::string text;
    if (codeList[size_t(tab)]->isVisible()) {
        editor = codeList[size_t(tab)];
        text = s(codeList[size_t(tab)]->currentText());
        // A heading chooses nothing.
        const int at = codeList[size_t(tab)]->findText(q(text));
        if (at >= 0 && !(codeList[size_t(tab)]->model()->flags(codeList[size_t(tab)]->model()->index(at, 0)) &
                         Qt::ItemIsEnabled)) {
            cancelEdit(tab);
            return true;
        }
        // The style list writes into the row it was opened on.
        const int target = savedEditRow[size_t(tab)] >= 0 ? savedEditRow[size_t(tab)] : row;
        const std::string before = cellText(g, target, StyleCol);
        codeList[size_t(tab)]->hide();
        if (text != before) {
            setCellText(g, target, StyleCol, text);
            afterCellChange(tab, target, StyleCol, before);
        }
        return true;
    }
    if (layerList[size_t(tab)]->isVisible()) {
        if (!commitLayer(tab)) return false;
        editor = layerList[size_t(tab)];
        text = s(layerList[size_t(tab)]->currentText());
    } else if (EditBox[size_t(tab)]->isVisible()) {
        editor = EditBox[size_t(tab)];
        text = s(EditBox[size_t(tab)]->text());
        // confirmWidth decides whether the width text can stay. If not, the box keeps focus and
        // the text.
        if (col == WidthCol && !confirmWidth(text)) {
            EditBox[size_t(tab)]->setFocus();
            return false;
        }
        // The new code is checked against every other defined row's code. A problem is ignored
        // when the text equals the cell's old code, trimmed and case ignored. For example,
        // retyping "ab" as "AB" passes even if it clashes with another row.
        if (col == CodeCol) {
            std::vector<std::string> others;
            for (int r = 0; r < (tab == 0 ? doc_.lineDefCount : doc_.pointDefCount); ++r)
                if (r != row) others.push_back(cellText(g, r, CodeCol));
            const std::string problem = fieldCodeProblem(text, others);
            if (!problem.empty() && !kvr::rt::equalsNoCase(kvr::rt::Trim(text), kvr::rt::Trim(cellText(g, row, col)))) {
                kvr::ui::msgBox(problem, kvr::ui::vbExclamation, "Features Manager");
                EditBox[size_t(tab)]->setFocus();
                return false;
            }
        }
    }
    if (!editor) return true;
    const std::string before = cellText(g, row, col);
    editor->hide();
    setCellText(g, row, col, text);
    // Only an exact text difference goes on to afterCellChange.
    if (text != before) afterCellChange(tab, row, col, before);
    return true;
}

// Marks the document changed for any difference. Only a change beyond letter case then redraws the
// preview or renames the navigator entry.
void FeaturesEditor::afterCellChange(int tab, int row, int col, const std::string& before) {
    QTableWidget* g = grids[size_t(tab)];
    const std::string now = cellText(g, row, col);
    // Any difference counts as a change, letter case included, so that it is saved.
    markChanged();
    if (kvr::rt::equalsNoCase(now, before)) return;
    if (col == StyleCol || col == WidthCol) drawStylePreview(tab);
    // The navigator entry at the same index as the row is renamed and selected.
    if (col == CodeCol && row < FieldCodeCombo[size_t(tab)]->count()) {
        FieldCodeCombo[size_t(tab)]->setItemText(row, q(now));
        FieldCodeCombo[size_t(tab)]->setCurrentIndex(row);
    }
}

// Does nothing while the document is busy or when the cell was already entered. A move within the
// same row only records the new column. A new row brings the navigator, previews and texture up to
// date, and then the style buttons for a defined point row or the kind buttons for a defined line
// row.
void FeaturesEditor::enterCell(int tab, int row, int col) {
    if (doc_.busy != Busy::Idle) return;
    if (row == currentRow && col == currentCol) return;
    currentCol = col;
    if (row == currentRow) return;
    currentRow = row;
    QComboBox* nav = FieldCodeCombo[size_t(tab)];
    // An empty navigator shows no entry.
    if (nav->count() == 0) {
        nav->setCurrentIndex(-1);
    } else if (row >= 0 && row < nav->count() && nav->currentIndex() != row) {
        nav->setCurrentIndex(row);
    }
    drawStylePreview(tab);
    showTexturePicture(tab);
    const int count = tab == 0 ? doc_.lineDefCount : doc_.pointDefCount;
    if (row < 0 || row >= count) return;
    if (tab == 1) {
        // Grid row r belongs to pointDefs[r + 1].
        const int style = doc_.pointDefs[size_t(row) + 1].Style;
        if (style == 0) optFlat->setChecked(true);
        if (style == 1) optRotated->setChecked(true);
    } else {
        showKind(cellText(grids[0], row, KindCol));
    }
}

// The target is taken from the current cell before the commit. The grid moves only when the edit
// is kept and the target lies inside it, so an arrow key at an edge just commits. For example, Up
// on row 0 aims at row -1 and stays put.
void FeaturesEditor::moveFromEditor(int tab, int dRow, int dCol) {
    QTableWidget* g = grids[size_t(tab)];
    g->setFocus();
    const int row = g->currentRow() + dRow, col = g->currentColumn() + dCol;
    if (!endEdit(tab)) return;
    if (row >= 0 && row < g->rowCount() && col >= 0 && col < g->columnCount()) g->setCurrentCell(row, col);
}

// Objects that belong to neither tab go to the base filter.
bool FeaturesEditor::eventFilter(QObject* watched, QEvent* event) {
    const int tab = tabOf(watched);
    if (tab < 0) return QMainWindow::eventFilter(watched, event);
    // When a grid takes focus, any edit still open in it is committed. Returning false lets the
    // grid receive the focus as usual.
    if (event->type() == QEvent::FocusIn && watched == grids[size_t(tab)]) {
        setMenusForTab();
        endEdit(tab);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QTableWidget* g = grids[size_t(tab)];
    if (watched == g) {
        // Return, Enter and Space open the editor with the cell's own text. A printable key typed
        // without Ctrl or Alt opens it starting with that character.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) {
            startEdit(tab, 0);
            return true;
        }
        const QString t = key->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            startEdit(tab, t.at(0).unicode());
            return true;
        }
        return false;
    }
    // Every watched object here other than the text box is one of the two lists.
    const bool isList = watched != EditBox[size_t(tab)];
    switch (key->key()) {
    case Qt::Key_Escape:
        // The typed or chosen text is dropped.
        cancelEdit(tab);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (endEdit(tab)) g->setFocus();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // In a list, Up and Down move through the list entries instead of leaving the editor.
        if (isList) return false;
        moveFromEditor(tab, key->key() == Qt::Key_Up ? -1 : 1, 0);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        QLineEdit* line = isList ? static_cast<QComboBox*>(watched)->lineEdit() : EditBox[size_t(tab)];
        if (!line) return false;
        const int len = static_cast<int>(line->text().size());
        const int pos = line->cursorPosition();
        // Left leaves the editor only at position 0 with not all of the text selected. Right
        // leaves only at the end of the text. For example, with "AB" and the caret at 2, Right
        // moves to the next column, while at 1 it moves the caret.
        const bool allSelected = line->hasSelectedText() && line->selectedText().size() == len && len > 0;
        if (key->key() == Qt::Key_Left && (pos > 0 || allSelected)) return false;
        if (key->key() == Qt::Key_Right && pos < len) return false;
        moveFromEditor(tab, 0, key->key() == Qt::Key_Left ? -1 : 1);
        return true;
    }
    default:
        return false;
    }
}

// ---- previews and break-line kinds ----

void FeaturesEditor::drawStylePreview(int tab) {
    QTableWidget* g = grids[size_t(tab)];
    const int row = g->currentRow();
    const int count = tab == 0 ? doc_.lineDefCount : doc_.pointDefCount;
    kvr::plan::PictureBox pic(PreviewWidth, PreviewHeight, 15);
    // Symbols are fitted into the box from (1, 1) to (2.8, 2.8): the picture
    // shows that box with a margin, Y upwards, at one scale across and down.
    const double halfWidth = 2.0 / PreviewHeight * PreviewWidth / 2;
    pic.Scale(1.9 - halfWidth, 2.9, 1.9 + halfWidth, 0.9);
    if (row >= 0 && row < count) {
        const std::string name = cellText(g, row, StyleCol);
        const int n = doc_.symbols.find(name);
        const auto colour = static_cast<uint32_t>(cellColour(g, row));
        if (tab == 0) {
            // A line style shows as a line: its pattern along the middle.
            previewPen = previewPenWidth(cellText(g, row, WidthCol), pic.TwipsPerPixelX());
            pic.setDrawWidth(previewPen);
            drawLineStylePreview(pic, doc_.symbols, n, name, colour);
        } else if (n >= 1 && n <= doc_.symbols.lastfeat) {
            previewPen = previewPenWidth(cellText(g, row, WidthCol), pic.TwipsPerPixelX());
            pic.setDrawWidth(previewPen);
            // Feature n's rows run from firstRow(n) for LinesPerFeatureDef[n] rows. For example,
            // first 10 with 4 lines gives rows 10 to 13.
            const int first = doc_.symbols.firstRow(n);
            const int last = first + doc_.symbols.LinesPerFeatureDef[size_t(n)] - 1;
            // The shape is placed at (1, 1) at size 1.8, which fills the box described above.
            Three_D::drawFeatureShape(&pic, doc_.symbols.FeatureDefLines, first, last, 1.0, 1.0, 1, 1, 1.8f, 1.8f, 3,
                                      colour, 0, 0, 0);
        } else if (tab == 1) {
            pic.setDrawWidth(previewPen);
            const std::string up = kvr::rt::UCase(kvr::rt::Trim(name));
            double radius = 0;
            // The POINT shape draws a small dot, a thirteenth of the scale width, and CIRCLE draws
            // a circle a third of it, both centred. Any other name leaves the picture blank.
            if (up == ".POINT" || up == "POINT") radius = pic.ScaleWidth() / 13;
            if (up == ".CIRCLE" || up == "CIRCLE") radius = pic.ScaleWidth() / 3;
            if (radius > 0)
                pic.Circle(pic.ScaleLeft() + pic.ScaleWidth() / 2, pic.ScaleTop() + pic.ScaleHeight() / 2, radius,
                           colour);
        }
    }
    PointPic->setPixmap(QPixmap::fromImage(pic.image()));
}

// The picture is cleared first, so a missing row, name or file leaves it empty. The name is tried
// as given, then inside texturePath.
void FeaturesEditor::showTexturePicture(int tab) {
    const int row = grids[size_t(tab)]->currentRow();
    const int count = tab == 0 ? doc_.lineDefCount : doc_.pointDefCount;
    TexPic->clear();
    if (row < 0 || row >= count) return;
    const std::string name = tab == 0 ? doc_.lineDefs[size_t(row) + 1].Texture : doc_.pointDefs[size_t(row) + 1].Texture;
    if (kvr::rt::Trim(name).empty()) return;
    std::string path;
    if (Lib_Browse::doesFileExist(name)) path = name;
    else if (Lib_Browse::doesFileExist(doc_.texturePath + "/" + name)) path = doc_.texturePath + "/" + name;
    if (path.empty()) return;
    // A texture that does not load shows no picture.
    try {
        const QImage picture = MFreeImage::LoadImageFile(path);
        if (!picture.isNull()) TexPic->setPixmap(QPixmap::fromImage(picture));
    } catch (const kvr::rt::Error&) {
    }
}

// Kind text that names no kind (button -1) leaves the buttons as they were.
void FeaturesEditor::showKind(const std::string& kindText) {
    const int b = breakKindButton(kindText);
    if (b >= 0) pressKind(b);
}

void FeaturesEditor::pressKind(int kind) {
    // Exactly one button is pressed, and the Line menu ticks the same kind.
    for (int i = 0; i < 4; ++i) {
        kindButtons[size_t(i)]->setChecked(i == kind);
        MNU_Line_Break[size_t(i)]->setChecked(i == kind);
    }
}

// The whole set of line rows is checked around the current row, with -1 taken as 0. When a fix
// comes back, its message is shown and its kind is written into the current row, and then the
// buttons follow that cell.
void FeaturesEditor::checkBreakLineKind() {
    QTableWidget* g = grids[0];
    const int row = g->currentRow();
    const std::vector<GridRow> rows = gridRows(0);
    if (auto fix = features_editor::checkBreakLineKind(rows, size_t(std::max(row, 0)))) {
        kvr::ui::msgBox(fix->message, kvr::ui::vbExclamation, "Features Manager");
        setCellText(g, row, KindCol, fix->newKind);
    }
    showKind(cellText(g, row, KindCol));
}

// clicked arrives after the toggle, so an unchecked button means the click fell on the one already
// pressed.
void FeaturesEditor::setKindFromToolbar(int kind) {
    // A click on the pressed button only keeps it pressed.
    if (!kindButtons[size_t(kind)]->isChecked()) {
        kindButtons[size_t(kind)]->setChecked(true);
        return;
    }
    kindButtonClick(kind);
}

// The buttons and menu follow the click even with no defined row. The cell is written only when
// the kind differs, case ignored, and then the break-line check runs.
void FeaturesEditor::kindButtonClick(int kind) {
    QTableWidget* g = grids[0];
    const int row = g->currentRow();
    pressKind(kind);
    if (row < 0 || row >= doc_.lineDefCount) return;
    const std::string old = cellText(g, row, KindCol);
    const std::string& now = breakKindNames[size_t(kind)];
    if (kvr::rt::equalsNoCase(now, old)) return;
    setCellText(g, row, KindCol, now);
    markChanged();
    checkBreakLineKind();
}

// The button is checked first, as a click would leave it, and then kindButtonClick does the rest.
void FeaturesEditor::lineMenuClick(int kind) {
    kindButtons[size_t(kind)]->setChecked(true);
    kindButtonClick(kind);
}

// ---- sorting ----

void FeaturesEditor::MNU_Settings_Sort_Click(int entry) {
    if (entry < 0 || entry > 2) entry = 0;
    for (int i = 0; i < 3; ++i) MNU_Settings_Sort[size_t(i)]->setChecked(i == entry);
    sortGrid(sortColumnOfEntry(entry));
}

// Sorts only the grid on show. Its definitions table is permuted by the same order, so row i stays
// paired with definition i + 1. For example, codes B, A, C sorted by code give order {1, 0, 2}:
// the new row 0 is the old row 1, and definition 1 takes the old definition 2.
void FeaturesEditor::sortGrid(int column) {
    const int tab = gridsTab->currentIndex() == 1 ? 1 : 0;
    endEdit(tab);
    std::vector<GridRow> rows = gridRows(tab);
    const std::vector<size_t> order = sortOrder(rows, column);
    if (tab == 1) applyOrder(doc_.pointDefs, order);
    else applyOrder(doc_.lineDefs, order);
    std::vector<GridRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    QTableWidget* g = grids[size_t(tab)];
    {
        const QSignalBlocker block(g);
        // An empty order leaves the grid's blank row in place.
        if (!sorted.empty()) fillGrid(g, sorted);
        QComboBox* nav = FieldCodeCombo[size_t(tab)];
        nav->clear();
        for (const auto& r : sorted) nav->addItem(q(r.cells[CodeCol]));
    }
    // Refreshes the previews and buttons for whatever row now sits at the current position.
    currentRow = -1;
    enterCell(tab, g->currentRow(), g->currentColumn());
}

// ---- files ----

void FeaturesEditor::Mnu_File_Save_Click() {
    for (int t = 0; t < 2; ++t) endEdit(t);
    doc_.save(gridRows(0), gridRows(1));
    setWindowTitle(q(doc_.caption()));
}

void FeaturesEditor::saveAs(const std::string& file) {
    // An empty name, such as when the file dialog is cancelled, saves nothing.
    if (file.empty()) return;
    for (int t = 0; t < 2; ++t) endEdit(t);
    doc_.saveAs(file, gridRows(0), gridRows(1));
    setWindowTitle(q(doc_.caption()));
}

void FeaturesEditor::saveAsCommand() {
    int16_t existing = 0;
    // The dialog opens in the job's coordinate folder when a job is open, and otherwise with no
    // folder.
    const std::string folder = kvr::hasJob() ? kvr::JobFolder + "/" + kvr::CoordFolderName : std::string();
    saveAs(FILEOPS::SaveFileAs("ini", "features.ini", "Settings Files (*.ini)|*.ini|All Files|*.*", false, existing, 0,
                               folder, ""));
}

// Returns false, and the window stays open, when an edit is refused, when Cancel is chosen, or
// when a save leaves changes unsaved. closing_ is set around close() so closeEvent accepts without
// asking again.
bool FeaturesEditor::exitCommand() {
    using namespace kvr::ui;
    for (int t = 0; t < 2; ++t)
        if (!endEdit(t)) return false;
    if (doc_.dataChanged) {
        const int answer = msgBox("File not saved. Changes made\nSave File ?", vbYesNoCancel | vbExclamation);
        if (answer == vbCancel) return false;
        if (answer == vbYes) {
            Mnu_File_Save_Click();
            // A failed save keeps the window open with the edits.
            if (doc_.dataChanged) return false;
        }
    }
    // Choice 0 returns to the previously saved features file, choice 1 keeps the current one, and
    // 2 cancels the close.
    if (doc_.asksFileSwitch()) {
        const int choice = LIB_WND::customMessageBox(
            "Features",
            "Different Features file being used." + LIB_STRG::LineBreak + LIB_STRG::LineBreak + "Do you want to:?", 3,
            {"Return to using the previously saved file " + doc_.savedFeaturesFileName,
             "Use the current file " + doc_.featuresFileName, "Cancel"},
            0, 1, 2);
        if (choice == 2) return false;
        doc_.keepFileAfterSwitch(choice == 0);
    }
    // The Sort entry stored is the first ticked one, or 0 when none is ticked.
    if (kvr::SaveSettings) {
        int entry = 0;
        for (int i = 0; i < 3; ++i)
            if (MNU_Settings_Sort[size_t(i)]->isChecked()) {
                entry = i;
                break;
            }
        doc_.writeClosingSettings(entry);
    }
    closing_ = true;
    close();
    closing_ = false;
    return true;
}

// A close that does not come from exitCommand, such as the window's close button, runs exitCommand
// to ask first.
void FeaturesEditor::closeEvent(QCloseEvent* event) {
    // A close asked for while a file is read or written or the report prints
    // (window events go on meanwhile) waits until that work has ended.
    if (doc_.busy != Busy::Idle) {
        event->ignore();
        return;
    }
    if (closing_) {
        event->accept();
        return;
    }
    if (exitCommand()) event->accept();
    else event->ignore();
}

void FeaturesEditor::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    resizeColumns();
}

void FeaturesEditor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    resizeColumns();
}

// Also runs on resize and show events, which can arrive before the grids and tab widget exist.
// Both grids get the same share.
void FeaturesEditor::resizeColumns() {
    if (!grids[0] || !gridsTab) return;
    // The grid on show gives the width for both; 400 twips stay free.
    const int width = grids[size_t(gridsTab->currentIndex() == 1 ? 1 : 0)]->width();
    // The width is split into seven shares of at least 20 pixels each, even for the six-column
    // points grid. For example, a 634-pixel grid gives (634 - 27) / 7 = 86.
    const int w = std::max(20, (width - 27) / 7);
    // Equal shares, yet no column narrower than its heading and its texts:
    // a narrow window scrolls the grid rather than cut them.
    for (auto* g : grids)
        for (int c = 0; c < g->columnCount(); ++c)
            g->setColumnWidth(c, std::max({w, g->horizontalHeader()->sectionSizeHint(c), textColumnWidth(*g, c)}));
}

// The grid row becomes a 1-based definition index. No current row gives 0, which
// showDefaultAttributes rejects.
void FeaturesEditor::DefaultAttributes_Click() {
    const int kind = gridsTab->currentIndex();
    const int row = grids[size_t(kind)]->currentRow();
    showDefaultAttributes(row < 0 ? 0 : row + 1, kind);
}

// Does nothing for an index outside 1 to the tab's definition count, or when the dialog's OK tag
// is not "True". The dialog closes before anything is signalled.
void FeaturesEditor::showDefaultAttributes(int index, int kind) {
    const bool line = kind == 0;
    if (index <= 0 || index > (line ? doc_.lineDefCount : doc_.pointDefCount)) return;
    auto& texts = doc_.annotationTexts;
    AttributeValues v;
    {
        DefaultFeatureAttributes dialog(this);
        if (line) dialog.setValues(lineAttributes(doc_.lineDefs[size_t(index)], texts, kvr::NumberFormat));
        else
            dialog.setValues(pointAttributes(doc_.pointDefs[size_t(index)], texts, numberOfNotesCols, kvr::NumberFormat));
        dialog.exec();
        if (dialog.okButtonTag != QStringLiteral("True")) return;
        v = dialog.values();
    }
    if (line) {
        auto& def = doc_.lineDefs[size_t(index)];
        // The changed flag is set only when reading the values back changes the definition.
        if (readLineAttributes(v, def, texts)) doc_.dataChanged = true;
        const auto d = def;
        // A listener may close and delete this window: nothing of it is used after.
        emit LineFeatureChanged(q(d.Code.value()), q(d.Texture), d.Height, d.SizeX, d.ScaleToNext);
    } else {
        auto& def = doc_.pointDefs[size_t(index)];
        if (readPointAttributes(v, def, texts)) doc_.dataChanged = true;
        const auto d = def;
        emit PointFeatureChanged(q(d.Code.value()), q(d.Texture), d.Style, d.Height, d.SizeX);
    }
}

// The search runs only after any open edit on the tab on show is committed. The entry found is a
// navigator index, and so also a grid row.
void FeaturesEditor::findFeatureCommand() {
    if (!endEdit(gridsTab->currentIndex())) return;
    const auto found = features_editor::findFeature(FieldCodeCombo[0], FieldCodeCombo[1], this);
    if (!found) return;
    gridsTab->setCurrentIndex(found->tab);
    QTableWidget* grid = grids[size_t(found->tab)];
    FieldCodeCombo[size_t(found->tab)]->setCurrentIndex(found->entry);
    grid->setCurrentCell(found->entry, std::max(0, grid->currentColumn()));
    grid->scrollToItem(cell(grid, found->entry, 0));
    grid->setFocus();
}

void FeaturesEditor::defaultFeaturesCommand() {
    ShapeRows rows;
    {
        DefFeaturesDlg dialog(this);
        for (int i = 1; i <= doc_.layerCount && i < static_cast<int>(doc_.layerNames.size()); ++i)
            dialog.LayerList->addItem(q(doc_.layerNames[size_t(i)]));
        dialog.setRows(shapeRows(doc_.defaultShapeStyles, doc_.defaultShapeLayers, doc_.layerNames, doc_.layerCount));
        dialog.exec();
        // OK is read from the global DialogOK. Any other result leaves everything as it was.
        if (kvr::DialogOK != kvr::vbTrue) return;
        rows = dialog.rows();
    }
    // After OK, the document counts as changed even when nothing differs. The layer lists are
    // refilled to match the layer table after the read.
    readShapeRows(rows, doc_.defaultShapeStyles, doc_.defaultShapeLayers, doc_.layerNames, doc_.layerCount);
    doc_.dataChanged = true;
    fillLayerLists();
}

// Runs after committing any open edit. The dialog receives every code of the tab on show and the
// tab's layer and style lists. On Cancel, no codes are ticked and the loop does nothing.
void FeaturesEditor::GlobalButton_Click() {
    const int tab = gridsTab->currentIndex();
    if (!endEdit(tab)) return;
    const bool lines = tab == 0;
    GlobalChoices c;
    std::vector<int> ticked;
    {
        GlobalSwitch dialog(this);
        dialog.setDoingLines(lines);
        const int count = lines ? doc_.lineDefCount : doc_.pointDefCount;
        for (int i = 1; i <= count; ++i)
            dialog.addFeature(q(lines ? doc_.lineDefs[size_t(i)].Code.value() : doc_.pointDefs[size_t(i)].Code.value()));
        QComboBox* layers = layerList[size_t(tab)];
        for (int i = 0; i < layers->count(); ++i) dialog.FeatCombo[1]->addItem(layers->itemText(i));
        QComboBox* styles = codeList[size_t(tab)];
        for (int i = 0; i < styles->count(); ++i) dialog.FeatCombo[0]->addItem(styles->itemText(i));
        dialog.exec();
        if (dialog.OK()) {
            c = dialog.choices();
            ticked = dialog.tickedFeatures();
        }
    }
    // Each ticked code's own row takes the grid's columns; its definition the rest.
    QTableWidget* g = grids[size_t(tab)];
    GlobalRun run;
    // The use choice goes to LineDrawCol on lines and to KindCol on points.
    const int drawCol = lines ? LineDrawCol : KindCol;
    for (int i : ticked) {
        // Ticked entries are 0-based rows. Only choices actually made are written, and GlobalRun
        // carries state from one ticked code to the next.
        if (i < g->rowCount()) {
            if (c.planFeature) setCellText(g, i, StyleCol, *c.planFeature);
            if (c.colour) paintCell(g, i, *c.colour);
            if (c.layer) setCellText(g, i, LayerCol, *c.layer);
            if (c.width) setCellText(g, i, WidthCol, *c.width);
            if (lines && c.breakLine) setCellText(g, i, KindCol, *c.breakLine);
            if (c.use) setCellText(g, i, drawCol, *c.use);
        }
        if (lines) applyGlobalChoices(c, doc_.lineDefs[size_t(i) + 1], doc_.annotationTexts, run);
        else applyGlobalChoices(c, doc_.pointDefs[size_t(i) + 1], doc_.annotationTexts, run);
    }
    // Set after Cancel too.
    doc_.dataChanged = true;
    drawStylePreview(tab);
}

// ---- adding and deleting codes ----

namespace {

using PointCodes = CodeList<FeatFile::PointFeatureDefTable>;
using LineCodes = CodeList<FeatFile::LineFeatureDefTable>;

std::vector<std::string> comboEntries(const QComboBox* combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(s(combo->itemText(i)));
    return entries;
}

}  // namespace

// Works on copies of the grid rows and navigator entries. addCode may extend them, together with
// the definitions table and its count. On success, the new code is the last row of the copy.
void FeaturesEditor::AddReference_Click() {
    const int tab = gridsTab->currentIndex() == 1 ? 1 : 0;
    if (!endEdit(tab)) return;
    std::vector<GridRow> rows = gridRows(tab);
    std::vector<std::string> entries = comboEntries(FieldCodeCombo[size_t(tab)]);
    bool added = false;
    Errors::StepRunner run("Adding Reference");
    run.step([&] {
        added = tab == 1 ? addCode(PointCodes{true, doc_.pointDefs, doc_.pointDefCount, rows, entries})
                         : addCode(LineCodes{false, doc_.lineDefs, doc_.lineDefCount, rows, entries});
    });
    if (!added) return;
    markChanged();
    const GridRow& row = rows.back();
    // For a grid with no codes, the copy holds one row, so r = 0 and the grid's blank row is
    // reused.
    const int r = static_cast<int>(rows.size()) - 1;
    QTableWidget* g = grids[size_t(tab)];
    FieldCodeCombo[size_t(tab)]->addItem(q(row.cells[CodeCol]));
    // A grid without codes gives its empty row to the first one.
    g->setRowCount(std::max(r + 1, 1));
    setCellText(g, r, CodeCol, row.cells[CodeCol]);
    setCellText(g, r, StyleCol, row.cells[StyleCol]);
    // Making the new row current here enters it, after its code and style are written and before
    // the rest of its cells.
    g->setCurrentCell(r, ColourCol);
    paintCell(g, r, row.colour);
    for (int c = LayerCol; c < g->columnCount(); ++c) setCellText(g, r, c, row.cells[size_t(c)]);
    if (tab == 0) showKind(row.cells[KindCol]);
    g->scrollToItem(cell(g, r, CodeCol), QAbstractItemView::PositionAtTop);
}

// Nothing happens without a defined current row, or when an open edit is refused. deleteCode works
// on copies of the rows and navigator entries, and on the definitions table and its count, which
// count refers to.
void FeaturesEditor::DeleteReference_Click() {
    const int tab = gridsTab->currentIndex() == 1 ? 1 : 0;
    QTableWidget* g = grids[size_t(tab)];
    int& count = tab == 1 ? doc_.pointDefCount : doc_.lineDefCount;
    const int row = g->currentRow();
    if (row < 0 || row >= count || row >= g->rowCount()) return;
    if (!endEdit(tab)) return;
    g->setCurrentCell(row, CodeCol);
    std::vector<GridRow> rows = gridRows(tab);
    std::vector<std::string> entries = comboEntries(FieldCodeCombo[size_t(tab)]);
    bool deleted = false;
    Errors::StepRunner run("Deleting Reference");
    run.step([&] {
        deleted = tab == 1 ? deleteCode(PointCodes{true, doc_.pointDefs, doc_.pointDefCount, rows, entries}, row)
                           : deleteCode(LineCodes{false, doc_.lineDefs, doc_.lineDefCount, rows, entries}, row);
    });
    if (!deleted) return;
    // Whether the deleted row was the last one is taken before the grid loses it.
    const bool wasLast = row == g->rowCount() - 1;
    {
        const QSignalBlocker block(g);
        // The grid keeps one empty row when its last code goes.
        if (g->rowCount() == 1) g->insertRow(1);
        g->removeRow(row);
    }
    QComboBox* nav = FieldCodeCombo[size_t(tab)];
    nav->removeItem(row);
    if (tab == 1) {
        // pointRowAfterDelete chooses the point row to show, using the count after the delete. A
        // negative result leaves the grid's own choice.
        const int target = pointRowAfterDelete(row, count);
        if (target >= 0) {
            const QSignalBlocker block(g);
            nav->setCurrentIndex(target);
            g->setCurrentCell(target, std::max(0, g->currentColumn()));
        }
    } else if (wasLast && g->rowCount() > 0) {
        // When the last line code was deleted, the new last row is scrolled into view.
        g->scrollToItem(cell(g, g->rowCount() - 1, CodeCol), QAbstractItemView::PositionAtTop);
    }
    // The row now current counts as newly entered: previews and navigator follow it.
    currentRow = -1;
    enterCell(tab, g->currentRow(), g->currentColumn());
    markChanged();
}
