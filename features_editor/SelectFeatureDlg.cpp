/*
 * Builds the Feature picker: a three-column grid of names, pictures and definition numbers filled
 * by Lib_Select_By_Picture, a search box under it, and OK and Cancel on a bottom panel, all placed
 * in twips. Clicks, cell moves, Home and End, type-ahead and setChosen_Feature all end in
 * ChooseRow, which selects the row, takes its number from column 3 and writes its name into the
 * search box. Typing in the box selects through SelectRow only. OK and Cancel set the shared
 * DialogOK and okPressed_ before done().
 */
#include "SelectFeatureDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "FunctionKeyLauncher.h"
#include "LIB_CTRLControls.h"
#include "Lib_Select_By_Picture.h"
#include "PictureBox.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;
using kvr::ui::SpreadGrid;

namespace {
constexpr double ClientWidth = 2730, ClientHeight = 6525;
constexpr double PanelHeight = 465;
// These are the key codes gridKeyDown handles; keyPressEvent maps Qt's Home and End onto them.
constexpr int VirtualHome = 36, VirtualEnd = 35;

// Only ASCII letters and digits count, so any other code, accented letters included, gives no
// type-ahead.
bool isLetterOrDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

SelectFeatureDlg::SelectFeatureDlg(const FeatFile::FeatureSymbolTables& table, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), table_(table) {
    setWindowTitle(QStringLiteral("Feature"));

    fpSpread1 = new SpreadGrid(this);
    fpSpread1->setFont(QFont(QStringLiteral("MS Sans Serif")));
    tw::place(fpSpread1, 60, 60, 2595, 5595);
    txtSearch = new QLineEdit(this);
    tw::place(txtSearch, 60, 5700, 2595, 315);
    Picture1 = new QWidget(this);
    tw::place(Picture1, 0, ClientHeight - PanelHeight, ClientWidth, PanelHeight);
    OKButton = new QPushButton(QStringLiteral("OK"), Picture1);
    tw::place(OKButton, 120, 60, 1215, 375);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), Picture1);
    tw::place(CancelButton, 1380, 60, 1215, 375);
    // Neither button is the default one: Enter in the search box chooses nothing.
    OKButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);
    featurePic_ = std::make_unique<kvr::plan::PictureBox>(tw::toPixelsX(800), tw::toPixelsY(800));

    // The grid: names (hidden), pictures, definition numbers (hidden).
    fpSpread1->setRowHeadersShown(false);
    fpSpread1->setMaxCols(3);
    fpSpread1->setMaxRows(table_.lastfeat);
    fpSpread1->setText(1, 0, QStringLiteral("Ref"));
    fpSpread1->setText(2, 0, QStringLiteral(" "));
    fpSpread1->setText(3, 0, QStringLiteral(" "));
    fpSpread1->setCellType(1, -1, SpreadGrid::CellType::StaticText);
    fpSpread1->setCellType(2, -1, SpreadGrid::CellType::Picture);
    fpSpread1->setCellType(3, -1, SpreadGrid::CellType::StaticText);
    fpSpread1->setColWidth(1, 7);
    fpSpread1->setColWidth(2, 20);
    fpSpread1->setColWidth(3, 2);
    fpSpread1->setColHidden(1, true);
    fpSpread1->setColHidden(3, true);
    fpSpread1->setRowHeight(0, 12);
    fpSpread1->setRowHeight(-1, 25);

    connect(txtSearch, &QLineEdit::textChanged, this, &SelectFeatureDlg::searchBoxChanged);
    txtSearch->installEventFilter(this);
    connect(fpSpread1, &SpreadGrid::Click, this, &SelectFeatureDlg::gridClicked);
    // Leaving a cell for another data row chooses that row; a newRow of 0 or below does nothing.
    connect(fpSpread1, &SpreadGrid::LeaveCell, this, [this](int, int, int, int newRow, bool&) {
        if (newRow > 0) ChooseRow(newRow, 3);
    });
    connect(fpSpread1, &SpreadGrid::KeyDown, this, &SelectFeatureDlg::gridKeyDown);
    connect(fpSpread1, &SpreadGrid::KeyPress, this, [this](int& ascii) { TypeAhead(ascii); });
    connect(OKButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbTrue;
        okPressed_ = true;
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, &SelectFeatureDlg::cancel);

    tw::placeForm(this, 0, 0, ClientWidth + tw::FrameWidth, ClientHeight + tw::FrameHeight);
    fillGrid();
    // Reset only after the grid is filled, so Chosen_Feature reads 0 after loading even if the
    // fill moved the selection.
    chosenFeature_ = 0;
}

