/*
 * Builds and runs the styles manager dialog. The constructor lays out the menu, filter box, two
 * colour boxes, OK and Cancel and a seven-column grid in twips, then connects grid clicks,
 * double-clicks and keys to sorting, editing, selection and type-ahead. RefreshList reloads the
 * listing from the symbol file and both CAD files, renews one shared bit store and fills a row per
 * entry; DrawSampleCell draws each sample off-screen and packs it into that store, which the
 * grid's pictures use. The row commands find their entry through entryOfRow and end in
 * RefreshList, which reselects reselectName by prefix.
 */
#include "frmLineStyle_Manager.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "ColourChooser.h"
#include "Errors.h"
#include "FeatureDefs.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "Lib_CADLayers.h"
#include "PresentCadFiles.h"
#include "Lib_Select_By_Picture.h"
#include "PictureBox.h"
#include "RtError.h"
#include "RtText.h"
#include "SymbolEditorOpener.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"
#include "frmAutocad_Linestyles.h"

namespace tw = kvr::twips;
using namespace features_editor;
using kvr::ui::SpreadGrid;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Grid columns: name, sample, kind text, then hidden: listed row, table
// number, source index, kind.
enum Col { ColStyle = 1, ColSample, ColType, ColRow, ColTable, ColSource, ColKind };

// Matched against the key the grid's KeyDown hands over: End jumps to the last row, Home to the
// first.
constexpr int VkEnd = 35;
constexpr int VkHome = 36;

}  // namespace

