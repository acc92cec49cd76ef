/*
 * Shows one borehole table row at a time in a three-column grid of material, index and depth. It
 * writes the grid back into that row before another row is shown, on save and on close. The
 * loading_ flag is raised around every change the code makes itself, so the cellChanged, list and
 * check-box handlers react only to the user. The Depth column shows either each layer's top or its
 * thickness, and topRows converts back to tops for storing, checking and drawing. The column
 * picture repaints from pictureBoxes whenever the grid, the total depth or the material list
 * changes.
 */
#include "BoreholeEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

#include "BoreholeTable.h"
#include "Editobservations.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "MatEditor.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"

using namespace boreholes;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
// The colour integer carries red in its lowest byte, green in the next and blue in the third:
// 0x0080FF gives red 255, green 128 and blue 0.
QColor colourOf(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The Material column's editor: a drop-down of the grid's materials that also
// takes typed text.
class MaterialDelegate final : public QStyledItemDelegate {
public:
    MaterialDelegate(BoreholeEditor* editor) : QStyledItemDelegate(editor), editor_(editor) {}
    // Only the Material column gets the drop-down; Index and Depth keep the default editor. The
    // box is editable, so a name not in the list can be typed; it then reaches cellChanged, which
    // asks whether to add it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != 0) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        // The list is read from the editor each time a cell opens, so it follows the last
        // refillMaterialList.
        for (const auto& m : editor_->gridMaterials()) box->addItem(q(m.name));
        return box;
    }
    void setEditorData(QWidget* w, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(w))
            box->setCurrentText(index.data().toString());
        else
            QStyledItemDelegate::setEditorData(w, index);
    }
    // The typed or picked text is stored, not a list position.
    void setModelData(QWidget* w, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(w))
            model->setData(index, box->currentText());
        else
            QStyledItemDelegate::setModelData(w, model, index);
    }

private:
    BoreholeEditor* editor_;
};
}  // namespace

