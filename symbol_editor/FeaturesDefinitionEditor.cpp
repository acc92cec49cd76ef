/*
 * Builds and runs the feature definition editor dialog. It has a control bar for picking a symbol
 * and its point or line kind, a toolbar of canvas tools, a drawing canvas with scroll bars, a
 * sliding divider, a table of stroke coordinates and a status bar. buildControls and buildMenus
 * create the widgets; then come a GridRows over the table, a PictureBox sized to the drawing
 * widget and a CanvasView drawing into that picture from the rows. Menu ticks hold most display
 * state, which currentSettings and applySettings copy to and from EditorSettings. LayoutPass
 * places every widget from those ticks and the divider ratio.
 */
#include "FeaturesDefinitionEditor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "ColoursDisplayDlg.h"
#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "KvrGrid.h"
#include "LIB_DRAW.h"
#include "LIB_STRG.h"
#include "LIB_WND.h"
#include "PictureBox.h"
#include "PrintingWindows.h"
#include "ProgramSettings.h"
#include "SymbolCanvas.h"
#include "SymbolFile.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace symbol_editor {

namespace {

// Twips of the fixed parts of the window.
constexpr double ControlBarHeight = 335;
// Heights and widths are in twips and are converted with tw::toPixelsX/Y where they are used.
constexpr double ToolbarHeight = 330;
constexpr double StatusBarHeight = 315;
constexpr double ScrollThickness = 255;
constexpr double EditBarHeight = 195;
constexpr double CoordsPanelWidth = 3555;

void later(QAction* a, const char* why) {
    // Disables the action and shows the reason both as its status tip and as its tooltip.
    a->setEnabled(false);
    a->setStatusTip(QString::fromLatin1(why));
    a->setToolTip(a->statusTip());
}

}  // namespace

FeaturesDefinitionEditor::FeaturesDefinitionEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowMinimizeButtonHint) {
    setWindowTitle(QStringLiteral("Feature Definition Editor"));
    setSizeGripEnabled(true);
    // The overlay comes first because the drawing widget's overlay callback reads it.
    overlay_ = std::make_unique<RubberBandOverlay>();
    buildControls();
    buildMenus();
    // rows_ wraps numbersGrid, so it must come after buildControls has created the grid.
    rows_ = std::make_unique<GridRows>(*numbersGrid);
    // The picture takes the drawing widget's size, at least 1 by 1, and the canvas then draws into
    // it; applySettings and LayoutPass below need the canvas to exist.
    picture_ = std::make_unique<kvr::plan::PictureBox>(std::max(1, drawing->width()), std::max(1, drawing->height()));
    canvas = std::make_unique<CanvasView>(*picture_);
    // The grid question counts as yes only on Yes; vbDefaultButton2 makes No the default button.
    canvas->gridQuestion = [](int64_t nX, int64_t nY) {
        return kvr::ui::msgBox(LIB_DRAW::gridQuestionText(nX, nY),
                               kvr::ui::vbYesNo | kvr::ui::vbExclamation | kvr::ui::vbDefaultButton2,
                               "Draw Grid") == kvr::ui::vbYes;
    };
    // Loading: the table's default format, the settings, the highlight colour, a layout pass.
    numbersGrid->setDefaultNumberFormat(kvr::NumberFormat);
    EditorSettings s;
    // The grid's own formats are seeded first, so an empty or missing piece of "col formats" keeps
    // them.
    for (int c = 0; c < 4; ++c) s.columnFormats[size_t(c)] = numbersGrid->ColumnNumberFormat(c);
    readEditorSettings(s, settingsFile());
    applySettings(s);
    // The highlight depends on the line and screen colours, so it is chosen after applySettings.
    ChooseHighlightColour();
    doc.makeEmpty();
    emptyTable();
    // 9555 by 5730 twips, converted to pixels.
    resize(tw::toPixelsX(9555), tw::toPixelsY(5730));
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
    // LayoutPass returns at once without a canvas, so it must come after the canvas is made.
    LayoutPass();
}

FeaturesDefinitionEditor::~FeaturesDefinitionEditor() = default;

