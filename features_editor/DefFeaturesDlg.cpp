/*
 * Lets the user set the default colour, thickness and layer for the three shapes. Each shape is a
 * row of a 3×4 grid, and the methods number the rows from 1. A double click or a typed key opens
 * an editor for the cell: the colour chooser, a line edit over the thickness cell, or an editable
 * combo box over the layer cell. endEdit commits the open editor only when its text is accepted.
 * OK hides the dialog with DialogOK true only once the pending edit is accepted. Cancel drops the
 * edit and rejects.
 */
#include "DefFeaturesDlg.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ColourChooser.h"
#include "DialogState.h"
#include "FeatureDialogTexts.h"
#include "FeatureGridRows.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_CTRLControls.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;
namespace ui = kvr::ui;

namespace {
constexpr int ColourColumn = 1;
constexpr int ThicknessColumn = 2;
constexpr int LayerColumn = 3;
// The colour number is kept as item data; the cell only shows it as its background.
constexpr int ColourRole = Qt::UserRole;
}  // namespace

DefFeaturesDlg::DefFeaturesDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Stays false unless OK is pressed with an accepted edit.
    kvr::DialogOK = kvr::vbFalse;
    setWindowTitle(QStringLiteral("Default Feature Styles"));

    FeaturesGrid = new QTableWidget(3, 4, this);
    tw::place(FeaturesGrid, 0, 0, 6915, 1335);
    FeaturesGrid->verticalHeader()->hide();
    FeaturesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FeaturesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FeaturesGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FeaturesGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column widths come from the tab-separated sample header text, with spaces padding the
    // layer column.
    LIB_CTRL::setGridColumnWidths("REC (rectangle)\tColour\tThickness\tLayer" + std::string(18, ' '), *FeaturesGrid);
    FeaturesGrid->horizontalHeaderItem(0)->setText(QString());
    const QString shapes[3] = {QStringLiteral("REC (rectangle)"), QStringLiteral("SQR (square)"),
                               QStringLiteral("C (circle)")};
    for (int r = 0; r < 3; ++r) {
        auto* title = new QTableWidgetItem(shapes[r]);
        // Enabled only: the title cells can be neither selected nor edited.
        title->setFlags(Qt::ItemIsEnabled);
        title->setBackground(palette().button());
        FeaturesGrid->setItem(r, 0, title);
        for (int c = 1; c < 4; ++c) FeaturesGrid->setItem(r, c, new QTableWidgetItem);
    }
    FeaturesGrid->horizontalHeader()->setStretchLastSection(true);
    // The three rows share the height below the header. The minimum section size is lowered first,
    // or setRowHeight could not go below Qt's default minimum.
    const int rowHeight = (FeaturesGrid->height() - FeaturesGrid->horizontalHeader()->sizeHint().height() - 4) / 3;
    FeaturesGrid->verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < 3; ++r) FeaturesGrid->setRowHeight(r, rowHeight);
    FeaturesGrid->setCurrentCell(0, 1);

    // The editors are children of the viewport so the cell rectangles from visualItemRect place
    // them directly.
    EditBox = new QLineEdit(FeaturesGrid->viewport());
    EditBox->hide();
    LayerList = new QComboBox(FeaturesGrid->viewport());
    LayerList->setEditable(true);
    // Typed names are added to the list only by layerAccepted, after the questions.
    LayerList->setInsertPolicy(QComboBox::NoInsert);
    LayerList->hide();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 4200, 1380, 1215, 345);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 5580, 1380, 1215, 345);

    connect(OKButton, &QPushButton::clicked, this, [this] {
        // A refused thickness or layer keeps the dialog open with its editor focused.
        if (!endEdit()) return;
        kvr::DialogOK = kvr::vbTrue;
        // The dialog only hides, so the caller can still read rows() after OK.
        hide();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        cancelEdit();
        kvr::DialogOK = kvr::vbFalse;
        done(QDialog::Rejected);
    });
    // The grid's 0-based row becomes the 1-based row that startEdit expects.
    connect(FeaturesGrid, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { startEdit(r + 1, c); });
    // Moving to another cell commits the open edit.
    connect(FeaturesGrid, &QTableWidget::currentCellChanged, this, [this] { endEdit(); });
    connect(LayerList, &QComboBox::activated, this, [this] { endEdit(); });
    FeaturesGrid->installEventFilter(this);
    EditBox->installEventFilter(this);
    LayerList->installEventFilter(this);

    tw::placeForm(this, 0, 0, 6930, 2085);
    // Room for the grid and the buttons whatever the frame the screen gives.
    setFixedSize(size().expandedTo(QSize(childrenRect().right() + 3, childrenRect().bottom() + 3)));
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
}

// `row` is 1-based; the colour goes into both the item data and the background.
void DefFeaturesDlg::setRow(int row, int32_t colour, const std::string& thickness, const std::string& layer) {
    QTableWidgetItem* c = FeaturesGrid->item(row - 1, ColourColumn);
    c->setData(ColourRole, colour);
    c->setBackground(ui::toQColor(colour));
    FeaturesGrid->item(row - 1, ThicknessColumn)->setText(QString::fromStdString(thickness));
    FeaturesGrid->item(row - 1, LayerColumn)->setText(QString::fromStdString(layer));
}

void DefFeaturesDlg::setRows(const features_editor::ShapeRows& rows) {
    for (int r = 1; r <= 3; ++r) {
        const auto& row = rows[static_cast<size_t>(r - 1)];
        setRow(r, row.colour, row.thickness, row.layer);
    }
}