frmLineStyle_Manager::frmLineStyle_Manager(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Line and Point Styles Manager"));
    menuBar = new QMenuBar(this);
    QMenu* options = menuBar->addMenu(QStringLiteral("Options"));
    mnuImport = options->addAction(QStringLiteral("Import"), this, [this] { importStyles(); });
    mnuImport->setStatusTip(QStringLiteral("Imports exchange linetypes as CAD line styles"));
    mnuNew = options->addAction(QStringLiteral("New"), this, [this] { newStyle(); });
    mnuEdit = options->addAction(QStringLiteral("Edit"), this, [this] { editStyle(); });
    mnuNew->setStatusTip(QStringLiteral("Draws a new definition in the symbol definition editor"));
    mnuEdit->setStatusTip(QStringLiteral("Edits the selected definition in the symbol definition editor"));
    // Without a registered symbol editor there is nothing to open them in.
    mnuNew->setEnabled(symbolEditorAvailable());
    mnuEdit->setEnabled(symbolEditorAvailable());
    mnuDelete = options->addAction(QStringLiteral("Delete"), this, [this] { DeleteSelectedStyle(); });
    mnuDelete->setStatusTip(QStringLiteral("Deletes the selected style from its file"));
    // Runs after every status tip is set, so each tool tip copies its action's final text.
    for (QAction* a : {mnuImport, mnuNew, mnuEdit, mnuDelete}) a->setToolTip(a->statusTip());
    // When the menu bar takes room, every control below it moves down 330 twips.
    const double top = tw::heightOf(menuBar) > 0 ? 330 : 0;

    auto* filterLabel = new QLabel(QStringLiteral("Filter: "), this);
    tw::place(filterLabel, 60, top + 90, 555, 255);
    // Widened to the label's size hint so that the text is not cut; it is never made narrower.
    filterLabel->resize(std::max(filterLabel->width(), filterLabel->sizeHint().width()), filterLabel->height());
    cboShow = new QComboBox(this);
    for (const char* f : FilterTexts) cboShow->addItem(QString::fromLatin1(f));
    cboShow->setCurrentIndex(0);
    tw::place(cboShow, 660, top + 45, 2940, 330);
    filterLabel->setBuddy(cboShow);
    const char* boxTexts[2] = {"Point Style ", "Line Style "};
    for (int i = 0; i < 2; ++i) {
        colourPic[size_t(i)] = new QLabel(QString::fromLatin1(boxTexts[i]), this);
        colourPic[size_t(i)]->setAlignment(Qt::AlignCenter);
        colourPic[size_t(i)]->setAutoFillBackground(true);
        colourPic[size_t(i)]->setCursor(Qt::PointingHandCursor);
        colourPic[size_t(i)]->setToolTip(QStringLiteral("Click to choose the colour of the samples"));
        colourPic[size_t(i)]->installEventFilter(this);
        tw::place(colourPic[size_t(i)], 3720 + i * 1260, top + 35, 1200, 350);
    }
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    tw::place(btnOK, 6300, top + 30, 810, 360);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(btnCancel, 7170, top + 30, 810, 360);
    // okPressed_ is set before done(), so a caller woken by done() already reads true.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        okPressed_ = true;
        done(QDialog::Accepted);
        hide();
    });
    // Cancel, Escape and the close button all go through reject(), so all three give OK_Pressed
    // false.
    connect(btnCancel, &QPushButton::clicked, this, &frmLineStyle_Manager::reject);

    fpSpread1 = new SpreadGrid(this);
    tw::place(fpSpread1, 30, top + 450, 7980, 5280);
    const char* commands[4] = {"Import", "Delete", "Edit", "New"};
    // The buttons stay hidden; each one triggers its menu action, and Edit and New copy that
    // action's enabled state only once, here.
    for (int i = 0; i < 4; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromLatin1(commands[i]), this);
        Command1[size_t(i)]->hide();
    }
    connect(Command1[0], &QPushButton::clicked, mnuImport, &QAction::trigger);
    connect(Command1[1], &QPushButton::clicked, mnuDelete, &QAction::trigger);
    connect(Command1[2], &QPushButton::clicked, mnuEdit, &QAction::trigger);
    connect(Command1[3], &QPushButton::clicked, mnuNew, &QAction::trigger);
    Command1[2]->setEnabled(mnuEdit->isEnabled());
    Command1[3]->setEnabled(mnuNew->isEnabled());

    // The off-screen picture each sample is drawn on before its image goes into the grid.
    Piccy = std::make_unique<kvr::plan::PictureBox>(tw::toPixelsX(5475), tw::toPixelsY(375));
    SetUpGrid();
    setColourBox(0, pointSampleColour);
    setColourBox(1, lineSampleColour);

    // Changes before the first show do not rebuild the list; setFeatFile fills it then.
    connect(cboShow, &QComboBox::currentIndexChanged, this, [this](int) {
        if (windowReady_) RefreshList();
    });
    // Row 0 is the header, so only a header click sorts.
    connect(fpSpread1, &SpreadGrid::Click, this, [this](int col, int row) {
        if (row == 0) headerClicked(col);
    });
    connect(fpSpread1, &SpreadGrid::DblClick, this, [this](int, int row) { rowDoubleClicked(row); });
    // The key comes by reference and is zeroed once Home or End has been used.
    connect(fpSpread1, &SpreadGrid::KeyDown, this, [this](int& key, int) {
        if (key == VkHome) SelectRow(1), key = 0;
        else if (key == VkEnd) SelectRow(fpSpread1->MaxRows()), key = 0;
    });
    // Every key press is zeroed after type-ahead, including keys TypeAheadFind ignores.
    connect(fpSpread1, &SpreadGrid::KeyPress, this, [this](int& key) {
        TypeAheadFind(key);
        key = 0;
    });
    // Centred on the screen: an 8115 by 6420 twip form, with its left edge at half the spare
    // width.
    tw::placeForm(this, (tw::screenWidth() - 8115) / 2, (tw::screenHeight() - 6420) / 2, 8115, 6420);
    // Room for the grid whatever the frame the screen gives.
    setFixedSize(size().expandedTo(QSize(childrenRect().right() + 3, childrenRect().bottom() + 3)));
    kvr::installFunctionKeys(this);
}

frmLineStyle_Manager::~frmLineStyle_Manager() {
    // The grid's pictures point into the sample store: the grid goes first.
    delete fpSpread1;
}

