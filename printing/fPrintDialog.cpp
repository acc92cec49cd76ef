/*
 * Implements the print dialog for tabular reports. Callers fill a PrintJob of PrintColumns through
 * Init_ColHeaders or Init_ColHeaders_Using_Dictionary. The dialog lists the columns, applies any
 * saved layout, and has the grid engine (Lib_Print) lay them out in a spreadsheet model shown
 * under a page preview; Print sends that model's pages to the program's printer. ListAdapter and
 * PreviewAdapter let the engine drive the column list and the preview. Lib_Print::PrintGridBusy is
 * shared with the engine and, while true, keeps the change handlers from refilling or refitting
 * during a build.
 */
#include "fPrintDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "DialogState.h"
#include "Errors.h"
#include "FILEOPS.h"
#include "FILEOPS_Dialogs.h"
#include "FileOps.h"
#include "FontsDlg.h"
#include "GridExport.h"
#include "GridPagePreview.h"
#include "Interaction.h"
#include "LIB_API.h"
#include "LIB_API_Printer.h"
#include "MarginsDialogue.h"
#include "NTisShit.h"
#include "PageSettings.h"
#include "PlanDrawContext.h"
#include "PrintLayout.h"
#include "PrinterObject.h"
#include "PrinterSetup.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"
#include "ShortestNumber.h"
#include "SpreadGrid.h"
#include "SpreadModel.h"
#include "SpreadPaginator.h"
#include "lib_GraphicLoad.h"

namespace kvr::printing {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// nearbyint under the default rounding mode sends halves to even: 2.5 gives 2, 3.5 gives 4.
int32_t roundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
bool isNumeric(const std::string& s) { return kvr::rt::IsNumeric(s); }
}  // namespace

// ---- The column list and the preview as the grid engine addresses them

class fPrintDialog::ListAdapter final : public Lib_Print::PrintColumnList {
public:
    explicit ListAdapter(fPrintDialog& d) : d_(d) {}
    void clear() override { d_.VarsToPrintList->clear(); }
    void addItem(const std::string& text) override { d_.VarsToPrintList->addItem(q(text)); }
    int count() const override { return d_.VarsToPrintList->count(); }
    bool selected(int index) const override {
        const QListWidgetItem* item = d_.VarsToPrintList->item(index);
        return item && item->isSelected();
    }
    // A missing row raises error 380. The click handler then runs, so the column's visibility
    // follows its selection just as after a user click.
    void setSelected(int index, bool selected) override {
        QListWidgetItem* item = d_.VarsToPrintList->item(index);
        if (!item) kvr::rt::raise(380, "Invalid property value");
        item->setSelected(selected);
        d_.VarsToPrintList_Click();
    }
    // -1 clears the current row. NoUpdate moves only the current row and leaves selection
    // untouched, and the click handler then reads that row's selection.
    void setListIndex(int index) override {
        if (index < -1 || index >= count()) kvr::rt::raise(380, "Invalid property value");
        d_.VarsToPrintList->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        d_.VarsToPrintList_Click();
    }

private:
    fPrintDialog& d_;
};

class fPrintDialog::PreviewAdapter final : public Lib_Print::PrintPreview {
public:
    // The preview is not owned; showGrid only points it at the model.
    explicit PreviewAdapter(GridPagePreview* preview) : preview_(preview) {}
    void showGrid(kvr::grid::SpreadModel& grid) override { preview_->setGrid(&grid); }

private:
    GridPagePreview* preview_;
};

// ---- The window