// The column picture: black, with the layers as filled boxes down the middle.
class ColumnPicture final : public QWidget {
public:
    explicit ColumnPicture(BoreholeEditor* editor) : QWidget(editor), editor_(editor) {
        setObjectName("holePic");
        setMinimumSize(60, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const auto boxes = editor_->pictureBoxes();
        if (boxes.empty()) return;
        // The picture's full height is the last box's bottom, kept at least 0.001 past its top, so
        // the scale never divides by zero.
        const double height = std::max(boxes.back().bottom, boxes.back().top + 0.001);
        // Boxes fill the middle half of the width. With a width of 80, sx is 20 and each box
        // starts at x = 20 and runs 40 pixels. sy maps depth to pixels: a 200-pixel widget over a
        // height of 10 draws 20 pixels per unit.
        const double sx = width() / 4.0, sy = this->height() / height;
        for (const auto& b : boxes)
            p.fillRect(QRectF(1 * sx, b.top * sy, 2 * sx, (b.bottom - b.top) * sy), colourOf(b.colour));
    }

private:
    BoreholeEditor* editor_;
};

// A tool window that is deleted when closed. The picture sits in its own column to the right of
// the grid.
BoreholeEditor::BoreholeEditor(QWidget* parent) : QMainWindow(parent, Qt::Tool) {
    setObjectName("BoreholeEditor");
    setWindowTitle("Borehole Editor");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    auto* listLabel = new QLabel("&Borehole:", central);
    grid->addWidget(listLabel, 0, 0);
    BoreholeList = new QComboBox(central);
    listLabel->setBuddy(BoreholeList);
    BoreholeList->setObjectName("BoreholeList");
    BoreholeList->setMinimumContentsLength(16);
    grid->addWidget(BoreholeList, 0, 1);
    downButton = new QPushButton("<", central);
    downButton->setObjectName("downButton");
    downButton->setToolTip("Previous borehole");
    upButton = new QPushButton(">", central);
    upButton->setObjectName("upButton");
    upButton->setToolTip("Next borehole");
    grid->addWidget(downButton, 0, 2);
    grid->addWidget(upButton, 0, 3);
    grid->addWidget(new QLabel("at:", central), 1, 0);
    boreholeCoords = new QLabel(central);
    boreholeCoords->setObjectName("boreholeCoords");
    grid->addWidget(boreholeCoords, 1, 1, 1, 3);
    grid->addWidget(new QLabel("Trial pit:", central), 2, 0);
    chkTPit = new QCheckBox(central);
    chkTPit->setObjectName("chkTPit");
    grid->addWidget(chkTPit, 2, 1);
    // The grid starts with one row; setGridRows and keepBlankLastRow manage the row count from
    // then on.
    depthsGrid = new QTableWidget(1, 3, central);
    depthsGrid->setObjectName("depthsGrid");
    depthsGrid->setHorizontalHeaderLabels({"Material", "Index", "Depth"});
    depthsGrid->setColumnWidth(0, 247);
    depthsGrid->setColumnWidth(1, 50);
    depthsGrid->setColumnWidth(2, 80);
    depthsGrid->setItemDelegate(new MaterialDelegate(this));
    depthsGrid->setMinimumWidth(400);
    grid->addWidget(depthsGrid, 3, 0, 1, 4);
    holePic = new ColumnPicture(this);
    grid->addWidget(holePic, 0, 4, 5, 1);
    auto* totalLabel = new QLabel("&Total depth of borehole:", central);
    totaldepthBox = new QLineEdit(central);
    totaldepthBox->setObjectName("totaldepthBox");
    totalLabel->setBuddy(totaldepthBox);
    grid->addWidget(totalLabel, 4, 0, 1, 2);
    grid->addWidget(totaldepthBox, 4, 2, 1, 2);
    CloseButton = new QPushButton("Close", central);
    CloseButton->setObjectName("CloseButton");
    grid->addWidget(CloseButton, 5, 4);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu("&File");
    MNU_File_Save = file->addAction("&Save", QKeySequence("Ctrl+S"), [this] { save(false); });
    MNU_File_SaveAs = file->addAction("Save &As...", [this] { save(true); });
    MNU_File_Close = file->addAction("&Close", QKeySequence("Ctrl+F4"), [this] { close(); });
    QMenu* edit = menuBar()->addMenu("&Edit");
    MNU_Edit_cut = edit->addAction("C&ut", QKeySequence("Ctrl+X"), [this] { cut(); });
    MNU_Edit_Copy = edit->addAction("&Copy", QKeySequence("Ctrl+C"), [this] { copy(); });
    MNU_Edit_Paste = edit->addAction("&Paste", QKeySequence("Ctrl+V"), [this] { paste(); });
    MNU_Edit_Clear = edit->addAction("C&lear", [this] { clearSelection(); });
    MNU_Edit_SelectAll = edit->addAction("Select &All", QKeySequence("Ctrl+A"), [this] { depthsGrid->selectAll(); });
    MNU_Edit_Insert = edit->addAction("&Insert", QKeySequence("Ctrl+I"), [this] { insertRows(); });
    MNU_Edit_Delete = edit->addAction("&Delete", QKeySequence("Ctrl+D"), [this] { deleteRows(); });
    edit->addSeparator();
    MNU_Edit_Materials = edit->addAction("Edit &Materials...", [this] { editMaterials({}); });
    MNU_Settings = menuBar()->addMenu("&Settings");
    // The two depth actions work as a pair: setDepthDisplay checks one and clears the other. Item
    // 0, tops from the surface, is the starting display.
    MNU_Settings_Depths[0] = MNU_Settings->addAction("&Absolute Depth to Top", [this] { setDepthDisplay(0); });
    MNU_Settings_Depths[1] = MNU_Settings->addAction("Depth of &Material", [this] { setDepthDisplay(1); });
    for (QAction* a : MNU_Settings_Depths) a->setCheckable(true);
    MNU_Settings_Depths[0]->setChecked(true);
    MNU_Settings->menuAction()->setVisible(false);

    // Ignored while loading_ is up, so clearing and refilling the list never shows a half-filled
    // list. A user's pick saves the grid and shows the picked row.
    connect(BoreholeList, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && !loading_) showBorehole(i);
    });
    // The arrows clamp at the list's ends, so they never select index -1 or go past the last
    // entry.
    connect(downButton, &QPushButton::clicked, this, [this] {
        BoreholeList->setCurrentIndex(std::max(0, BoreholeList->currentIndex() - 1));
    });
    connect(upButton, &QPushButton::clicked, this, [this] {
        BoreholeList->setCurrentIndex(std::min(BoreholeList->count() - 1, BoreholeList->currentIndex() + 1));
    });
    connect(chkTPit, &QCheckBox::toggled, this, [this](bool on) {
        // List entries count from 0 and table rows from 1. loading_ keeps showBorehole's own
        // setChecked from writing the flag back.
        const int row = BoreholeList->currentIndex() + 1;
        if (!loading_ && row >= 1 && row <= table().pointCount()) table().row(row).trialPit = on;
    });
    connect(depthsGrid, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
    connect(totaldepthBox, &QLineEdit::editingFinished, this, [this] {
        // The check uses topRows, so the limit is the last layer's top whichever display the Depth
        // column shows. A refused value keeps the focus in the box, and the picture is not
        // redrawn.
        const std::string problem = totalDepthProblem(s(totaldepthBox->text()), lastDepth(topRows()));
        if (!problem.empty()) {
            kvr::ui::msgBox(problem, kvr::ui::vbExclamation, "Invalid Value");
            totaldepthBox->setFocus();
            return;
        }
        redrawPicture();
    });
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    kvr::installFunctionKeys(this);
    refillMaterialList();
    resize(640, 420);
}