void FeaturesDefinitionEditor::buildControls() {
    menuBar = new QMenuBar(this);
    ControlBar = new QWidget(this);
    auto* featureLabel = new QLabel(QStringLiteral("Fea&ture:"), ControlBar);
    FeatureList = new QComboBox(ControlBar);
    FeatureList->setEditable(true);
    FeatureList->setInsertPolicy(QComboBox::NoInsert);
    featureLabel->setBuddy(FeatureList);
    PointFeatOpt = new QRadioButton(QStringLiteral("P&oint Feature"), ControlBar);
    LineFeatOpt = new QRadioButton(QStringLiteral("&Line Feature"), ControlBar);
    // From left to right, each at least as large as its text needs; the bar
    // as high as its tallest control needs.
    const int barH = std::max(tw::toPixelsY(ControlBarHeight), FeatureList->sizeHint().height() + 4);
    ControlBar->setMinimumHeight(barH);
    int x = tw::toPixelsX(60);
    for (QWidget* w : {static_cast<QWidget*>(featureLabel), static_cast<QWidget*>(FeatureList),
                       static_cast<QWidget*>(PointFeatOpt), static_cast<QWidget*>(LineFeatOpt)}) {
        const QSize hint = w->sizeHint();
        // The combo box is at least 3000 twips wide; the other controls take their hint width.
        // Each control is followed by a 120-twip gap.
        const int width = w == FeatureList ? std::max(tw::toPixelsX(3000), hint.width()) : hint.width();
        const int height = std::min(hint.height(), std::max(barH - 2, 1));
        // Each control is centred vertically in the bar, at a height no greater than the bar less
        // 2 pixels.
        w->setGeometry(x, std::max(0, (barH - height) / 2), width, height);
        x += width + tw::toPixelsX(120);
    }
    // activated is emitted only when the user picks an item, not when the list is filled by code.
    connect(FeatureList, &QComboBox::activated, this, [this](int) { FeatureList_Click(); });
    // Focus leaving the combo box or its line edit reaches eventFilter, which calls
    // FeatureList_LostFocus.
    FeatureList->installEventFilter(this);
    FeatureList->lineEdit()->installEventFilter(this);
    connect(PointFeatOpt, &QRadioButton::clicked, this, [this] {
        setKindButtons(false);
        RedrawCanvas();
        // Changing the kind counts as an unsaved change, so QueryUnload will offer to save.
        tableChanged = true;
    });
    connect(LineFeatOpt, &QRadioButton::clicked, this, [this] {
        setKindButtons(true);
        RedrawCanvas();
        tableChanged = true;
    });

    Toolbar = new QWidget(this);
    Toolbar1 = new QToolBar(Toolbar);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto tool = [this](const char* name, const char* text) {
        QAction* a = Toolbar1->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SelectButton = tool("SelectButton", "Select");
    ZoomButton = tool("ZoomButton", "Zoom");
    ZoomRealTime = tool("ZoomRealTime", "Zoom Realtime");
    Pan = tool("Pan", "Pan");
    AddButton = tool("AddButton", "Add Line");
    delteButton = tool("delteButton", "Delete Line");
    // The six tool actions can be checked; these and the three command actions below all pass
    // their own action to Toolbar1_ButtonClick.
    for (QAction* a : {SelectButton, ZoomButton, ZoomRealTime, Pan, AddButton, delteButton}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a); });
    }
    // Select is the starting tool; ZoomExtents checks it again.
    SelectButton->setChecked(true);
    UnzoomButton = tool("UnzoomButton", "Zoom Extents");
    saveButton = tool("saveButton", "Save");
    kill = tool("kill", "Delete Feature");
    for (QAction* a : {UnzoomButton, saveButton, kill})
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a); });

    drawing = new SymbolCanvas(this);
    // The canvas widget pulls its image and overlay through callbacks; they give null until a
    // picture exists.
    drawing->image = [this]() -> const QImage* { return picture_ ? &picture_->image() : nullptr; };
    drawing->wheel = [this](int delta) { wheelTurned(delta); };
    drawing->resized = [this] { resizePicture(); };
    drawing->overlay = [this]() -> const QImage* { return picture_ ? overlay_->image(*picture_) : nullptr; };
    drawing->mouseDown = [this](int b, QPointF at) {
        // Widget pixel positions are turned into drawing coordinates before the mouse handlers see
        // them.
        const QPointF p = toDrawing(at);
        drawing_MouseDown(b, p.x(), p.y());
    };
    drawing->mouseMove = [this](int b, QPointF at) {
        const QPointF p = toDrawing(at);
        drawing_MouseMove(b, p.x(), p.y());
    };
    drawing->mouseUp = [this](int b, QPointF at) {
        const QPointF p = toDrawing(at);
        drawing_MouseUp(b, p.x(), p.y());
    };
    drawing->click = [this] { drawing_Click(); };
    drawing->doubleClick = [this] { drawing_DblClick(); };
    drawScrollH = new QScrollBar(Qt::Horizontal, this);
    drawScrollV = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* b : {drawScrollH, drawScrollV}) b->setRange(0, CanvasView::ScrollMax);
    connect(drawScrollH, &QScrollBar::valueChanged, this, [this](int v) {
        // The widget repaints only when the canvas reports that the scroll moved the view.
        if (canvas->scrollHorizontal(*rows_, v)) drawing->update();
    });
    connect(drawScrollV, &QScrollBar::valueChanged, this, [this](int v) {
        if (canvas->scrollVertical(*rows_, v)) drawing->update();
    });

    EditBar = new QFrame(this);
    EditBar->setAutoFillBackground(true);
    QPalette pal = EditBar->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    EditBar->setPalette(pal);
    EditBar->setCursor(Qt::SizeVerCursor);
    EditBar->setToolTip(QStringLiteral("Sliding Divider"));
    // Presses and releases on the divider are handled in eventFilter, which moves the division
    // ratio.
    EditBar->installEventFilter(this);

    numbersGrid = new kvr::ui::KvrGrid(this);
    numbersGrid->setColumnHeaders({"Start X", "Start Y", "End X", "End Y"});
    numbersGrid->setAccessibleName(QStringLiteral("Lines"));
    connect(numbersGrid, &kvr::ui::KvrGrid::CellChanged, this, [this](int, int) {
        // filling_ is set while the table is filled by code, so those edits neither mark a change
        // nor redraw.
        if (filling_) return;
        tableChanged = true;
        RedrawCanvas();
    });
    connect(numbersGrid, &kvr::ui::KvrGrid::SelChange, this, [this] {
        if (filling_) return;
        // The canvas highlights the stroke of the first selected row.
        canvas->moveHighlight(*rows_, numbersGrid->SelStartRow());
        drawing->update();
    });

    StatusBar = new QWidget(this);
    MessagePanel = new QLabel(StatusBar);
    MessagePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CoordsPanel = new QWidget(StatusBar);
    ELabel = new QLabel(QStringLiteral("X"), CoordsPanel);
    NLabel = new QLabel(QStringLiteral("Y"), CoordsPanel);
    CoordsE = new QLineEdit(CoordsPanel);
    CoordsN = new QLineEdit(CoordsPanel);
    CoordsE->setReadOnly(true);
    CoordsN->setReadOnly(true);
    // Places are in twips: left, top, width, height.
    tw::place(ELabel, 60, 30, 200, 255);
    tw::place(CoordsE, 270, 0, 1450, 300);
    tw::place(NLabel, 1830, 30, 200, 255);
    tw::place(CoordsN, 2040, 0, 1450, 300);
    // A label is widened when its text needs more than its twips width.
    for (QLabel* l : {ELabel, NLabel}) l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
}