SelectFeatureDlg::~SelectFeatureDlg() = default;

void SelectFeatureDlg::fillGrid() {
    Lib_Select_By_Picture::fillFeaturePictureGrid(*featurePic_, *fpSpread1, *txtSearch, table_, table_.lastfeat);
}

void SelectFeatureDlg::setChosen_Feature(int number) {
    // Column 3 holds each definition's number as text, so an exact match finds its row; e.g. 0
    // becomes 1, the first definition. The number is kept even when no row holds it.
    chosenFeature_ = number == 0 ? 1 : number;
    const int row =
        fpSpread1->SearchCol(3, -1, -1, QString::number(chosenFeature_), SpreadGrid::SearchValueEqual);
    if (row > 0) ChooseRow(row, 3);
}

void SelectFeatureDlg::setAddExtraPoints(bool on) {
    fpSpread1->setMaxRows(on ? table_.lastfeat + 2 : table_.lastfeat);
    fillGrid();
}

int32_t SelectFeatureDlg::search(const QString& text, int32_t flags) {
    // An empty text selects nothing and reports -1, so clearing the box keeps the current row.
    if (text.isEmpty()) return -1;
    const int row = fpSpread1->SearchCol(1, -1, -1, text.toLower(), flags);
    if (row > 0) SelectRow(row);
    return row;
}

void SelectFeatureDlg::SelectRow(int row) {
    fpSpread1->setActiveCell(1, row);
    fpSpread1->selectWholeRow(row);
    if (row > 0) {
        if (auto* picture = fpSpread1->item(row - 1, 1)) fpSpread1->scrollToItem(picture);
        chosenFeature_ = static_cast<int>(fpSpread1->Value(3, row));
    }
}

void SelectFeatureDlg::ChooseRow(int row, int column) {
    SelectRow(row);
    // Every caller here passes column 3, so this rereads the number SelectRow already took.
    chosenFeature_ = static_cast<int>(fpSpread1->Value(column, row));
    // Writing the name fires textChanged. With the flag up, searchBoxChanged skips its prefix
    // search, which could otherwise jump to another row, e.g. from a chosen "-Dash" to an earlier
    // "-Dash2".
    searchBoxBeingSet_ = true;
    txtSearch->setText(fpSpread1->Text(1, row));
    searchBoxBeingSet_ = false;
}

void SelectFeatureDlg::searchBoxChanged() {
    if (!searchBoxBeingSet_) search(txtSearch->text(), SpreadGrid::SearchPrefixIgnoreCase);
}

void SelectFeatureDlg::searchBoxLeft() {
    if (searchBoxBeingSet_) {
        searchBoxBeingSet_ = false;
        return;
    }
    // Text equal to the active row's name is looked up exactly, and the box then shows the found
    // row's name. Text that differs, such as a partial "-da", is replaced by the active row's full
    // name. If the exact search finds nothing, the text stays.
    int row = fpSpread1->ActiveRow();
    if (txtSearch->text() == fpSpread1->Text(1, row))
        row = search(txtSearch->text(), SpreadGrid::SearchTextEqual);
    if (row > 0) txtSearch->setText(fpSpread1->Text(1, row));
}

void SelectFeatureDlg::gridClicked(int col, int row) {
    if (row != 0) {
        ChooseRow(row, 3);
        return;
    }
    // A header: sort by that column, the order flipping each time (ascending
    // after filling, so the first click sorts descending).
    const auto order = fpSpread1->SortKeyOrder() == SpreadGrid::SortOrder::Ascending
                           ? SpreadGrid::SortOrder::Descending
                           : SpreadGrid::SortOrder::Ascending;
    fpSpread1->sortAllRows(col, order);
}