BoreholeEditor::~BoreholeEditor() = default;

void BoreholeEditor::refillMaterialList() {
    // The file is read from the program folder. Each reload redraws the picture, because the
    // picture's colours come from this list.
    gridMaterials_ = excavationMaterials(kvr::ProgramFolder + "duvodove.ini");
    redrawPicture();
}

void BoreholeEditor::fillBoreholeList() {
    // The table may have been read anew: the grid belongs to none of its rows.
    current_ = 0;
    // loading_ mutes currentIndexChanged while the list is cleared and filled.
    loading_ = true;
    BoreholeList->clear();
    const auto& t = table();
    for (int32_t i = 1; i <= t.pointCount(); ++i) BoreholeList->addItem(q(t.listText(i)));
    loading_ = false;
    // The first addItem already made index 0 current, so setCurrentIndex(0) emits nothing and
    // showBorehole is called directly. With no entries, both arrows are disabled.
    if (BoreholeList->count() > 0) {
        BoreholeList->setCurrentIndex(0);
        showBorehole(0);
    } else {
        downButton->setEnabled(false);
        upButton->setEnabled(false);
    }
}

// The grid is saved into the row shown before (current_) first, since it is about to be
// overwritten. An index outside the table then returns with nothing else changed.
void BoreholeEditor::showBorehole(int listIndex) {
    saveGrid();
    const int32_t i = listIndex + 1;
    if (i < 1 || i > table().pointCount()) return;
    editobservations().showPoint(i);
    const auto& row = table().row(i);
    boreholeCoords->setText(q("( " + kvr::rt::CStr(row.x) + ", " + kvr::rt::CStr(row.y) + ")"));
    // loading_ stops the check-box handler from writing back the flag it was just given.
    loading_ = true;
    chkTPit->setChecked(row.trialPit);
    totaldepthBox->setText(q(depthText(row.totalDepth)));
    loading_ = false;
    // gridRowsFor gives the layer tops. In the thickness display they are converted using the
    // total depth just put in its box.
    setGridRows(gridRowsFor(table(), materialList(), i));
    if (depthDisplay_ == DepthDisplay::OfMaterial) {
        // The layers come as tops: shown as thicknesses, as the column is.
        std::vector<std::string> tops;
        const auto rows = gridRows();
        for (int r = 0; r < depthRowCount(); ++r) tops.push_back(rows[size_t(r)].depth);
        showDepthColumn(switchDepthColumn(tops, DepthDisplay::OfMaterial, kvr::rt::Val(s(totaldepthBox->text()))));
    }
    // current_ changes only after the grid holds this row, so the next saveGrid writes these rows
    // into row i.
    current_ = i;
    downButton->setEnabled(i > 1);
    upButton->setEnabled(i < BoreholeList->count());
    redrawPicture();
}