void FeaturesDefinitionEditor::buildMenus() {
    QMenu* file = menuBar->addMenu("&File");
    MNU_File_New = file->addAction("&New", this, [this] { NewDocument(); });
    MNU_File_New->setShortcut(QKeySequence("Ctrl+N"));
    MNU_File_Open = file->addAction("&Open...", this, [this] { MNU_File_Open_Click(); });
    MNU_File_Open->setShortcut(QKeySequence("Ctrl+O"));
    MNU_File_Save = file->addAction("&Save", this, [this] { MNU_File_Save_Click(); });
    MNU_File_Save->setShortcut(QKeySequence("Ctrl+S"));
    MNU_Save_As = file->addAction("Save &As...", this, [this] { MNU_Save_As_Click(); });
    MNU_File_Merge = file->addAction("&Merge...", this, [this] { MNU_File_Merge_Click(); });
    file->addSeparator();
    MNU_File_ImportDXF = file->addAction("Import from DXF", this, [this] { MNI_Import_DXF_Click(); });
    MNU_File_Print = file->addAction("&Print", this, [this] { MNU_File_Print_Click(); });
    MNU_File_Print->setShortcut(QKeySequence("Ctrl+P"));
    MNU_File_PrintSetup = file->addAction("P&rinter Setup...", this, [this] { MNU_FIle_PrintSetup_Click(); });
    file->addSeparator();
    // Close and Exit both go through reject, so QueryUnload can still stop them.
    MNU_File_Close = file->addAction("&Close", this, [this] { reject(); });
    MNU_File_Close->setShortcut(QKeySequence(Qt::Key_F4));
    MNU_File_Exit = file->addAction("E&xit Features Manager", this, [this] { reject(); });

    buildEditMenu(menuBar->addMenu("&Edit"));

    QMenu* feature = menuBar->addMenu("Fea&ture");
    MNU_Feature_Select = feature->addAction("&Select", this, [this] { FeatureList->setFocus(); });
    MNU_Feature_Select->setShortcut(QKeySequence("Ctrl+T"));
    MNU_Feature_New = feature->addAction("&New", this, [this] {
        std::string name;
        // AddFeature takes the name by non-const reference, hence the named empty string.
        AddFeature(name, false);
    });
    MNU_Feature_New->setShortcut(QKeySequence("Ctrl+F"));
    MNU_Feature_SaveAs = feature->addAction("Save &As...", this, [this] { MNU_Feature_SaveAs_Click(); });
    MNU_Feature_Delete = feature->addAction("&Delete", this, [this] { MNU_Feature_Delete_Click(); });
    feature->addSeparator();
    MNU_Feature_Point = feature->addAction("&Point Feature", this, [this] {
        // click() is used only when the kind differs, so the button's handler runs and marks the
        // table changed only on a real change.
        if (!PointFeatOpt->isChecked()) PointFeatOpt->click();
        RedrawCanvas();
    });
    MNU_Feature_Line = feature->addAction("&Line Feature", this, [this] {
        if (!LineFeatOpt->isChecked()) LineFeatOpt->click();
        RedrawCanvas();
    });
    MNU_Feature_Point->setCheckable(true);
    MNU_Feature_Line->setCheckable(true);

    QMenu* display = menuBar->addMenu("&Display");
    MNU_Display_Redraw = display->addAction("&Redraw", this, [this] { MNU_Display_Redraw_Click(); });
    MNU_Display_Redraw->setShortcut(QKeySequence(Qt::Key_F5));
    MNU_Display_Zoom = display->addAction("&Zoom", this, [this] { MNU_Display_Zoom_Click(); });
    MNU_Display_Zoom->setShortcut(QKeySequence(Qt::Key_F7));
    MNU_Display_Unzoom = display->addAction("Zoom E&xtents", this, [this] { ZoomExtents(); });
    MNU_Display_Unzoom->setShortcut(QKeySequence("Ctrl+F7"));
    MNU_Display_ZoomPrevious = display->addAction("Zoom &Previous", this, [this] { ZoomPrevious(); });
    display->addSeparator();
    MNU_Display_Grid = display->addAction("&Grid", this, [this] { MNU_Display_Grid_Click(); });
    MNU_Display_GridSetup = display->addAction("Gri&d Setup...", this, [this] { MNU_Display_GridSetup_Click(); });
    MNU_Display_DrawColour = display->addAction("&Colours...", this, [this] { MNU_Display_DrawColour_Click(); });
    display->addSeparator();
    // Makes an action checkable and, when relayout is true, runs LayoutPass after its tick flips.
    auto toggle = [this](QAction* a, bool relayout) {
        connect(a, &QAction::triggered, this, [this, relayout] {
            if (relayout) LayoutPass();
        });
        a->setCheckable(true);
    };
    MNU_Display_Drawing = display->addAction("Dra&wing");
    MNU_Display_Table = display->addAction("T&able");
    MNU_Display_Toolbar = display->addAction("Tool&bar");
    MNU_Display_Toolbar->setShortcut(QKeySequence(Qt::Key_F2));
    MNU_Display_Status = display->addAction("S&tatus Line");
    MNU_Display_Status->setShortcut(QKeySequence(Qt::Key_F3));
    MNU_Display_ShowCentre = display->addAction("Show Centre Point");
    MNU_Display_IP = display->addAction("Show Insertion Point");
    MNU_Display_Coords = display->addAction("Co-&ordinates");
    MNU_Display_Coords->setShortcut(QKeySequence(Qt::Key_F12));
    for (QAction* a : {MNU_Display_Drawing, MNU_Display_Table, MNU_Display_Toolbar, MNU_Display_ShowCentre,
                       MNU_Display_IP})
        toggle(a, true);
    MNU_Display_Grid->setCheckable(true);
    MNU_Display_Status->setCheckable(true);
    connect(MNU_Display_Status, &QAction::triggered, this, [this] {
        // Co-ordinates can be chosen only while the status bar is shown.
        MNU_Display_Coords->setEnabled(MNU_Display_Status->isChecked());
        LayoutPass();
    });
    MNU_Display_Coords->setCheckable(true);
    connect(MNU_Display_Coords, &QAction::triggered, this, [this] {
        CoordsPanel->setVisible(MNU_Display_Coords->isChecked());
        // Only the status panels move; the rest of the layout is unchanged.
        placeStatusPanels();
    });

    QMenu* settings = menuBar->addMenu("&Settings");
    MNU_Settings_SaveSettings = settings->addAction("&Save Settings on Exit", this,
                                                    [] { kvr::SaveSettings = !kvr::SaveSettings; });
    MNU_Settings_SaveSettings->setCheckable(true);
    // The tick is reloaded from kvr::SaveSettings each time the menu opens, so it shows the flag's
    // current value.
    connect(settings, &QMenu::aboutToShow, this,
            [this] { MNU_Settings_SaveSettings->setChecked(kvr::SaveSettings); });
    settings->addSeparator();
    MNU_Settings_Snap = settings->addAction("Snap to Point");
    MNU_Settings_Snap2Grid = settings->addAction("Snap to Grid");
    MNU_Settings_Snap_Radius =
        settings->addAction("Snap to Point Setting...", this, [this] { MNU_Settings_Snap_Radius_Click(); });
    // Each snap item flips its own tick and does nothing else.
    MNU_Settings_Snap->setCheckable(true);
    MNU_Settings_Snap2Grid->setCheckable(true);
    settings->addSeparator();
    MNU_Settings_Fonts = settings->addAction("&Fonts...", this, [this] { MNU_Settings_Fonts_Click(); });
    MNU_Settings_Margins = settings->addAction("&Margins...", this, [this] { MNU_Settings_Margins_Click(); });
    MNU_Settings_Format = settings->addAction("&Column Format...", this, [this] { MNU_Settings_Format_Click(); });
    // Fonts and Margins are disabled when PrintingWindows reports that it is unavailable.
    if (!PrintingWindows::available())
        for (QAction* a : {MNU_Settings_Fonts, MNU_Settings_Margins})
            later(a, "The report fonts and margins come with the printing windows");

    QMenu* help = menuBar->addMenu("&Help");
    for (const char* h : {"&Contents", "&Search...", "&How to Use Help"})
        later(help->addAction(QString::fromLatin1(h)), "The program has no help pages");
    MNU_Help_About = help->addAction("&About Features Editor...", this, [] {
        kvr::ui::msgBox(std::string(kvr::ui::ProgramTitle) + " - Feature Definition Editor", kvr::ui::vbInformation,
                        "About Features Editor");
    });
}