void frmLineStyle_Manager::SetUpGrid() {
    SpreadGrid& g = *fpSpread1;
    // Columns are counted from 1 and row 0 holds the headers. ColRow to ColKind are hidden, 250
    // twips wide, and hold the numbers that entryOfRow and sorting rely on.
    g.setMaxCols(7);
    g.setMaxRows(0);
    const char* headers[7] = {"Style", "Appearance", "Type", "Index", "Index", "Index", "Index"};
    const double widths[7] = {2500, 3000, 2000, 250, 250, 250, 250};
    for (int c = 1; c <= 7; ++c) {
        g.setText(c, 0, QString::fromLatin1(headers[c - 1]));
        g.setColWidth(c, g.TwipsToColWidth(widths[c - 1]));
        // Only the sample column holds pictures; every other column is static text.
        g.setCellType(c, -1, c == ColSample ? SpreadGrid::CellType::Picture : SpreadGrid::CellType::StaticText);
        if (c >= ColRow) g.setColHidden(c, true);
    }
    g.setRowHeight(0, 11.5);
    g.setRowHeight(-1, 18);
    g.setRowHeadersShown(false);
    g.setSelectionBehavior(QAbstractItemView::SelectRows);
}

void frmLineStyle_Manager::setFeatFile(const std::string& file) {
    // Filling the list at once means the file must be set before the dialog is shown.
    featFile_ = file;
    RefreshList();
}

void frmLineStyle_Manager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // From this point on, a change of filter rebuilds the list.
    windowReady_ = true;
}

void frmLineStyle_Manager::reject() {
    // Hidden rather than destroyed, so the caller can still read OK_Pressed.
    okPressed_ = false;
    done(QDialog::Rejected);
    hide();
}

void frmLineStyle_Manager::RefreshList() {
    const int filter = cboShow->currentIndex();
    const auto* items = loadedFeatureItems();
    // Only the used-style list the current filter needs is worked out again; with no loaded
    // features it becomes empty.
    if (filter == UsedLineStyles)
        usedLineStyles = items ? collectUsedLineStyles(*items, FeatFile::LineFeatureDefs, FeatFile::LineFeatureDefCount)
                               : std::vector<std::string>{};
    if (filter == UsedPointStyles)
        usedPointStyles = items ? collectUsedPointStyles(*items, FeatFile::PointFeatureDefs, FeatFile::PointFeatureDefCount)
                                : std::vector<std::string>{};
    listing_ = listStyles(featFile_, PRESENT::CadPointFile, PRESENT::CadLineFile);
    SpreadGrid& g = *fpSpread1;
    g.setReDraw(false);
    g.clearRowSelection();
    // The old rows go before the store their pictures point into is renewed.
    g.setMaxRows(0);
    // Clamped between 1 and the picture's width; for example, a 400 px column and a 365 px picture
    // give 365, and a 0 px column gives 1.
    sampleWidth_ = std::clamp(fpSpread1->columnWidth(ColSample - 1), 1, Piccy->ClientWidth());
    sampleHeight_ = Piccy->ClientHeight();
    // One zeroed block per entry of bytesPerLine times height. Rows are padded to 32 bits: a width
    // of 250 gives (250 + 31) / 32 * 4 = 32 bytes. Zero bits show the background.
    sampleStore_.assign(listing_.entries.size() * size_t((sampleWidth_ + 31) / 32 * 4) * size_t(sampleHeight_), 0);
    strokeRanges_ = Lib_Select_By_Picture::strokeRangesOf(listing_.combined.LinesPerFeatureDef);
    // emplace keeps the first entry of a repeated table number, so entryOfRow maps duplicates to
    // that entry.
    entryOfTable_.clear();
    g.setMaxRows(static_cast<int>(listing_.entries.size()));
    for (int l = 1; l <= g.MaxRows(); ++l) {
        const StyleListEntry& e = listing_.entries[size_t(l - 1)];
        // Names are shown in lower case; search lowercases its text in the same way before it
        // compares.
        const std::string name = kvr::rt::LCase(e.name);
        g.setText(ColStyle, l, q(name));
        DrawSampleCell(e, l);
        g.setText(ColType, l, q(kindText(e.kind)));
        // The hidden numbers move with their row when the grid is sorted, so a row's entry is
        // still found after sorting.
        g.setText(ColRow, l, QString::number(l));
        g.setText(ColTable, l, QString::number(e.tableNumber));
        g.setText(ColSource, l, QString::number(e.sourceIndex));
        g.setText(ColKind, l, QString::number(e.kind));
        entryOfTable_.emplace(e.tableNumber, size_t(l - 1));
        // The filter: rows it does not show are hidden.
        g.setRowHiddenAt(l, !rowShown(filter, e.kind, name, usedLineStyles, usedPointStyles));
    }
    g.setReDraw(true);
    // Selects the first name that starts with reselectName, ignoring case.
    if (!reselectName.empty()) search(reselectName, SpreadGrid::SearchPrefixIgnoreCase);
}