void SelectFeatureDlg::gridKeyDown(int& keyCode, int) {
    if (keyCode == VirtualHome) {
        ChooseRow(1, 3);
        keyCode = 0;
    } else if (keyCode == VirtualEnd) {
        // End goes to MaxRows, the last row, extra point rows included.
        ChooseRow(fpSpread1->MaxRows(), 3);
        keyCode = 0;
    }
}

void SelectFeatureDlg::TypeAhead(int character) {
    // This is a re-entry guard: a call made while an earlier one is still choosing its row returns
    // at once.
    if (typeAheadBusy_) return;
    typeAheadBusy_ = true;
    if (isLetterOrDigit(character)) {
        const auto c = static_cast<int16_t>(character);
        // Takes the nearer of the '.' and '-' matches; e.g. from row 10, a point match at 15 and a
        // line match at 12 give 12.
        auto nearest = [&](int32_t start) {
            const int32_t a = Lib_Select_By_Picture::findRowByFirstLetter(c, *fpSpread1, 1, QStringLiteral("."), start);
            const int32_t b = Lib_Select_By_Picture::findRowByFirstLetter(c, *fpSpread1, 1, QStringLiteral("-"), start);
            if (a > 0 && b > 0) return std::min(a, b);
            if (a > 0) return a;
            if (b > 0) return b;
            return -1;
        };
        int32_t row = nearest(fpSpread1->ActiveRow());
        if (row <= 0) row = nearest(1);
        if (row > 0) ChooseRow(row, 3);
    }
    typeAheadBusy_ = false;
}

void SelectFeatureDlg::cancel() {
    okPressed_ = false;
    kvr::DialogOK = kvr::vbFalse;
    done(QDialog::Rejected);
}

void SelectFeatureDlg::reject() { cancel(); }

void SelectFeatureDlg::closeEvent(QCloseEvent* event) {
    // A spontaneous close comes from the window system, e.g. the title-bar button; a close sent by
    // code proceeds as usual.
    if (event->spontaneous()) {
        // The user's request to close is refused and counts as Cancel.
        event->ignore();
        cancel();
        return;
    }
    QDialog::closeEvent(event);
}

void SelectFeatureDlg::keyPressEvent(QKeyEvent* event) {
    // Home and End move the grid only when the search box lacks focus, so they are left to the box
    // there.
    const bool inSearchBox = focusWidget() == txtSearch;
    int code = kvr::vbKeyCode(event->key());
    if (event->key() == Qt::Key_Home) code = VirtualHome;
    if (event->key() == Qt::Key_End) code = VirtualEnd;
    if (!inSearchBox && (code == VirtualHome || code == VirtualEnd)) {
        int key = code;
        gridKeyDown(key, 0);
        return;
    }
    int16_t key16 = static_cast<int16_t>(code), shift = kvr::vbShiftMask(event->modifiers());
    // Function keys go to the shared drawing handler with the shift state, whichever control has
    // focus; a code of 0 is not passed on.
    if (key16 != 0) LIB_DRAW::handleFunctionKeys(key16, shift);
    const QString typed = event->text();
    // A single typed character outside the search box becomes type-ahead. The event still goes on
    // to QDialog, so Esc reaches reject.
    if (!inSearchBox && typed.size() == 1) TypeAhead(typed.at(0).unicode());
    QDialog::keyPressEvent(event);
}

bool SelectFeatureDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtSearch) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key typed in the box makes its text the user's, so a raised flag must not swallow
            // the next focus-out.
            searchBoxBeingSet_ = false;
            break;
        case QEvent::FocusIn:
            // Deferred to the event loop, so the select-all runs after the box's own focus
            // handling, which could otherwise clear it.
            QTimer::singleShot(0, txtSearch, [this] { LIB_CTRL::selectAllText(*txtSearch); });
            break;
        case QEvent::FocusOut:
            searchBoxLeft();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