// ---- Settings ----

EditorSettings FeaturesDefinitionEditor::currentSettings() const {
    // Gathers into one EditorSettings the state that applySettings spreads over menu ticks,
    // members and the canvas.
    EditorSettings s;
    s.snap = MNU_Settings_Snap->isChecked();
    s.snapRadius = snapRadius;
    s.snapToGrid = MNU_Settings_Snap2Grid->isChecked();
    s.grid = MNU_Display_Grid->isChecked();
    s.gridType = gridType;
    s.gridAtZero = gridAtZero;
    s.gridColour = gridColour;
    s.gridSpacingX = gridSpacingX;
    s.gridSpacingY = gridSpacingY;
    s.gridShowSpacing = gridShowSpacing;
    s.drawColour = canvas->lineColour;
    s.screenColour = canvas->screenColour;
    s.drawing = MNU_Display_Drawing->isChecked();
    s.table = MNU_Display_Table->isChecked();
    s.toolbar = MNU_Display_Toolbar->isChecked();
    s.status = MNU_Display_Status->isChecked();
    s.coords = MNU_Display_Coords->isChecked();
    s.showCentre = MNU_Display_ShowCentre->isChecked();
    s.showInsertion = MNU_Display_IP->isChecked();
    s.centrePointColour = canvas->centrePointColour;
    s.insertionPointColour = canvas->insertionPointColour;
    s.divisionRatio = divisionRatio;
    // The formats are read back from the grid, which holds whatever was last applied or edited.
    for (int c = 0; c < 4; ++c) s.columnFormats[size_t(c)] = numbersGrid->ColumnNumberFormat(c);
    return s;
}