fPrintDialog::fPrintDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("fPrintDialog");
    setWindowTitle("n");
    // Fifteen twips per pixel: 832 x 15 = 12480 and 569 x 15 = 8535.
    resize(832, 569);  // 12480 x 8535 twips
    setWindowIcon(QApplication::windowIcon());
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);

    // The options on the left.
    auto* left = new QVBoxLayout;
    top->addLayout(left);
    Check1 = new QCheckBox("Fit Width", this);
    Check1->setObjectName("Check1");
    left->addWidget(Check1);
    auto* frame6 = new QGroupBox("Print &Range", this);
    auto* range = new QGridLayout(frame6);
    // Option 0 prints all rows, option 1 is disabled, and option 2 limits the print to the
    // StartRow to EndRow range, enabled only for that option.
    const char* rangeTexts[] = {"All", "Selected points", "Rows"};
    for (int i = 0; i < 3; ++i) {
        PrintTableOpt[i] = new QRadioButton(rangeTexts[i], frame6);
        PrintTableOpt[i]->setObjectName(QString("PrintTableOpt%1").arg(i));
        range->addWidget(PrintTableOpt[i], i, 0, 1, 3);
        connect(PrintTableOpt[i], &QRadioButton::clicked, this, [this, i] { PrintTableOpt_Click(i); });
    }
    PrintTableOpt[0]->setChecked(true);
    PrintTableOpt[1]->setEnabled(false);
    StartRow = new QLineEdit("1", frame6);
    StartRow->setObjectName("StartRow");
    EndRow = new QLineEdit("1", frame6);
    EndRow->setObjectName("EndRow");
    range->addWidget(StartRow, 3, 0);
    range->addWidget(new QLabel("to", frame6), 3, 1);
    range->addWidget(EndRow, 3, 2);
    left->addWidget(frame6);

    auto* frame4 = new QGroupBox("Orientation:", this);
    auto* orient = new QGridLayout(frame4);
    // Indexes 1 and 2 match the printer's orientation values. Both pictures share one grid cell,
    // and OrientOpt_Click shows only the selected one.
    OrientOpt[1] = new QRadioButton("P&ortrait", frame4);
    OrientOpt[2] = new QRadioButton("&Landscape", frame4);
    for (int i = 1; i <= 2; ++i) {
        OrientOpt[i]->setObjectName(QString("OrientOpt%1").arg(i));
        OrientImage[i] = new QLabel(frame4);
        OrientImage[i]->setPixmap(orientationPicture(i));
        OrientImage[i]->setVisible(false);
        orient->addWidget(OrientOpt[i], i - 1, 0);
        orient->addWidget(OrientImage[i], 0, 1, 2, 1);
        connect(OrientOpt[i], &QRadioButton::clicked, this, [this, i] { OrientOpt_Click(i); });
    }
    left->addWidget(frame4);

    auto* frame3 = new QGroupBox("Show", this);
    auto* show = new QGridLayout(frame3);
    chkTitle = new QCheckBox("Title", frame3);
    chkHeader = new QCheckBox("Header", frame3);
    chkSub = new QCheckBox("Sub Header", frame3);
    chkTitle->setObjectName("chkTitle");
    chkHeader->setObjectName("chkHeader");
    chkSub->setObjectName("chkSub");
    show->addWidget(chkTitle, 0, 0);
    show->addWidget(chkHeader, 0, 1);
    show->addWidget(chkSub, 0, 2);
    for (QCheckBox* box : {chkTitle, chkHeader, chkSub})
        connect(box, &QCheckBox::toggled, this, [this] { headerCheck_Click(); });
    VarsToPrintList = new QListWidget(frame3);
    VarsToPrintList->setObjectName("VarsToPrintList");
    // Each click toggles a row, and a selected row is a printed column.
    VarsToPrintList->setSelectionMode(QAbstractItemView::MultiSelection);
    show->addWidget(VarsToPrintList, 1, 0, 1, 3);
    UpButton = new QToolButton(frame3);
    UpButton->setArrowType(Qt::UpArrow);
    UpButton->setObjectName("UpButton");
    DownButton = new QToolButton(frame3);
    DownButton->setArrowType(Qt::DownArrow);
    DownButton->setObjectName("DownButton");
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(UpButton);
    arrows->addWidget(DownButton);
    arrows->addStretch();
    show->addLayout(arrows, 1, 3);
    show->addWidget(new QLabel("Col Title", frame3), 2, 0);
    TitleText = new QLineEdit(frame3);
    TitleText->setObjectName("TitleText");
    show->addWidget(TitleText, 2, 1, 1, 2);
    show->addWidget(new QLabel("Col Width", frame3), 3, 0);
    ColWidthText = new QLineEdit(frame3);
    ColWidthText->setObjectName("ColWidthText");
    show->addWidget(ColWidthText, 3, 1, 1, 2);
    left->addWidget(frame3, 1);
    left->addWidget(new QLabel("Background Image", this));
    auto* picture = new QHBoxLayout;
    Text3 = new QLineEdit(this);
    Text3->setObjectName("Text3");
    Command3 = new QPushButton("...", this);
    Command3->setObjectName("Command3");
    picture->addWidget(Text3);
    picture->addWidget(Command3);
    left->addLayout(picture);

    // The grid and its pages on the right.
    auto* split = new QSplitter(Qt::Vertical, this);
    fpSpreadPreview1 = new GridPagePreview(split);
    volGrid = new kvr::ui::SpreadGrid(split);
    volGrid->setObjectName("volGrid");
    split->addWidget(fpSpreadPreview1);
    split->addWidget(volGrid);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    top->addWidget(split, 1);

    // The button bar.
    auto* bar = new QHBoxLayout;
    outer->addLayout(bar);
    MarginsButton = new QPushButton("&Margins", this);
    FontsButton = new QPushButton("&Fonts", this);
    PrintSetupButton = new QPushButton("&Settings", this);
    Command1 = new QPushButton("E&xport", this);
    ExportTo = new QComboBox(this);
    ExportTo->setEditable(true);
    CancelButton = new QPushButton("&Cancel", this);
    OKButton = new QPushButton("&Print", this);
    DefaultPrinterLabel = new QLabel("no default printer", this);
    MarginsButton->setObjectName("MarginsButton");
    FontsButton->setObjectName("FontsButton");
    PrintSetupButton->setObjectName("PrintSetupButton");
    Command1->setObjectName("Command1");
    ExportTo->setObjectName("ExportTo");
    CancelButton->setObjectName("CancelButton");
    OKButton->setObjectName("OKButton");
    DefaultPrinterLabel->setObjectName("DefaultPrinterLabel");
    for (QWidget* w : std::initializer_list<QWidget*>{MarginsButton, FontsButton, PrintSetupButton, Command1, ExportTo})
        bar->addWidget(w);
    bar->addWidget(DefaultPrinterLabel, 1);
    bar->addWidget(CancelButton);
    bar->addWidget(OKButton);
    // With auto-default off, no button becomes the default that Enter would press while a text box
    // has focus.
    for (QPushButton* b : {MarginsButton, FontsButton, PrintSetupButton, Command1, CancelButton, OKButton, Command3})
        b->setAutoDefault(false);

    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(UpButton, &QToolButton::clicked, this, [this] { UpButton_Click(); });
    connect(DownButton, &QToolButton::clicked, this, [this] { DownButton_Click(); });
    // itemClicked fires only for user clicks, so ListAdapter calls the handler itself after
    // changing rows.
    connect(VarsToPrintList, &QListWidget::itemClicked, this, [this] { VarsToPrintList_Click(); });
    connect(TitleText, &QLineEdit::textChanged, this, [this] { TitleText_Change(); });
    connect(ColWidthText, &QLineEdit::textChanged, this, [this] { ColWidthText_Change(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(MarginsButton, &QPushButton::clicked, this, [this] { MarginsButton_Click(); });
    connect(FontsButton, &QPushButton::clicked, this, [this] { FontsButton_Click(); });
    connect(PrintSetupButton, &QPushButton::clicked, this, [this] { PrintSetupButton_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelButton_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(volGrid, &kvr::ui::SpreadGrid::Click, this, [this](int c, int r) { grid_Click(c, r); });
    connect(volGrid, &kvr::ui::SpreadGrid::ColWidthChange, this, [this](int c) { grid_ColWidthChange(c); });
    // The filter selects a box's text on focus and validates the row boxes when they lose focus.
    for (QLineEdit* box : {StartRow, EndRow, TitleText, ColWidthText}) box->installEventFilter(this);

    list_ = std::make_unique<ListAdapter>(*this);
    preview_ = std::make_unique<PreviewAdapter>(fpSpreadPreview1);
    Form_Load();
}

fPrintDialog::~fPrintDialog() = default;

std::string fPrintDialog::iniFile() const { return FILEOPS::addBackslash(kvr::ProgramFolder) + "kvr.ini"; }

// PrintGridBusy stays true while the saved settings are applied, so Check1_Click and
// PrintTableOpt_Click refresh the printer information without refilling. PrintJob_ is created
// last.
void fPrintDialog::Form_Load() {
    kvr::DialogOK = kvr::vbFalse;
    OKPressed = false;
    HeadersReady = false;
    Lib_Print::PrintGridBusy = false;
    p_Image = QImage();
    ExportTo->clear();
    ExportTo->addItems({"Excel", "Comma Seperated Text File", "Tab Seperated Text File", "HTML"});
    ExportTo->setCurrentIndex(0);
    const std::string ini = iniFile();
    Lib_Print::PrintGridBusy = true;
    const std::string fit = LIB_API::getIniString("Printing", "Fit to Page", ini, "Not Found", 1024);
    // A missing or empty setting turns fitting on; otherwise the value is rounded, so "0.4" turns
    // it off and "1" turns it on.
    if (fit.empty() || kvr::rt::LCase(fit) == "not found")
        Check1->setChecked(true);
    else
        Check1->setChecked(roundEven(kvr::rt::Val(fit)) != 0);
    // Called directly because setChecked does not emit clicked.
    Check1_Click();
    const std::string folder = FILEOPS::addBackslash(kvr::ProgramFolder);
    try {
        // The default background picture is extracted into the program folder only when it is not
        // already there.
        if (!std::filesystem::exists(folder + "kvrbgrnd.gif"))
            lib_GraphicLoad::extractResourceFile("kvrbgrnd", folder + "kvrbgrnd.gif", "CUSTOM");
    } catch (...) {
        // Without the default picture the box still names it; printing then
        // reports that it cannot be loaded and prints without it.
    }
    const std::string picture = LIB_API::getIniString("Printing", "Background Image", ini, "Not Found", 1024);
    if (picture.empty() || kvr::rt::LCase(picture) == "not found")
        Text3->setText(q(folder + "kvrbgrnd.gif"));
    else
        Text3->setText(q(picture));
    RefreshPrinterInfo();
    PrintTableOpt_Click(0);
    Lib_Print::PrintGridBusy = false;
    PrintJob_ = std::make_shared<PrintJob>();
}

void fPrintDialog::resizeEvent(QResizeEvent* event) { QDialog::resizeEvent(event); }

void fPrintDialog::closeEvent(QCloseEvent* event) {
    // The window's close box is its Cancel.
    cancelButton_Click();
    event->ignore();
}

bool fPrintDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Queued, so the selection is made after the line edit has handled the focus event itself.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::FocusOut) {
        // By focus-out time this is the widget taking focus, which lets a move to Cancel skip
        // validation.
        QWidget* next = QApplication::focusWidget();
        if (watched == StartRow) StartRow_LostFocus(next);
        else if (watched == EndRow) EndRow_LostFocus(next);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Public members

bool fPrintDialog::Print_Without_Showing_Form() {
    // Prints straight away through the Print button's path; true only when pages were printed and
    // not cancelled.
    OKButton_Click();
    return OKPressed;
}

int32_t fPrintDialog::Max_Number_of_Colums() const { return volGrid->sheetModel().MaxCols(); }
void fPrintDialog::setMax_Number_of_Colums(int32_t cols) { volGrid->sheetModel().setMaxCols(cols); }

std::string fPrintDialog::printHeaderText() const { return volGrid->sheetModel().print().header.toStdString(); }
std::string fPrintDialog::printFooterText() const { return volGrid->sheetModel().print().footer.toStdString(); }

// ---- Set-up

void fPrintDialog::openingSteps(const std::string& title, const std::string& project, const std::string& sub,
                                int32_t noRows, int16_t noColRows, int16_t noGroups, int16_t colGroups,
                                int16_t groupLines, const std::vector<std::vector<std::string>>& groupHeader,
                                const QImage* picture, bool initPrinting, int32_t layout) {
    LayoutKind = layout;
    Lib_Print::getPrintLayoutKey(layout, LayoutKeyName, LayoutIniFile);
    InitPrintingFlag = initPrinting;
    EndRow->setText(q(std::to_string(noRows)));
    HasPicture = false;
    if (picture && !picture->isNull()) {
        p_Image = *picture;
        // Dots per metre to dots per inch (3780 x 0.0254 is about 96), with 96 when the image
        // carries none; 96 pixels at 96 dpi then give 1440 twips.
        const double dpi = picture->dotsPerMeterY() > 0 ? picture->dotsPerMeterY() * 0.0254 : 96.0;
        pictureHeightTwips_ = picture->height() * 1440.0 / dpi;
        HasPicture = true;
    }
    GridRowCount = noRows;
    kvr::grid::SpreadModel& grid = volGrid->sheetModel();
    grid.setReDraw(false);
    grid.print().pagesWide = 1;
    ColRowCount = noColRows;
    GroupCount = noGroups;
    GroupHeaders = groupHeader;
    GroupLineCount = groupLines;
    ColGroupCount = colGroups;
    // At least one header row: two heading rows and one group line give 3; none give 1.
    grid.setHeaderRows(std::max(1, ColRowCount + GroupLineCount));
    TitleHeaderText = title;
    ProjectHeaderText = project;
    SubHeaderText = sub;
    setWindowTitle(q(captionFromTitle(TitleHeaderText)));
}

// Each step runs through the StepRunner, and the first one that fails ends the build. Cleanup
// turns redraw back on at every exit.
void fPrintDialog::closingSteps(bool showTitle, bool showProject, bool showSub, bool layoutFirst) {
    kvr::grid::SpreadModel& grid = volGrid->sheetModel();
    Errors::StepRunner run("Print Dialog");
    struct Cleanup {
        kvr::grid::SpreadModel& g;
        ~Cleanup() { g.setReDraw(true); }
    } cleanup{grid};
    if (!run.step([&] {
            // The job's count includes column zero when there is one.
            grid.setMaxCols(PrintJob_->Count());
            grid.setMaxRows(GridRowCount);
        }))
        return;
    if (!run.step([&] {
            // Blocked, so the header is not rebuilt three times when the dialog is set up again
            // after HeadersReady is already true.
            const QSignalBlocker b1(chkTitle), b2(chkHeader), b3(chkSub);
            chkTitle->setChecked(showTitle);
            chkHeader->setChecked(showProject);
            chkSub->setChecked(showSub);
        }))
        return;
    HeadersReady = true;
    if (!run.step([&] { SetPrintHeaderFooter(); })) return;
    // A saved layout is applied before the first fill, so that the grid and
    // its pages show the stored order, headings and widths at once.
    bool fit = Check1->isChecked();
    bool listed = false;
    if (!run.step([&] {
            listed = Lib_Print::Load_PrintLayout(*PrintJob_, LayoutKeyName, LayoutIniFile, list_.get(), ColZeroTitle, fit);
        }))
        return;
    if (!listed && !layoutFirst) {
        // The job's own order when no layout is stored.
    }
    // With no stored layout, the list is filled in the job's own order.
    if (!listed && !run.step([&] { Lib_Print::Fill_PrintList(PrintJob_.get(), *list_, ColZeroTitle); })) return;
    if (!run.step([&] {
            const QSignalBlocker block(Check1);
            Check1->setChecked(fit);
        }))
        return;
    if (!run.step([&] { Lib_Print::Fill_PrintGrid(fillArgs(true, false)); })) return;
    grid.setReDraw(true);
    run.step([&] {
        // Making row 0 current fills the title and width boxes from the first column.
        if (VarsToPrintList->count() > 0) list_->setListIndex(0);
    });
}

void fPrintDialog::Init_ColHeaders(const std::vector<std::vector<std::string>>& columnHeaders,
                                   const std::vector<double>& columnWidth, const std::vector<int>& colVisible,
                                   const std::string& titleHeader, const std::string& projectHeader,
                                   const std::string& subHeader, bool showTitle, bool showProject, bool showSubHeader,
                                   const std::string& colZero, const std::vector<std::string>& rowLabel,
                                   const std::vector<std::vector<std::string>>& resultsGrid, int32_t noColHeaders,
                                   int32_t noRowsInGrid, const std::vector<std::vector<std::string>>& groupHeader,
                                   int16_t noColRows, int16_t noGroups, int16_t colGroups, int16_t groupLines,
                                   bool startFromZero, const QImage* picture, bool initPrinting, int32_t layout) {
    // With startFromZero false and three headers, columns get keys "0" to "2" and widths and
    // visibility from elements 1 to 3. Their data come from array columns 1 to 3 and rows 1 to
    // noRowsInGrid.
    openingSteps(titleHeader, projectHeader, subHeader, noRowsInGrid, noColRows, noGroups, colGroups, groupLines,
                 groupHeader, picture, initPrinting, layout);
    StartAtZero = startFromZero;
    int32_t widest = 0;
    // Each header row's last index: a row of 5 headings gives 4.
    for (const auto& row : columnHeaders) widest = std::max<int32_t>(widest, static_cast<int32_t>(row.size()) - 1);
    // Counting from zero, the count is widened to the longest header row.
    ColHeaderCount = startFromZero ? std::max(noColHeaders, widest) : noColHeaders;
    FirstColOffset = startFromZero ? 0 : 1;
    const int32_t lastCol = startFromZero ? ColHeaderCount - 1 : ColHeaderCount;
    // Rows first to first + count - 1 of the arrays are the report's rows,
    // data 0 to count - 1.
    const int32_t firstRow = FirstColOffset;
    Errors::StepRunner run("Print Dialog");
    PrintJob_ = std::make_shared<PrintJob>();
    ColZeroTitle.clear();
    // Column zero carries the row labels under the key "-1".
    if (!colZero.empty()) {
        auto column = std::make_shared<PrintColumn>();
        run.step([&] {
            column->Name = colZero;
            column->setNoColRows(noColRows);
            column->setDisplayName(0, colZero);
            column->IndexKey = "-1";
            // Sized by last index, so noRowsInGrid rows give noRowsInGrid - 1.
            column->setNoData(noRowsInGrid - 1);
        });
        for (int32_t j = 0; j < noRowsInGrid; ++j)
            run.step([&] { column->setData(j, rowLabel.at(static_cast<size_t>(firstRow + j))); });
        PrintJob_->Add("-1", column);
        ColZeroTitle = colZero;
    }
    for (int32_t c = FirstColOffset; c <= lastCol; ++c) {
        const int32_t k = startFromZero ? c : c - 1;
        auto column = std::make_shared<PrintColumn>();
        run.step([&] { column->setNoColRows(noColRows); });
        run.step([&] { column->Name = columnHeaders.at(0).at(static_cast<size_t>(k)); });
        run.step([&] { column->Width = roundEven(columnWidth.at(static_cast<size_t>(k + 1))); });
        run.step([&] { column->Visible = colVisible.at(static_cast<size_t>(k + 1)) != 0; });
        column->IndexKey = std::to_string(k);
        for (int32_t i = 0; i < noColRows; ++i)
            run.step([&] { column->setDisplayName(i, columnHeaders.at(static_cast<size_t>(i)).at(static_cast<size_t>(k))); });
        run.step([&] { column->setNoData(noRowsInGrid - 1); });
        for (int32_t j = 0; j < noRowsInGrid; ++j)
            run.step([&] {
                column->setData(j, resultsGrid.at(static_cast<size_t>(firstRow + j)).at(static_cast<size_t>(c)));
            });
        // Keyed by its IndexKey, the header index k as text.
        PrintJob_->Add(column->IndexKey, column);
    }
    closingSteps(showTitle, showProject, showSubHeader, true);
}

void fPrintDialog::Init_ColHeaders_Using_Dictionary(std::shared_ptr<PrintJob> cols2Print, const std::string& titleHeader,
                                                    const std::string& projectHeader, const std::string& subHeader,
                                                    bool showTitle, bool showProject, bool showSubHeader,
                                                    int32_t noColHeaders, int32_t noRowsInGrid,
                                                    const std::vector<std::vector<std::string>>& groupHeader,
                                                    int16_t noColRows, int16_t noGroups, int16_t colGroups,
                                                    int16_t groupLines, const QImage* picture, bool initPrinting,
                                                    int32_t layout) {
    openingSteps(titleHeader, projectHeader, subHeader, noRowsInGrid, noColRows, noGroups, colGroups, groupLines,
                 groupHeader, picture, initPrinting, layout);
    // The caller's job is shared, not rebuilt, so changes made in the dialog reach the caller's
    // columns; a null job becomes an empty one.
    StartAtZero = true;
    ColHeaderCount = noColHeaders;
    FirstColOffset = 0;
    ColZeroTitle.clear();
    PrintJob_ = cols2Print ? std::move(cols2Print) : std::make_shared<PrintJob>();
    closingSteps(showTitle, showProject, showSubHeader, false);
}

// ---- The grid engine's calls

Lib_Print::FillPrintGridArgs fPrintDialog::fillArgs(bool withPicture, bool sheet) {
    // A snapshot of the dialog's state for one fill. The picture goes in only when asked for and
    // one was given.
    Lib_Print::FillPrintGridArgs a;
    a.grid = &volGrid->sheetModel();
    a.list = list_.get();
    a.allRows = PrintTableOpt[0]->isChecked();
    a.fitWidth = Check1->isChecked();
    a.job = PrintJob_.get();
    a.colZeroTitle = ColZeroTitle;
    a.hasPicture = withPicture && HasPicture;
    if (a.hasPicture) {
        a.picture = p_Image;
        a.pictureHeightTwips = pictureHeightTwips_;
    }
    a.preview = preview_.get();
    a.gridRowCount = GridRowCount;
    a.startRow = StartRow->text().toStdString();
    a.endRow = EndRow->text().toStdString();
    a.colRowCount = ColRowCount;
    a.groupLineCount = GroupLineCount;
    a.colGroupCount = ColGroupCount;
    a.groupHeaders = GroupHeaders;
    a.groupCount = GroupCount;
    a.startAtZero = StartAtZero;
    a.sheet = sheet;
    return a;
}

// Both refill and refit do nothing before a job exists, as during Form_Load.
void fPrintDialog::refill(bool withPicture, bool sheet) {
    if (!PrintJob_) return;
    Lib_Print::Fill_PrintGrid(fillArgs(withPicture, sheet));
}

// Resizes the columns to the page, or to their widths, without rebuilding the grid.
void fPrintDialog::refit() {
    if (!PrintJob_) return;
    Lib_Print::Resize_PrintColumns(volGrid->sheetModel(), list_.get(), Check1->isChecked(), preview_.get(),
                                   PrintJob_.get(), ColZeroTitle);
}

// Pointing the preview at the model again makes it redraw from the model's current state.
void fPrintDialog::previewLink() { fpSpreadPreview1->setGrid(&volGrid->sheetModel()); }

// ---- Handlers

void fPrintDialog::cancelButton_Click() {
    kvr::DialogOK = kvr::vbFalse;
    OKPressed = false;
    hide();
    if (isModal()) done(QDialog::Rejected);
}

void fPrintDialog::Check1_Click() {
    RefreshPrinterInfo();
    // The printer information is refreshed even while busy; only the refit waits.
    if (!Lib_Print::PrintGridBusy) refit();
}

void fPrintDialog::headerCheck_Click() {
    if (HeadersReady) SetPrintHeaderFooter();
}

void fPrintDialog::PrintTableOpt_Click(int) {
    const bool rows = PrintTableOpt[2]->isChecked();
    StartRow->setEnabled(rows);
    EndRow->setEnabled(rows);
    if (!Lib_Print::PrintGridBusy) refill(false);
}

// Moving to Cancel skips every check. A non-numeric entry shows the message and takes focus back.
// A number is rewritten rounded ("2.5" becomes "2") with the box's signals blocked, and an end
// before the start is reported without refilling.
bool fPrintDialog::rowBoxLostFocus(QLineEdit* box, QWidget* next, const char* message) {
    if (next && next == CancelButton) return true;
    const std::string text = box->text().toStdString();
    if (!isNumeric(text)) {
        kvr::ui::msgBox(message, kvr::ui::vbOKOnly, kvr::ui::ProgramTitle);
        box->setFocus();
        return false;
    }
    {
        const QSignalBlocker block(box);
        box->setText(q(std::to_string(roundEven(kvr::rt::Val(text)))));
    }
    if (isNumeric(StartRow->text().toStdString()) && isNumeric(EndRow->text().toStdString()) &&
        kvr::rt::Val(EndRow->text().toStdString()) < kvr::rt::Val(StartRow->text().toStdString())) {
        kvr::ui::msgBox("Starting value should not be more than end value.", kvr::ui::vbOKOnly, kvr::ui::ProgramTitle);
        return false;
    }
    if (!Lib_Print::PrintGridBusy) refill(false);
    return true;
}

bool fPrintDialog::StartRow_LostFocus(QWidget* next) {
    return rowBoxLostFocus(StartRow, next, "Starting value must be a positive integer.");
}
bool fPrintDialog::EndRow_LostFocus(QWidget* next) {
    return rowBoxLostFocus(EndRow, next, "End value must be a positive integer.");
}

void fPrintDialog::VarsToPrintList_Click() {
    // Ignored while the engine builds the grid, and for an empty list.
    if (Lib_Print::PrintGridBusy || VarsToPrintList->count() == 0) return;
    Errors::StepRunner run("Print Dialog");
    const int i = VarsToPrintList->currentRow();
    if (i >= 0) {
        const QListWidgetItem* item = VarsToPrintList->item(i);
        const bool sel = item && item->isSelected();
        kvr::grid::SpreadModel& grid = volGrid->sheetModel();
        const std::vector<int> cols = Lib_Print::listColumns(PrintJob_.get(), !ColZeroTitle.empty());
        // listColumns gives the grid column of each list row; rows past its end fall back to the
        // row number plus one.
        const int gridCol = i < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(i)] : i + 1;
        if (!run.step([&] {
                grid.setCurrent(gridCol, 1);
                grid.setColHidden(gridCol, !sel);
            }))
            return;
        // The job entry is looked up by the row number as text.
        const std::string key = std::to_string(i);
        if (PrintJob_->Exists(key)) {
            const PrintColumnPtr column = PrintJob_->Item(key);
            column->Visible = sel;
            if (sel) {
                if (!run.step([&] { TitleText->setText(q(column->DisplayName(0))); })) return;
                if (!run.step([&] { ColWidthText->setText(q(WidthToText(column->Width))); })) return;
            }
        }
    }
    // Refitting waits until the headers are ready, and the preview is refreshed either way.
    if (HeadersReady && !Lib_Print::PrintGridBusy) refit();
    previewLink();
}

// The rows' texts and selection are swapped first, then the job's columns, then row j becomes
// current. The grid is refilled with the picture last, and a failed step stops before the refill.
void fPrintDialog::moveColumn(int i, int j) {
    Errors::StepRunner run("Print");
    QListWidgetItem* a = VarsToPrintList->item(i);
    QListWidgetItem* b = VarsToPrintList->item(j);
    if (!a || !b) return;
    if (!run.step([&] {
            const QString t = a->text();
            a->setText(b->text());
            b->setText(t);
            const bool s = a->isSelected();
            a->setSelected(b->isSelected());
            b->setSelected(s);
        }))
        return;
    if (!run.step([&] { Lib_Print::SwapPrintColumn(*PrintJob_, i, j); })) return;
    if (!run.step([&] { list_->setListIndex(j); })) return;
    refill(true);
}

void fPrintDialog::UpButton_Click() {
    const int i = VarsToPrintList->currentRow();
    if (i > 0) moveColumn(i, i - 1);
}

void fPrintDialog::DownButton_Click() {
    const int i = VarsToPrintList->currentRow();
    if (i >= 0 && i < VarsToPrintList->count() - 1) moveColumn(i, i + 1);
}

void fPrintDialog::TitleText_Change() {
    const int i = VarsToPrintList->currentRow();
    if (i < 0 || !PrintJob_) return;
    // Only the job's heading changes here; the grid is not refilled.
    if (const PrintColumnPtr column = PrintJob_->Item(std::to_string(i)))
        column->setDisplayName(0, TitleText->text().toStdString());
}

void fPrintDialog::ColWidthText_Change() {
    // Ignored while busy, as when grid_Click writes a column's width into the box.
    if (Lib_Print::PrintGridBusy) return;
    const int i = VarsToPrintList->currentRow();
    if (i < 0 || !PrintJob_) return;
    const std::string text = ColWidthText->text().toStdString();
    // The width is only ever taken from a number (the box may be empty
    // while the user types).
    if (!isNumeric(text)) return;
    if (const PrintColumnPtr column = PrintJob_->Item(std::to_string(i))) {
        // TextToWidth turns the typed number back into the stored width (WidthToText goes the
        // other way), rounded halves to even.
        column->Width = roundEven(TextToWidth(kvr::rt::Val(text)));
        refit();
    }
}

void fPrintDialog::OrientOpt_Click(int k) {
    // Only 1 and 2 are options; 3 - k is the other one.
    if (k != 1 && k != 2) return;
    OrientImage[k]->setVisible(true);
    OrientImage[3 - k]->setVisible(false);
    try {
        // The orientation comes from the radio buttons, not from k, and a printer that refuses it
        // is passed over.
        kvr::ui::Printer().setOrientation(OrientOpt[1]->isChecked() ? 1 : 2);
    } catch (...) {
    }
    QPrinter& printer = kvr::ui::Printer().qprinter();
    const PageMetrics m = getPrinterPageMetrics(printer.pageLayout(), printer.resolution(), printer.resolution());
    PlanDrawContext.printableWidth = m.printableWidth;
    PlanDrawContext.printableHeight = m.printableHeight;
    PlanDrawContext.twipsPerPixelX = m.twipsPerPixelX;
    PlanDrawContext.twipsPerPixelY = m.twipsPerPixelY;
    // Read back from the printer, so the grid follows the orientation the printer actually holds.
    volGrid->sheetModel().print().orientation = kvr::ui::Printer().Orientation();
    volGrid->sheetModel().print().printBorder = true;
    fpSpreadPreview1->invalidate();
    if (!Lib_Print::PrintGridBusy) refit();
}

void fPrintDialog::MarginsButton_Click() {
    {
        MarginsDialogue dialog(this);
        dialog.exec();
    }
    const std::string ini = iniFile();
    // A non-negative margin is written with a leading space: 0.5 gives " 0.5" and -0.25 gives
    // "-0.25".
    auto text = [](float v) { return (v >= 0 ? " " : "") + kvr::num::shortest(v); };
    const std::vector<kvr::ini::ProfileChange> changes = {
        {"Printer", std::string("top margin"), text(kvr::PageMargins.top)},
        {"Printer", std::string("bottom margin"), text(kvr::PageMargins.bottom)},
        {"Printer", std::string("left margin"), text(kvr::PageMargins.left)},
        {"Printer", std::string("right margin"), text(kvr::PageMargins.right)}};
    // All four margins go to the "Printer" section of kvr.ini in one write.
    kvr::ini::WritePrivateProfileStrings(changes, ini);
    RefreshPrinterInfo();
    SetPrintHeaderFooter();
    refit();
}

void fPrintDialog::FontsButton_Click() {
    {
        FontsDlg dialog(this);
        dialog.exec();
    }
    RefreshPrinterInfo();
    SetPrintHeaderFooter();
    Lib_Print::RefreshArgs a;
    a.grid = &volGrid->sheetModel();
    a.list = list_.get();
    a.fitWidth = Check1->isChecked();
    a.job = PrintJob_.get();
    a.colZeroTitle = ColZeroTitle;
    a.groupLineCount = GroupLineCount;
    a.colGroupCount = ColGroupCount;
    a.groupHeaders = GroupHeaders;
    a.groupCount = GroupCount;
    a.preview = preview_.get();
    a.rowByRow = false;
    // New fonts restyle the whole grid (rowByRow false) rather than a plain refit.
    Lib_Print::Refresh_PrintGrid(a);
}

void fPrintDialog::PrintSetupButton_Click() {
    CM_MENU::showPrinterSetup();
    RefreshPrinterInfo();
    SetPrintHeaderFooter();
    refit();
}

void fPrintDialog::grid_Click(int col, int) {
    if (!PrintJob_) return;
    // Grid column 1 is the job's key "0".
    const PrintColumnPtr column = PrintJob_->Item(std::to_string(col - 1));
    if (!column) return;
    Errors::StepRunner run("Print Dialog");
    const QString name = q(column->DisplayName(0)).trimmed();
    // The first list row whose trimmed text equals the heading, letter case ignored, becomes
    // current.
    for (int i = 0; i < VarsToPrintList->count(); ++i)
        if (VarsToPrintList->item(i)->text().trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            run.step([&] { list_->setListIndex(i); });
            break;
        }
    run.step([&] { TitleText->setText(q(column->DisplayName(0))); });
    const bool busy = Lib_Print::PrintGridBusy;
    // Busy while the width box is written, so ColWidthText_Change ignores it; the earlier busy
    // state is restored afterwards.
    Lib_Print::PrintGridBusy = true;
    run.step([&] { ColWidthText->setText(q(WidthToText(column->Width))); });
    Lib_Print::PrintGridBusy = busy;
}

void fPrintDialog::grid_ColWidthChange(int col) {
    if (!PrintJob_) return;
    const PrintColumnPtr column = PrintJob_->Item(std::to_string(col - 1));
    if (!column) return;
    // A width dragged in the grid fixes that column, so fitting to the page is switched off before
    // the refit.
    column->Width = roundEven(volGrid->sheetModel().colWidthTwips(col));
    Lib_Print::PrintGridBusy = true;
    ColWidthText->setText(q(WidthToText(column->Width)));
    {
        const QSignalBlocker block(Check1);
        Check1->setChecked(false);
    }
    Lib_Print::PrintGridBusy = false;
    refit();
}

// ---- Output

void fPrintDialog::RefreshPrinterInfo() {
    Errors::StepRunner run("Print Dialog");
    QPrinter& printer = kvr::ui::Printer().qprinter();
    run.step([&] {
        const QString name = printer.printerName();
        // Shown as "<name> on <location>", the form the printer set-up entries take.
        DefaultPrinterLabel->setText(name.isEmpty() ? "no default printer"
                                                    : name + " on " + QPrinterInfo::printerInfo(name).location());
    });
    run.step([&] {
        const PageMetrics m = getPrinterPageMetrics(printer.pageLayout(), printer.resolution(), printer.resolution());
        PlanDrawContext.printableWidth = m.printableWidth;
        PlanDrawContext.printableHeight = m.printableHeight;
        PlanDrawContext.twipsPerPixelX = m.twipsPerPixelX;
        PlanDrawContext.twipsPerPixelY = m.twipsPerPixelY;
        PrinterIsColour = printer.colorMode() == QPrinter::Color;
    });
    run.step([&] {
        const int o = kvr::ui::Printer().Orientation();
        OrientOpt[o == 2 ? 2 : 1]->setChecked(true);
        // OrientOpt_Click also recomputes the page metrics and refits unless busy.
        OrientOpt_Click(o == 2 ? 2 : 1);
    });
    run.step([&] {
        kvr::grid::PrintSettings& p = volGrid->sheetModel().print();
        p.marginLeft = kvr::PageMargins.left;
        p.marginRight = kvr::PageMargins.right;
        p.marginTop = kvr::PageMargins.top;
        p.marginBottom = kvr::PageMargins.bottom;
        p.orientation = kvr::ui::Printer().Orientation();
    });
    previewLink();
}

// Header text is built from the three texts and their Show boxes; the footer comes from
// printFooter.
void fPrintDialog::SetPrintHeaderFooter() {
    Errors::StepRunner run("Print Dialog");
    run.step([&] {
        kvr::grid::PrintSettings& p = volGrid->sheetModel().print();
        p.header = q(printHeader(TitleHeaderText, ProjectHeaderText, SubHeaderText, chkTitle->isChecked(),
                                 chkHeader->isChecked(), chkSub->isChecked()));
        p.footer = q(printFooter());
    });
    previewLink();
}

void fPrintDialog::OKButton_Click() {
    Errors::StepRunner run("Printing");
    QPrinter& printer = kvr::ui::Printer().qprinter();
    // Only printing to a real printer needs an installed one; file output goes ahead.
    if (printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinters().isEmpty()) {
        kvr::ui::msgBox("No printer is installed.", kvr::ui::vbOKOnly, "Printing");
        return;
    }
    QImage background;
    const std::string picturePath = Text3->text().toStdString();
    if (!picturePath.empty() && std::filesystem::exists(picturePath)) {
        run.step([&] {
            std::string refusal;
            const std::optional<QImage> loaded = lib_GraphicLoad::pictureFromFile(picturePath, &refusal);
            if (!loaded || loaded->isNull())
                kvr::rt::raise(481, "Invalid picture: " + picturePath + (refusal.empty() ? "" : " (" + refusal + ")"));
            background = *loaded;
        });
        // A picture that cannot be loaded ends here, with nothing printed.
        if (run.left()) return;
    }
    kvr::grid::SpreadModel& grid = volGrid->sheetModel();
    grid.print().printBorder = true;
    grid.print().abortMessage = "Printing - Click Cancel to quit";
    // Parented to the dialog only when it is visible, since Print_Without_Showing_Form prints
    // while it is hidden.
    QProgressDialog progress("Printing - Click Cancel to quit", "Cancel", 0, 100, isVisible() ? this : parentWidget());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    bool cancelled = false;
    bool printed = false;
    run.step([&] {
        QPainter& painter = kvr::ui::Printer().painter();  // opens the document
        const QRect rect(0, 0, printer.width(), printer.height());
        kvr::grid::SpreadPaginator pages(grid);
        const int n = pages.pageCount(rect, printer.logicalDpiX(), printer.logicalDpiY());
        const double dpi = background.dotsPerMeterX() > 0 ? background.dotsPerMeterX() * 0.0254 : 96.0;
        int last = 0;
        for (int p = 1; p <= n; ++p) {
            if (p > 1) printer.newPage();
            if (!background.isNull()) {
                // The background is scaled from its own resolution to the printer's: 960 pixels at
                // 96 dpi on a 600 dpi printer span 6000 device pixels, ten inches.
                const QSizeF size(background.width() * printer.logicalDpiX() / dpi,
                                  background.height() * printer.logicalDpiY() / dpi);
                painter.drawImage(QRectF(QPointF(0, 0), size), background);
            }
            pages.drawPage(painter, rect, p);
            // Three pages give 33, 66 and 100; the bar is only updated when the percentage
            // changes.
            const int percent = static_cast<int>(double(p) / n * 100);
            if (percent != last) progress.setValue(last = percent);
            // Lets a click on Cancel reach the progress dialog between pages.
            QApplication::processEvents();
            if (progress.wasCanceled()) {
                cancelled = true;
                break;
            }
        }
        // Also reached after a cancel, so the document is still ended; cancelled keeps OKPressed
        // false.
        printed = true;
    });
    // The document is ended whenever pages were drawn, and also when the caller asked for it at
    // set-up.
    if (InitPrintingFlag || printed) kvr::ui::Printer().EndDoc();
    progress.reset();
    if (run.left()) return;
    const std::string ini = iniFile();
    // Fit and background choices are saved once pages are drawn, even for a print cancelled
    // part-way.
    run.step([&] {
        kvr::ini::WritePrivateProfileStrings(
            {{"Printing", std::string("Fit to Page"), std::string(Check1->isChecked() ? "1" : "0")},
             {"Printing", std::string("Background Image"), Text3->text().toStdString()}},
            ini);
    });
    run.step([&] {
        Lib_Print::Save_PrintLayout(LayoutKind, *PrintJob_, LayoutKeyName, LayoutIniFile, ColZeroTitle,
                                    Check1->isChecked());
    });
    // A print the user cancelled is not reported as printed.
    OKPressed = printed && !cancelled;
    kvr::DialogOK = OKPressed ? kvr::vbTrue : kvr::vbFalse;
    hide();
    if (isModal()) done(OKPressed ? QDialog::Accepted : QDialog::Rejected);
}

bool fPrintDialog::exportTo(const std::string& path, int format) {
    lastLog_ = exportLogPath(path);
    bool ok = false;
    kvr::grid::SpreadModel& grid = volGrid->sheetModel();
    Errors::StepRunner run("Print Dialog");
    switch (format) {
    case 0:
        // The Excel workbook is filled as a sheet when all rows are chosen, and the grid is
        // refilled for the dialog afterwards.
        run.step([&] { refill(true, PrintTableOpt[0]->isChecked()); });
        run.step([&] { ok = exportWorkbook(grid, path, "KVR", lastLog_); });
        run.step([&] { refill(true, false); });
        break;
    case 1: run.step([&] { ok = exportDelimited(grid, path, ',', lastLog_); }); break;
    case 2: run.step([&] { ok = exportDelimited(grid, path, '\t', lastLog_); }); break;
    case 3: run.step([&] { ok = exportHtml(grid, path, lastLog_); }); break;
    default: break;
    }
    // The log is removed after a successful export, so it remains only to explain a failure.
    if (ok && !lastLog_.empty()) kvr::io::ops::remove(lastLog_);
    return ok;
}

void fPrintDialog::Command1_Click() {
    static const struct {
        const char* ext;
        const char* filter;
    } formats[] = {{"xlsx", "Excel Workbook (*.xlsx)|*.xlsx"},
                   {"csv", "Comma Seperated File (*.csv)|*.csv"},
                   {"txt", "Tab Seperated File (*.txt)|*.txt"},
                   {"html", "HTML File (*.html)|*.html"}};
    const int format = ExportTo->currentIndex();
    std::string ext, filter;
    // An index outside the four formats, possible since the box is editable, gives an empty
    // extension and filter; exportTo then returns false and no message is shown.
    if (format >= 0 && format < 4) ext = formats[format].ext, filter = formats[format].filter;
    // An existing file may be overwritten or another name chosen; appending
    // is not offered, since no export adds to a file.
    int16_t existing = 0;
    const std::string path = FILEOPS::SaveFileAs(ext, "", filter, false, existing, 0, "", "");
    if (path.empty()) return;
    if (!exportTo(path, format) && format >= 0 && format < 4)
        kvr::ui::msgBox("The report could not be exported to " + path + ".\r\nThe reasons are in " + lastLog_ + ".",
                        kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "Export");
}

void fPrintDialog::Command3_Click() {
    const std::string current = Text3->text().toStdString();
    // The dialog opens at the current file only when it exists; cancelling it keeps the current
    // text.
    const std::string start = !current.empty() && std::filesystem::exists(current) ? current : std::string();
    const std::string chosen = FILEOPS::Open_File_DLL(
        "JPEG File (*.jpg)|*.jpg|PNG File (*.png)|*.png|TIF File (*.tif)|*.tif|GIF File (*.gif)|*.gif|Bitmap File "
        "(*.bmp)|*.bmp",
        kvr::ProgramFolder, "Select Background Image", start);
    if (!chosen.empty()) Text3->setText(q(chosen));
}

}  // namespace kvr::printing