features_editor::ShapeRows DefFeaturesDlg::rows() const {
    features_editor::ShapeRows rows;
    for (int r = 1; r <= 3; ++r) rows[static_cast<size_t>(r - 1)] = {colour(r), thicknessText(r), layerText(r)};
    return rows;
}

int32_t DefFeaturesDlg::colour(int row) const { return FeaturesGrid->item(row - 1, ColourColumn)->data(ColourRole).toInt(); }

std::string DefFeaturesDlg::thicknessText(int row) const {
    return FeaturesGrid->item(row - 1, ThicknessColumn)->text().toStdString();
}

std::string DefFeaturesDlg::layerText(int row) const {
    return FeaturesGrid->item(row - 1, LayerColumn)->text().toStdString();
}

void DefFeaturesDlg::startEdit(int row, int column) {
    // An open edit must be accepted before another one starts; a refused one stays open.
    if (row < 1 || row > 3 || !endEdit()) return;
    editRow_ = row;
    QTableWidgetItem* item = FeaturesGrid->item(row - 1, column);
    const QRect cell = FeaturesGrid->visualItemRect(item);
    if (column == ColourColumn) {
        // The colour column opens the chooser at once, so no edit is left pending; Cancel in the
        // chooser changes nothing.
        editRow_ = -1;
        if (auto chosen = ui::chooseProgramColour(colour(row), this, QStringLiteral("Colour")))
            setRow(row, *chosen, thicknessText(row), layerText(row));
    } else if (column == ThicknessColumn) {
        EditBox->setGeometry(cell);
        EditBox->setText(item->text());
        EditBox->show();
        EditBox->setFocus();
        // The cursor goes to the end without selecting the text.
        EditBox->end(false);
    } else if (column == LayerColumn) {
        LayerList->setGeometry(cell.adjusted(0, 0, 0, 4));
        const int found = LIB_CTRL::findListItem(*LayerList, item->text().toStdString());
        // With no matching item the index is -1 and the typed cell text is shown instead.
        LayerList->setCurrentIndex(found);
        if (found < 0) LayerList->setEditText(item->text());
        LayerList->show();
        LayerList->setFocus();
    } else {
        editRow_ = -1;
    }
}

bool DefFeaturesDlg::endEdit() {
    // Called again from FocusOut and currentCellChanged while a message box is up; ending_ returns
    // true to those nested calls. No edit pending also counts as accepted.
    if (ending_ || editRow_ < 0) return true;
    ending_ = true;
    bool accepted = true;
    if (EditBox->isVisible()) {
        accepted = features_editor::confirmWidth(EditBox->text().toStdString());
        if (accepted) FeaturesGrid->item(editRow_ - 1, ThicknessColumn)->setText(EditBox->text());
        else EditBox->setFocus();
    } else if (LayerList->isVisible()) {
        accepted = layerAccepted();
        if (accepted) FeaturesGrid->item(editRow_ - 1, LayerColumn)->setText(LayerList->currentText());
        else LayerList->setFocus();
    }
    // A refusal leaves the editor shown and focused for another try.
    if (accepted) cancelEdit();
    ending_ = false;
    return accepted;
}

void DefFeaturesDlg::cancelEdit() {
    // The grid gets the focus back only when the editor had it, so a click elsewhere keeps its
    // target.
    const bool hadFocus = EditBox->hasFocus() || LayerList->hasFocus();
    EditBox->hide();
    LayerList->hide();
    editRow_ = -1;
    if (hadFocus) FeaturesGrid->setFocus();
}

bool DefFeaturesDlg::layerAccepted() {
    const std::string typed = LayerList->currentText().toStdString();
    const int found = LIB_CTRL::findListItem(*LayerList, typed);
    if (found >= 0) {
        LayerList->setCurrentIndex(found);
        return true;
    }
    // Pending events are processed before the question box is shown.
    ui::interaction().processEvents();
    if (ui::msgBox(features_editor::missingLayerQuestion(typed), ui::vbYesNo | ui::vbQuestion, "Features") != ui::vbYes) {
        // Answering No puts the combo back on the cell's stored layer and keeps the editor open.
        const int old = LIB_CTRL::findListItem(*LayerList, layerText(editRow_));
        LayerList->setCurrentIndex(old);
        return false;
    }
    if (!features_editor::isValidLayerName(typed)) {
        ui::msgBox(features_editor::invalidLayerMessage(typed), ui::vbExclamation, "Features");
        return false;
    }
    // A new valid name is added and selected, so the commit stores it.
    LayerList->addItem(QString::fromStdString(typed));
    LayerList->setCurrentIndex(LayerList->count() - 1);
    return true;
}

// Escape and the window's close go through the Cancel handler, so the edit is dropped and DialogOK
// is false.
void DefFeaturesDlg::reject() { CancelButton->click(); }

bool DefFeaturesDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == FeaturesGrid) {
            // A typed key opens the cell's editor on its current text; the key itself is dropped.
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                startEdit(FeaturesGrid->currentRow() + 1, FeaturesGrid->currentColumn());
                return true;
            }
        } else if (watched == EditBox || watched == LayerList) {
            // Enter commits and Escape drops the edit; both keys are consumed so the dialog's
            // default button does not act.
            if (enter) {
                endEdit();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                cancelEdit();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && (watched == EditBox || watched == LayerList)) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost to the combo's own popup, or to another window, keeps the edit open. With the
        // mouse over Cancel the edit is left for Cancel to drop.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !CancelButton->underMouse())
            endEdit();
    }
    return QDialog::eventFilter(watched, event);
}