void frmLineStyle_Manager::DrawSampleCell(const StyleListEntry& e, int row) {
    kvr::plan::PictureBox& pic = *Piccy;
    const auto& t = listing_.combined;
    // A step that fails leaves the row without a picture, because the function returns before the
    // store is touched.
    Errors::StepRunner run("Drawing Features");
    // Samples come from the combined table, so CAD entries show their own
    // strokes. The drawing clears the picture itself, except for a symbol it
    // does not draw; a definition outside the count table goes the long way,
    // which reports it.
    const bool known = e.tableNumber >= 0 && size_t(e.tableNumber) < strokeRanges_.size();
    if (!run.step([&] {
            if (drawnAsLine(e.kind)) {
                if (known)
                    Lib_Select_By_Picture::drawLineStyleSample(pic, strokeRanges_[size_t(e.tableNumber)],
                                                               t.FeatureDefLines, lineSampleColour, 0.6f);
                else
                    Lib_Select_By_Picture::drawLineStyleSample(pic, e.tableNumber, t.FeatureDefLines,
                                                               t.LinesPerFeatureDef, lineSampleColour, 0.6f);
                return;
            }
            if (e.tableNumber < 1 || e.tableNumber > t.lastfeat) pic.Cls();
            if (known)
                Lib_Select_By_Picture::drawSymbolSample(pic, e.tableNumber, strokeRanges_[size_t(e.tableNumber)],
                                                        t.FeatureDefLines, t.lastfeat, pointSampleColour);
            else
                Lib_Select_By_Picture::drawSymbolSample(pic, e.tableNumber, t.FeatureDefLines, t.LinesPerFeatureDef,
                                                        t.lastfeat, pointSampleColour);
        })) {
        return;
    }
    // Only the part the cell shows is kept (the middle, as a centred picture
    // is cut), one bit a pixel, in the one store of all the samples: a
    // sample holds the background and the sample's colour alone.
    const QImage& drawn = pic.image();
    // Must match the stride RefreshList used to size the store, or one row's bits would spill into
    // the next row.
    const size_t bytesPerLine = size_t((sampleWidth_ + 31) / 32 * 4);
    const size_t size = bytesPerLine * size_t(sampleHeight_);
    // Rows past the store, and drawings that are not 32-bit RGB, get no picture at all.
    if (row < 1 || size_t(row) * size > sampleStore_.size() || drawn.format() != QImage::Format_RGB32) return;
    uchar* out = sampleStore_.data() + size_t(row - 1) * size;
    // Takes the middle: a drawing 365 px wide and a sample 250 px wide give left = 57.
    const int left = (drawn.width() - sampleWidth_) / 2;
    // The top-left pixel is taken to be the background.
    const QRgb background = reinterpret_cast<const QRgb*>(drawn.constScanLine(0))[0];
    // Most of a sample is background: a row equal to a row of background
    // stays empty in the store, as does each run of eight such pixels; the
    // rest is packed eight pixels a byte. The ink is the colour of the last
    // pixel that is not the background.
    if (blankRow_.size() != size_t(sampleWidth_) || (!blankRow_.empty() && blankRow_[0] != background))
        blankRow_.assign(size_t(sampleWidth_), background);
    const size_t rowBytes = size_t(sampleWidth_) * sizeof(QRgb);
    int lastInkRow = -1;
    for (int y = 0; y < sampleHeight_ && y < drawn.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(y)) + left;
        if (std::memcmp(in, blankRow_.data(), rowBytes) == 0) continue;
        lastInkRow = y;
        uchar* line = out + size_t(y) * bytesPerLine;
        for (int x0 = 0; x0 < sampleWidth_; x0 += 8) {
            const int n = std::min(8, sampleWidth_ - x0);
            QRgb differs = 0;
            // An XOR with the background is zero only when all n pixels are background, so blank
            // groups of eight are skipped.
            for (int k = 0; k < n; ++k) differs |= in[x0 + k] ^ background;
            if (!differs) continue;
            unsigned bits = 0;
            // Pixel k goes to bit k, least significant first, as Format_MonoLSB reads it: ink at
            // pixels 0 and 3 gives 0b1001 = 9.
            for (int k = 0; k < n; ++k) bits |= unsigned(in[x0 + k] != background) << k;
            // For the last group of a 250 px row, x0 = 248 and n = 2, so only bits 0 and 1 can be
            // set.
            line[x0 >> 3] = uchar(bits);
        }
    }
    // If no pixel differs, both colour-table entries are the background.
    QRgb ink = background;
    if (lastInkRow >= 0) {
        const auto* in = reinterpret_cast<const QRgb*>(drawn.constScanLine(lastInkRow)) + left;
        for (int x = sampleWidth_ - 1; x >= 0; --x)
            if (in[x] != background) {
                ink = in[x];
                break;
            }
    }
    // This QImage wraps the store's memory without copying it, so the store must outlive the
    // grid's picture, and RefreshList clears the rows before it reassigns the store.
    QImage sample(out, sampleWidth_, sampleHeight_, int(bytesPerLine), QImage::Format_MonoLSB);
    // Index 0 is the background and index 1 the ink, both forced fully opaque.
    sample.setColorTable({background | 0xFF000000u, ink | 0xFF000000u});
    fpSpread1->setPicture(ColSample, row, sample);
}