// Only stores values and ticks; the caller runs the layout and redraw.
void FeaturesDefinitionEditor::applySettings(const EditorSettings& s) {
    MNU_Settings_Snap->setChecked(s.snap);
    snapRadius = s.snapRadius;
    MNU_Settings_Snap2Grid->setChecked(s.snapToGrid);
    MNU_Display_Grid->setChecked(s.grid);
    gridType = s.gridType;
    gridAtZero = s.gridAtZero;
    gridColour = s.gridColour;
    gridSpacingX = s.gridSpacingX;
    gridSpacingY = s.gridSpacingY;
    gridShowSpacing = s.gridShowSpacing;
    canvas->lineColour = s.drawColour;
    canvas->screenColour = s.screenColour;
    MNU_Display_Drawing->setChecked(s.drawing);
    MNU_Display_Table->setChecked(s.table);
    MNU_Display_Toolbar->setChecked(s.toolbar);
    MNU_Display_Status->setChecked(s.status);
    MNU_Display_Coords->setChecked(s.coords);
    // The coordinates entry is enabled only when the status bar is on, as the Status handler does.
    MNU_Display_Coords->setEnabled(s.status);
    MNU_Display_ShowCentre->setChecked(s.showCentre);
    MNU_Display_IP->setChecked(s.showInsertion);
    CoordsPanel->setVisible(s.coords);
    canvas->centrePointColour = s.centrePointColour;
    canvas->insertionPointColour = s.insertionPointColour;
    divisionRatio = s.divisionRatio;
    for (int c = 0; c < 4; ++c) numbersGrid->setColumnNumberFormat(c, s.columnFormats[size_t(c)]);
}

// ---- Lifecycle ----

void FeaturesDefinitionEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The coordinate labels are reset to X and Y each time the window is shown.
    ELabel->setText(QStringLiteral("X"));
    NLabel->setText(QStringLiteral("Y"));
    CoordsPanel->setVisible(MNU_Display_Coords->isChecked());
    placeStatusPanels();
    // pendingOpen_ is cleared inside, so the file is loaded on the first show only.
    if (pendingOpen_) firstActivation();
    LayoutPass();
}

void FeaturesDefinitionEditor::firstActivation() {
    pendingOpen_ = false;
    // The file to open is kept across NewDocument and then put back, so whatever NewDocument does
    // to currentFile cannot lose it.
    const std::string symbolFile = currentFile;
    NewDocument();
    currentFile = symbolFile;
    previousFile = currentFile;
    ReadFeatureFile();
    refreshFeatureList();
    // The first entry is selected when the file holds any.
    if (doc.entryCount() > 0) selectEntry(0);
    ApplyInitialValue();
}

void FeaturesDefinitionEditor::reject() {
    // The dialog ends only when QueryUnload agrees; Escape also arrives here through QDialog.
    if (QueryUnload()) done(QDialog::Rejected);
}

void FeaturesDefinitionEditor::closeEvent(QCloseEvent* event) {
    // The event is ignored so the window stays open unless reject calls done.
    event->ignore();
    reject();
}