// Every setItem would fire cellChanged, so loading_ mutes them. The blank row for typing is added
// afterwards.
void BoreholeEditor::setGridRows(const std::vector<GridRow>& rows) {
    loading_ = true;
    depthsGrid->clearContents();
    depthsGrid->setRowCount(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        depthsGrid->setItem(int(r), 0, new QTableWidgetItem(q(rows[r].material)));
        depthsGrid->setItem(int(r), 1, new QTableWidgetItem(q(rows[r].index)));
        depthsGrid->setItem(int(r), 2, new QTableWidgetItem(q(rows[r].depth)));
    }
    loading_ = false;
    keepBlankLastRow();
    depthsGrid->setCurrentCell(0, 0);
}

// Reads every grid row, the trailing blank one included. A cell with no item reads as empty text.
std::vector<GridRow> BoreholeEditor::gridRows() const {
    std::vector<GridRow> rows;
    for (int r = 0; r < depthsGrid->rowCount(); ++r) {
        auto text = [&](int c) {
            const auto* item = depthsGrid->item(r, c);
            return item ? s(item->text()) : std::string();
        };
        rows.push_back({text(0), text(1), text(2)});
    }
    return rows;
}

// Grows the grid when the row is past its end. It does not raise loading_: a caller that wants no
// cellChanged reaction raises it first, as paste and showDepthColumn do.
void BoreholeEditor::setCell(int row, int column, const std::string& text) {
    if (row >= depthsGrid->rowCount()) depthsGrid->setRowCount(row + 1);
    auto* item = depthsGrid->item(row, column);
    if (item)
        item->setText(q(text));
    else
        depthsGrid->setItem(row, column, new QTableWidgetItem(q(text)));
}

// Drawn from the tops, so the picture is the same in either display.
std::vector<PictureBox> BoreholeEditor::pictureBoxes() const {
    if (!depthsGrid) return {};
    return columnPicture(topRows(), gridMaterials_, kvr::rt::Val(s(totaldepthBox->text())));
}

// Nothing is stored before the first row is shown, or when current_ is past the end of a table
// read anew. Depths are stored as tops.
void BoreholeEditor::saveGrid() {
    if (current_ <= 0 || current_ > table().pointCount()) return;
    storeGridRows(table(), materialList(), current_, topRows(), s(totaldepthBox->text()));
}

// Example: rows Clay/1/0.5, an empty row, Sand/2/1.2 and another empty row give 3. An empty grid
// still gives 1.
int BoreholeEditor::depthRowCount() const {
    const auto rows = gridRows();
    int last = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        if (!kvr::rt::Trim(rows[r].material + rows[r].index + rows[r].depth).empty()) last = int(r) + 1;
    return std::max(1, last);
}

// Restores loading_ to its earlier value instead of clearing it, so a caller's own muting is not
// ended early.
void BoreholeEditor::showDepthColumn(const std::vector<std::string>& depths) {
    const bool was = loading_;
    loading_ = true;
    for (size_t r = 0; r < depths.size(); ++r) setCell(int(r), 2, depths[r]);
    loading_ = was;
}

// Only the first depthRowCount rows are converted; trailing blank rows keep their text.
std::vector<GridRow> BoreholeEditor::topRows() const {
    std::vector<GridRow> rows = gridRows();
    if (depthDisplay_ == DepthDisplay::FromTop || rows.empty()) return rows;
    std::vector<std::string> shown;
    const int R = std::min<int>(depthRowCount(), int(rows.size()));
    for (int r = 0; r < R; ++r) shown.push_back(rows[size_t(r)].depth);
    const auto tops = switchDepthColumn(shown, DepthDisplay::FromTop, kvr::rt::Val(s(totaldepthBox->text())));
    for (int r = 0; r < R; ++r) rows[size_t(r)].depth = tops[size_t(r)];
    return rows;
}