const StyleListEntry* frmLineStyle_Manager::entryOfRow(int row) const {
    // Uses the hidden table number rather than the row's position, so it stays right after
    // sorting.
    if (row < 1 || row > fpSpread1->MaxRows()) return nullptr;
    const auto found = entryOfTable_.find(static_cast<int>(fpSpread1->Value(ColTable, row)));
    return found == entryOfTable_.end() ? nullptr : &listing_.entries[found->second];
}

int frmLineStyle_Manager::search(const std::string& lookfor, int flags) {
    if (lookfor.empty()) return -1;
    // Lowercased because the names in the column are lowercased.
    const int row = fpSpread1->SearchCol(ColStyle, -1, -1, q(kvr::rt::LCase(lookfor)), flags);
    if (row > 0) SelectRow(row);
    return row;
}

void frmLineStyle_Manager::SelectRow(int row) {
    SpreadGrid& g = *fpSpread1;
    if (row < 1 || row > g.MaxRows()) return;
    g.clearRowSelection();
    g.setActiveCell(ColStyle, row);
    g.selectWholeRow(row);
    g.scrollToItem(g.item(row - 1, 0));
}

// Sorts all rows by the clicked column, in the opposite order to the current one.
void frmLineStyle_Manager::headerClicked(int col) {
    SpreadGrid& g = *fpSpread1;
    g.sortAllRows(col, g.SortKeyOrder() == SpreadGrid::SortOrder::Ascending ? SpreadGrid::SortOrder::Descending
                                                                            : SpreadGrid::SortOrder::Ascending);
}

void frmLineStyle_Manager::rowDoubleClicked(int row) {
    if (row < 1) return;
    // The name is recorded before the checks, so the next refresh reselects this row even if it is
    // not edited.
    reselectName = fpSpread1->Text(ColStyle, row).toStdString();
    // The built-in line styles and rows of no table are not edited.
    if (fpSpread1->Value(ColTable, row) < 0) return;
    // Compared with the lowercased text of the name column.
    for (const char* builtIn : {"-solid", "-thin", "-dot", "-dash", "-dotdash"})
        if (reselectName == builtIn) return;
    if (mnuEdit->isEnabled()) mnuEdit->trigger();
}

void frmLineStyle_Manager::newStyle() {
    // The editor opens on the symbol file with the caption "Init with New Feature"; the list is
    // refreshed after it returns.
    openSymbolEditor(this, {featFile_, {}, {}, "Init with New Feature"});
    RefreshList();
}