bool FeaturesDefinitionEditor::QueryUnload() {
    // Either flag means unsaved work. Cancel, or any answer other than Yes or No, keeps the window
    // open.
    if (fileModified || tableChanged) {
        const int answer = kvr::ui::msgBox("Feature definition file not saved." + LIB_STRG::LineBreak + "Do you want to save it now?",
                                           kvr::ui::vbYesNoCancel | kvr::ui::vbQuestion, EditorTitle);
        if (answer == kvr::ui::vbCancel) return false;
        if (answer == kvr::ui::vbYes) {
            MNU_File_Save_Click();
            // A save that failed or was cancelled keeps the window open.
            if (tableChanged || fileModified) return false;
        } else if (answer != kvr::ui::vbNo) {
            return false;
        }
    }
    // The presentation link is asked about only when a presentation file is known and a different
    // definitions file is in use.
    if (!presentationFile.empty() && otherFileInUse) {
        const std::vector<std::string> captions = {"Return to using the previously saved file " + previousFile,
                                                   "Use the current file " + currentFile, "Cancel"};
        const int16_t answer = LIB_WND::customMessageBox(
            "Feature Definitions",
            "Different Features Definition File being used." + LIB_STRG::LineBreak + LIB_STRG::LineBreak + "Do you want to:?", 3, captions, 0, 1,
            2);
        // The custom box returns the index of the chosen caption: 0 goes back to previousFile
        // before writing the link, 1 links the current file, 2 cancels.
        if (answer == 0) {
            currentFile = previousFile;
            writePresentationLink(presentationFile, currentFile);
        } else if (answer == 1) {
            writePresentationLink(presentationFile, currentFile);
        } else {
            // Cancel keeps the window open; nothing is lost.
            return false;
        }
    }
    // Settings are written only when the save-on-exit flag is on; a failed write is reported but
    // still lets the window close.
    if (kvr::SaveSettings && !writeEditorSettings(currentSettings(), settingsFile()))
        kvr::ui::msgBox("The editor's settings could not be written to " + settingsFile() +
                            "; the settings file is as it was.",
                        kvr::ui::vbExclamation, "Feature Definitions");
    return true;
}

// ---- Layout ----

void FeaturesDefinitionEditor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutPass();
}

void FeaturesDefinitionEditor::LayoutPass() {
    if (!canvas) return;
    std::array<double, 4> kept{};
    // The zoom window is captured before anything is resized and applied again at the end, so
    // resizing keeps the same area on view.
    const bool zoomed = canvas->zoomWindowActive;
    if (zoomed) kept = canvas->shownWindow();
    const int menuH = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuH);
    const int innerW = width();
    const int innerH = height() - menuH;
    // The control bar keeps the height fixed in buildControls.
    const int controlH = ControlBar->minimumHeight();
    ControlBar->setGeometry(0, menuH, innerW, controlH);
    const bool status = MNU_Display_Status->isChecked();
    const bool toolbar = MNU_Display_Toolbar->isChecked();
    StatusBar->setVisible(status);
    Toolbar->setVisible(toolbar);
    const int hs = status ? tw::toPixelsY(StatusBarHeight) : 0;
    // The toolbar is at least 330 twips high, or as high as its own size hint.
    const int ht = toolbar ? std::max(tw::toPixelsY(ToolbarHeight), Toolbar1->sizeHint().height()) : 0;
    Toolbar->setGeometry(0, menuH + controlH, innerW, ht);
    Toolbar1->setGeometry(0, 0, innerW, ht);
    // The work area is what is left between the bars, at least 1 pixel; its top is kept for
    // SetDivisionRatio.
    workAreaHeight = std::max(1, innerH - controlH - ht - hs);
    workAreaTop = menuH + controlH + ht;
    const int scroll = tw::toPixelsX(ScrollThickness);
    const int barH = tw::toPixelsY(EditBarHeight);
    const bool draw = MNU_Display_Drawing->isChecked();
    const bool table = MNU_Display_Table->isChecked();
    const int top = int(workAreaTop);
    for (QWidget* w : {static_cast<QWidget*>(drawing), static_cast<QWidget*>(drawScrollH),
                       static_cast<QWidget*>(drawScrollV)})
        w->setVisible(draw);
    EditBar->setVisible(table);
    numbersGrid->setVisible(table);
    canvas->visible = draw;
    if (draw) {
        const int w = std::max(1, innerW - scroll);
        // Example: a work area of 400 pixels, a ratio of 0.5 and 17-pixel scroll bars give a
        // drawing of 183 pixels, a 17-pixel bar, then the divider and table. Without a table, the
        // drawing takes the whole height less the bar.
        const int d = table ? std::max(1, int(std::lround(workAreaHeight * divisionRatio)) - scroll)
                            : std::max(1, int(workAreaHeight) - scroll);
        drawing->setGeometry(0, top, w, d);
        drawScrollV->setGeometry(w, top, scroll, d);
        drawScrollH->setGeometry(0, top + d, w, scroll);
        if (table) {
            EditBar->setGeometry(0, top + d + scroll, innerW, barH);
            // (1 - ratio) of the work area less the divider: what is left below it, in whole pixels.
            const int tableTop = top + d + scroll + barH;
            // The table fills from below the divider to the bottom of the work area, at least 1
            // pixel.
            numbersGrid->setGeometry(0, tableTop, innerW, std::max(1, top + int(workAreaHeight) - tableTop));
        }
    } else if (table) {
        EditBar->setGeometry(0, top, innerW, barH);
        numbersGrid->setGeometry(0, top + barH, innerW, std::max(1, int(workAreaHeight) - barH));
    }
    if (table)
        for (int c = 0; c < 4; ++c) numbersGrid->setColumnWidth(c, std::max(1, (innerW - scroll) / 4));
    // The status bar sits at the bottom; its height is 0 while it is hidden.
    StatusBar->setGeometry(0, height() - hs, innerW, hs);
    // The picture is resized before the zoom is applied again, so the zoom fits the new size.
    resizePicture();
    if (zoomed) ZoomToWindow(kept[0], kept[2], kept[1], kept[3]);
    RedrawCanvas();
    placeStatusPanels();
}