// The check marks are set even when the display does not change. The values converted are the ones
// on show, together with the total depth from its box.
void BoreholeEditor::setDepthDisplay(int item) {
    if (item < 0 || item > 1) return;
    const auto to = static_cast<DepthDisplay>(item);
    MNU_Settings_Depths[size_t(item)]->setChecked(true);
    MNU_Settings_Depths[size_t(1 - item)]->setChecked(false);
    if (to == depthDisplay_) return;
    depthDisplay_ = to;
    const auto rows = gridRows();
    std::vector<std::string> shown;
    for (int r = 0; r < depthRowCount(); ++r) shown.push_back(rows[size_t(r)].depth);
    depthsGrid->horizontalHeaderItem(2)->setText(to == DepthDisplay::OfMaterial ? "Material Depth" : "Depth from Top");
    showDepthColumn(switchDepthColumn(shown, to, kvr::rt::Val(s(totaldepthBox->text()))));
    redrawPicture();
}

// Appends an empty row when the last row holds any text, so there is always one to type into. With
// no rows, last is -1 and a first row is added.
void BoreholeEditor::keepBlankLastRow() {
    const int last = depthsGrid->rowCount() - 1;
    bool filled = last < 0;
    for (int c = 0; c < 3 && !filled; ++c)
        if (const auto* item = depthsGrid->item(last, c); item && !item->text().trimmed().isEmpty()) filled = true;
    if (filled) {
        const bool was = loading_;
        loading_ = true;
        depthsGrid->setRowCount(last + 2);
        loading_ = was;
    }
}

// Reacts to user edits only; changes the code makes are muted by loading_.
void BoreholeEditor::cellChanged(int row, int column) {
    if (loading_) return;
    if (column == 0) {
        const std::string text = kvr::rt::Trim(s(depthsGrid->item(row, 0)->text()));
        // A blank cell, or any grid material name matching after trimming and ignoring case, needs
        // no question.
        const bool known = text.empty() || std::any_of(gridMaterials_.begin(), gridMaterials_.end(), [&](const auto& m) {
                               return kvr::rt::equalsNoCase(kvr::rt::Trim(m.name), text);
                           });
        if (!known) {
            const int answer = kvr::ui::msgBox(text + " does not exist.\r\nDo you want to add it to the materials database?",
                                               kvr::ui::vbYesNoCancel | kvr::ui::vbExclamation, "New Material");
            // Cancel blanks the cell under loading_, so the blanking does not ask again. Yes opens
            // the material editor with the name, and No keeps the text as typed.
            if (answer == kvr::ui::vbCancel) {
                loading_ = true;
                depthsGrid->item(row, 0)->setText(QString());
                loading_ = false;
            } else if (answer == kvr::ui::vbYes) {
                editMaterials(text);
            }
        }
    }
    if (column == 2) {
        // The total depth stays below the last layer's top.
        const double last = lastDepth(topRows());
        // Example: a last top of 4.5 and a total of 4.0 give a new total of 4.501.
        if (kvr::rt::Val(s(totaldepthBox->text())) <= last) totaldepthBox->setText(q(depthText(last + 0.001)));
    }
    keepBlankLastRow();
    redrawPicture();
}

void BoreholeEditor::redrawPicture() {
    if (holePic) holePic->update();
}

// Modal. Once it closes, the list is read again, so new names and colours reach the drop-down and
// the picture.
void BoreholeEditor::editMaterials(const std::string& newMaterial) {
    MatEditor editor(this);
    editor.setTag("colours");
    if (!newMaterial.empty()) editor.addOrSelect(newMaterial, true);
    editor.exec();
    refillMaterialList();
}

void BoreholeEditor::endEdit() {
    // Taking the focus from an open cell editor commits its text.
    if (QWidget* w = QApplication::focusWidget(); w && depthsGrid->isAncestorOf(w) && w != depthsGrid) w->clearFocus();
}