void frmLineStyle_Manager::editStyle() {
    const std::vector<int> selected = fpSpread1->selectedRowNumbers();
    // With no selected row, row 0 gives no entry and nothing is edited.
    const int row = selected.empty() ? 0 : fpSpread1->ActiveRow();
    const StyleListEntry* entry = entryOfRow(row);
    if (!entry) return;
    reselectName = fpSpread1->Text(ColStyle, row).toStdString();
    SymbolEditorRequest request;
    // The entry's table number decides which file the editor opens; StyleSource::None opens
    // nothing.
    switch (sourceOf(listing_, entry->tableNumber)) {
    case StyleSource::SymbolFile: request.symbolFile = featFile_; break;
    case StyleSource::CadPointFile:
        request.symbolFile = PRESENT::CadPointFile;
        request.caption = "Edit CAD Point Features";
        break;
    case StyleSource::CadLineFile:
        request.symbolFile = PRESENT::CadLineFile;
        request.caption = "Edit CAD Line Features";
        break;
    case StyleSource::None: return;
    }
    // Drops the first character of the grid's name, so "-dash" becomes "dash".
    request.initialValue = reselectName.empty() ? std::string() : reselectName.substr(1);
    openSymbolEditor(this, request);
    RefreshList();
}

void frmLineStyle_Manager::TypeAheadFind(int keyAscii) {
    const bool counts = (keyAscii >= '0' && keyAscii <= '9') || (keyAscii >= 'A' && keyAscii <= 'Z') ||
                        (keyAscii >= 'a' && keyAscii <= 'z');
    // Only letters and digits take part; typeAheadBusy_ stops a key that arrives during a search
    // from starting a second one.
    if (!counts || typeAheadBusy_) return;
    typeAheadBusy_ = true;
    const int row = typeAheadRow(
        [&](const char* prefix, int start) {
            return Lib_Select_By_Picture::findRowByFirstLetter(static_cast<int16_t>(keyAscii), *fpSpread1, ColStyle,
                                                               QString::fromLatin1(prefix), start);
        },
        fpSpread1->ActiveRow());
    if (row > 0) SelectRow(row);
    typeAheadBusy_ = false;
}

void frmLineStyle_Manager::DeleteSelectedStyle() {
    const std::vector<int> selected = fpSpread1->selectedRowNumbers();
    const int row = selected.empty() ? 0 : fpSpread1->ActiveRow();
    const StyleListEntry* found = entryOfRow(row);
    if (!found) return;
    reselectName = fpSpread1->Text(ColStyle, row).toStdString();
    // Copied because listing_ is passed to deleteStyle and then rebuilt, which would leave found
    // dangling.
    const StyleListEntry entry = *found;
    if (kvr::ui::msgBox("Delete  " + entry.name + "  definition ?", kvr::ui::vbYesNo | kvr::ui::vbExclamation,
                        "Delete Definition") != kvr::ui::vbYes)
        return;
    deleteStyle(listing_, entry, featFile_, PRESENT::CadPointFile, PRESENT::CadLineFile);
    // The deleted name is forgotten, so the refresh does not try to reselect it.
    reselectName.clear();
    RefreshList();
}

void frmLineStyle_Manager::importStyles() {
    frmAutocad_Linestyles dialog(this);
    dialog.setFeat_DataFile(featFile_);
    dialog.setFile_Name(PRESENT::CadLineFile);
    dialog.exec();
    // The import dialog is modal; the list is reloaded only when it ends with OK.
    if (dialog.OK_Pressed()) RefreshList();
}

void frmLineStyle_Manager::setColourBox(int box, uint32_t colour) {
    QLabel* l = colourPic[size_t(box)];
    QPalette p = l->palette();
    p.setColor(QPalette::Window, kvr::ui::toQColor(static_cast<int32_t>(colour)));
    // The label's text takes contrastColour of the fill so that it stays readable on the chosen
    // colour.
    p.setColor(QPalette::WindowText, kvr::ui::toQColor(static_cast<int32_t>(contrastColour(colour))));
    l->setPalette(p);
}

void frmLineStyle_Manager::chooseColour(int box) {
    uint32_t& colour = box == 0 ? pointSampleColour : lineSampleColour;
    const auto chosen = kvr::ui::chooseProgramColour(static_cast<int32_t>(colour), this);
    if (!chosen) return;
    // The samples take the new colour at the next refresh.
    colour = static_cast<uint32_t>(*chosen);
    setColourBox(box, colour);
}

bool frmLineStyle_Manager::eventFilter(QObject* watched, QEvent* event) {
    // A mouse release on either colour box opens the chooser for that box and consumes the event.
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 2; ++i)
            if (watched == colourPic[size_t(i)]) {
                chooseColour(i);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}