void FeaturesDefinitionEditor::placeStatusPanels() {
    const int w = StatusBar->width();
    const int h = StatusBar->height();
    const int coordsW = tw::toPixelsX(CoordsPanelWidth);
    // isVisibleTo checks the panel's own flag, so this works even while the status bar itself is
    // hidden.
    const bool coords = CoordsPanel->isVisibleTo(StatusBar);
    CoordsPanel->setGeometry(w - coordsW, 0, coordsW, h);
    // Coordinates take a fixed width on the right, and messages take the rest.
    MessagePanel->setGeometry(0, 0, std::max(1, w - (coords ? coordsW : 0)), h);
}

void FeaturesDefinitionEditor::resizePicture() {
    if (!picture_ || !canvas) return;
    const int w = std::max(1, drawing->width()), h = std::max(1, drawing->height());
    // Nothing is rebuilt when the drawing widget's size has not changed.
    if (picture_->ClientWidth() == w && picture_->ClientHeight() == h) return;
    auto fresh = std::make_unique<kvr::plan::PictureBox>(w, h);
    // The window shown stays: the new picture takes the old one's scale.
    if (picture_->hasUserScale())
        fresh->Scale(picture_->ScaleLeft(), picture_->ScaleTop(), picture_->ScaleLeft() + picture_->ScaleWidth(),
                     picture_->ScaleTop() + picture_->ScaleHeight());
    // The canvas is pointed at the new picture before the move assignment destroys the old one.
    canvas->setPicture(*fresh);
    picture_ = std::move(fresh);
    RedrawCanvas();
}

bool FeaturesDefinitionEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditBar) {
        // A press on the divider starts a drag, which ends only on a release.
        if (event->type() == QEvent::MouseButtonPress) draggingBar_ = true;
        if (event->type() == QEvent::MouseButtonRelease && draggingBar_) {
            draggingBar_ = false;
            // The release point is mapped into dialog coordinates, where workAreaTop is measured.
            const QPoint at = EditBar->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
            QWidget* target = childAt(at);
            // The ratio changes only when the release lands on the drawing, its scroll bars or the
            // table (or a child of it); elsewhere the drag is dropped.
            if (target == drawing || target == drawScrollH || target == drawScrollV ||
                (target && (target == numbersGrid || numbersGrid->isAncestorOf(target))))
                SetDivisionRatio(at.y());
            // The release is consumed whether or not the ratio changed.
            return true;
        }
    }
    // Focus-out is forwarded but not consumed; the event still reaches the base filter.
    if ((watched == FeatureList || watched == FeatureList->lineEdit()) && event->type() == QEvent::FocusOut)
        FeatureList_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void FeaturesDefinitionEditor::SetDivisionRatio(double windowY) {
    // Example: a release 300 pixels below the work area's top in a 400-pixel work area gives 0.75.
    // The value is stored as it is; only reading it back from the settings file limits it to
    // 0.00001 through 0.9.
    divisionRatio = static_cast<float>((windowY - workAreaTop) / workAreaHeight);
    LayoutPass();
}

// ---- Canvas commands ----

void FeaturesDefinitionEditor::RedrawCanvas() {
    if (!canvas) return;
    // Every redraw copies the grid and display settings to the canvas. The grid is drawn only when
    // ticked and a grid type other than 0 is set.
    canvas->gridShown = MNU_Display_Grid->isChecked() && gridType != 0;
    canvas->gridType = gridType;
    canvas->gridAtZero = gridAtZero;
    canvas->gridColour = gridColour;
    canvas->gridSpacingX = gridSpacingX;
    canvas->gridSpacingY = gridSpacingY;
    canvas->gridShowSpacing = gridShowSpacing;
    canvas->showCentre = MNU_Display_ShowCentre->isChecked();
    canvas->showInsertion = MNU_Display_IP->isChecked();
    canvas->lineSymbol = LineFeatOpt->isChecked();
    canvas->redraw(*rows_);
    drawing->update();
}