// endEdit runs first, so text still in an open cell editor reaches the grid before saveGrid copies
// it into the table. editobservations().file_save is passed 1 for Save As and 0 for Save. Then
// SaveAs or dataChanged is emitted.
void BoreholeEditor::save(bool saveAs) {
    endEdit();
    saveGrid();
    editobservations().file_save(saveAs ? 1 : 0);
    if (saveAs)
        emit SaveAs();
    else
        emit dataChanged();
}

// Closing commits and stores the grid the same way save does, so the last edits stay in the table.
void BoreholeEditor::closeEvent(QCloseEvent* event) {
    endEdit();
    saveGrid();
    // The depth display the editor closed with.
    kvr::ini::WritePrivateProfileString("borehole editor", "surface depth",
                                        depthDisplay_ == DepthDisplay::FromTop ? "0" : "1", "quorvel.ini");
    QMainWindow::closeEvent(event);
}

// ---- The grid's edit commands ----

void BoreholeEditor::copy() {
    // Only the first selected range is copied, as tab-separated cells in newline-separated rows.
    // Cells with no item give empty text.
    const auto ranges = depthsGrid->selectedRanges();
    if (ranges.isEmpty()) return;
    const auto& r = ranges.first();
    QStringList lines;
    for (int row = r.topRow(); row <= r.bottomRow(); ++row) {
        QStringList cells;
        for (int c = r.leftColumn(); c <= r.rightColumn(); ++c) {
            const auto* item = depthsGrid->item(row, c);
            cells << (item ? item->text() : QString());
        }
        lines << cells.join('\t');
    }
    QApplication::clipboard()->setText(lines.join('\n'));
}

// Cut copies and then blanks the cells; it removes no rows.
void BoreholeEditor::cut() {
    copy();
    clearSelection();
}

// loading_ keeps the blanking from raising material questions or moving the total depth.
void BoreholeEditor::clearSelection() {
    loading_ = true;
    for (auto* item : depthsGrid->selectedItems()) item->setText(QString());
    loading_ = false;
    redrawPicture();
}

// Pasting starts at the current cell, or at 0,0 when none is current. Lines may end in CR LF, CR
// or LF, empty lines are dropped, and cells split on tabs. Cells past the third column are
// dropped: at cell (2,1), a\tb\tc puts a in (2,1), b in (2,2) and drops c. setCell adds rows past
// the end.
void BoreholeEditor::paste() {
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty()) return;
    const int top = std::max(0, depthsGrid->currentRow()), left = std::max(0, depthsGrid->currentColumn());
    const QStringList lines = text.split(QRegularExpression("\r\n|\r|\n"), Qt::SkipEmptyParts);
    // loading_ mutes cellChanged, so pasted unknown materials are not questioned.
    loading_ = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split('\t');
        for (int j = 0; j < cells.size() && left + j < 3; ++j) setCell(top + i, left + j, s(cells[j]));
    }
    loading_ = false;
    keepBlankLastRow();
    redrawPicture();
}

void BoreholeEditor::insertRows() {
    loading_ = true;
    // The new row goes above the current one, or at the top when none is current.
    depthsGrid->insertRow(std::max(0, depthsGrid->currentRow()));
    loading_ = false;
    redrawPicture();
}

void BoreholeEditor::deleteRows() {
    std::vector<int> rows;
    for (const auto& r : depthsGrid->selectedRanges())
        for (int row = r.topRow(); row <= r.bottomRow(); ++row) rows.push_back(row);
    if (rows.empty() && depthsGrid->currentRow() >= 0) rows.push_back(depthsGrid->currentRow());
    // Rows are removed from the highest down, so earlier removals do not shift rows still to be
    // removed. unique then drops rows listed twice by overlapping ranges.
    std::sort(rows.rbegin(), rows.rend());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    loading_ = true;
    for (int row : rows) depthsGrid->removeRow(row);
    // The grid never ends with no rows.
    if (depthsGrid->rowCount() == 0) depthsGrid->setRowCount(1);
    loading_ = false;
    keepBlankLastRow();
    redrawPicture();
}