void FeaturesDefinitionEditor::setBars(const std::pair<ScrollBarSettings, ScrollBarSettings>& bars) {
    // Notifications are muted while the bars are set.
    const QSignalBlocker h(drawScrollH), v(drawScrollV);
    drawScrollH->setPageStep(bars.first.largeChange);
    drawScrollH->setSingleStep(bars.first.smallChange);
    drawScrollH->setValue(bars.first.value);
    drawScrollV->setPageStep(bars.second.largeChange);
    drawScrollV->setSingleStep(bars.second.smallChange);
    drawScrollV->setValue(bars.second.value);
}

void FeaturesDefinitionEditor::ZoomExtents() {
    // Zooming to extents also returns the toolbar to the Select tool.
    SelectButton->setChecked(true);
    for (QAction* a : {ZoomButton, ZoomRealTime, Pan}) a->setChecked(false);
    // The redraw comes first, so the canvas has the current rows and settings before it measures
    // extents.
    RedrawCanvas();
    canvas->zoomExtents(*rows_, tableChanged);
    drawing->update();
}

void FeaturesDefinitionEditor::ZoomToWindow(double left, double bottom, double right, double top) {
    setBars(canvas->zoomToWindow(*rows_, left, bottom, right, top));
    drawing->update();
}

void FeaturesDefinitionEditor::ZoomPrevious() {
    // The bars are reset only when an earlier zoom exists; the widget repaints either way.
    if (const auto bars = canvas->zoomPrevious(*rows_)) setBars(*bars);
    drawing->update();
}

void FeaturesDefinitionEditor::wheelTurned(int delta) {
    std::pair<ScrollBarSettings, ScrollBarSettings> bars;
    // A non-zero result means the wheel changed the view and filled in the bars.
    if (canvas->wheelDelta(*rows_, delta, &bars) != 0) setBars(bars);
    drawing->update();
}

void FeaturesDefinitionEditor::MNU_Display_Redraw_Click() {
    // With a zoom window active the view is kept; otherwise a redraw means zooming to extents.
    if (canvas->zoomWindowActive) RedrawCanvas();
    else ZoomExtents();
}

void FeaturesDefinitionEditor::MNU_Display_Grid_Click() {
    // The entry has flipped its tick. Ticked with no grid kind chosen yet,
    // the grid is set up first (which redraws on OK); otherwise a redraw.
    if (MNU_Display_Grid->isChecked() && gridType == 0) MNU_Display_GridSetup_Click();
    else RedrawCanvas();
}

void FeaturesDefinitionEditor::MNU_Display_DrawColour_Click() {
    ColoursDisplayDlg dialog(this);
    // Slots 1 to 4 hold the line, screen, centre-point and insertion-point colours, and are read
    // back in the same order.
    dialog.setUpForSymbolEditor();
    dialog.setColour(1, canvas->lineColour);
    dialog.setColour(2, canvas->screenColour);
    dialog.setColour(3, canvas->centrePointColour);
    dialog.setColour(4, canvas->insertionPointColour);
    dialog.exec();
    // Colours change only when the dialog ended with OK.
    if (!dialog.OKSettings()) return;
    canvas->lineColour = dialog.colour(1);
    canvas->screenColour = dialog.colour(2);
    canvas->centrePointColour = dialog.colour(3);
    canvas->insertionPointColour = dialog.colour(4);
    // A new line or screen colour can make the old highlight clash, so it is chosen again.
    ChooseHighlightColour();
    RedrawCanvas();
}

void FeaturesDefinitionEditor::ChooseHighlightColour() {
    // Both colours pass through translateColour and are kept to their low 24 bits before
    // comparing.
    const uint32_t back = LIB_DRAW::translateColour(canvas->screenColour) & 0xFFFFFF;
    const uint32_t fore = LIB_DRAW::translateColour(canvas->lineColour) & 0xFFFFFF;
    // Example: a black line gives a white highlight; on a white screen that matches the
    // background, so the branch below replaces it.
    uint32_t h = ~fore & 0xFFFFFF;
    if (h == back) {
        const QColor sys = palette().color(QPalette::Highlight);
        // The system highlight colour is packed with red in the low byte, the same layout as the
        // stored colours.
        h = uint32_t(sys.red()) | uint32_t(sys.green()) << 8 | uint32_t(sys.blue()) << 16;
        // These tests run in order, so later ones win: a line or screen colour equal to 0x0000FF
        // gives 0xFF0000, and one equal to 0xFF0000 then gives 0x00FF00.
        if (h == fore || h == back) h = 0x0000FF;
        if (fore == 0x0000FF || back == 0x0000FF) h = 0xFF0000;
        if (fore == 0xFF0000 || back == 0xFF0000) h = 0x00FF00;
    }
    canvas->highlightColour = h;
}

}  // namespace symbol_editor
