/*
 * Builds the Import Autocad Linestyles dialog as a view over its doc member. The left list shows
 * the linestyles read from a chosen LIN or DXF file, each with a tick box; the right list shows
 * the registered CAD linestyles. Every button, menu and header click calls into doc first and then
 * rebuilds the affected list with fillLeft or fillRight, so the widgets keep nothing beyond
 * selection. Ticks are copied back into doc.left as they change. Add is enabled while a left row
 * is selected or any row is ticked, and Delete while a right row is selected.
 */
#include "frmAutocad_Linestyles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AutocadLinFiles.h"
#include "Interaction.h"
#include "Lib_BrowseChoosers.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QTreeWidget* makeList(QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({"Linetype", "Description"});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sizes are given in twips and divided by 15 to get pixels. For example, 2950 gives 196 pixels
    // by integer division, and the minimum size becomes 349 by 241.
    list->setColumnWidth(0, 2950 / 15);
    list->header()->setSectionsClickable(true);
    list->setMinimumSize(5235 / 15, 3615 / 15);
    return list;
}

// The header icons the sort sets: "Up" ascending, "Down" descending.
void showHeaderIcons(QTreeWidget* list, const Lib_Listview::ListView& state) {
    // Qt's own sort indicator is hidden, and the arrows from the sort state stand in for it; any
    // icon text other than "Up" or "Down" leaves the column with no icon.
    list->header()->setSortIndicatorShown(false);
    for (int i = 1; i <= state.headerCount(); ++i) {
        const std::string icon = state.headerIcon(i);
        QIcon shown;
        if (icon == "Up") shown = list->style()->standardIcon(QStyle::SP_ArrowUp);
        if (icon == "Down") shown = list->style()->standardIcon(QStyle::SP_ArrowDown);
        // The sort state numbers columns from 1 and Qt numbers sections from 0, hence i - 1.
        list->headerItem()->setIcon(i - 1, shown);
        // The icon text is also stored as the header item's UserRole data for that column.
        list->headerItem()->setData(i - 1, Qt::UserRole, QString::fromStdString(icon));
    }
}

}  // namespace

frmAutocad_Linestyles::frmAutocad_Linestyles(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Import Autocad Linestyles");
    setObjectName("frmAutocad_Linestyles");
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    MNU_FILE_TOP = bar->addMenu("&File");
    MNU_FILE_TOP->addAction("&Open", this, [this] { openFile(); });
    MNU_FILE_TOP->addSeparator();
    // The menu's Close goes the same way as the Close button, so doc.close() can keep the dialog
    // open.
    MNU_FILE_TOP->addAction("&Close", this, [this] { CancelButton_Click(); });
    outer->setMenuBar(bar);

    auto* lists = new QHBoxLayout;
    auto* leftBox = new QVBoxLayout;
    leftBox->addWidget(new QLabel("Linestyles present in DXF File", this));
    Lines_ListView = makeList(this);
    Lines_ListView->setColumnWidth(1, 4750 / 15);
    leftBox->addWidget(Lines_ListView);
    lists->addLayout(leftBox);

    auto* buttons = new QVBoxLayout;
    Add_LineStyles = new QToolButton(this);
    Add_LineStyles->setToolTip("Add Linestyles");
    Add_LineStyles->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Add_LineStyles->setEnabled(false);
    DeleteExitingLine = new QToolButton(this);
    DeleteExitingLine->setToolTip("Delete Existing Linestyle");
    DeleteExitingLine->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    DeleteExitingLine->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(Add_LineStyles);
    buttons->addWidget(DeleteExitingLine);
    buttons->addStretch();
    lists->addLayout(buttons);

    auto* rightBox = new QVBoxLayout;
    rightBox->addWidget(new QLabel("Registered CAD Linestyles", this));
    Existing_List = makeList(this);
    Existing_List->setContextMenuPolicy(Qt::CustomContextMenu);
    rightBox->addWidget(Existing_List);
    lists->addLayout(rightBox);
    outer->addLayout(lists);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    CancelButton = new QPushButton("Close", this);
    // With autoDefault off, the button does not become the default when it has focus, so Enter
    // does not press it.
    CancelButton->setAutoDefault(false);
    bottom->addWidget(CancelButton);
    outer->addLayout(bottom);

    connect(Add_LineStyles, &QToolButton::clicked, this, [this] { Add_LineStyles_Click(); });
    connect(DeleteExitingLine, &QToolButton::clicked, this, [this] { DeleteExitingLine_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(Lines_ListView, &QTreeWidget::itemSelectionChanged, this, [this] { leftChanged(); });
    connect(Lines_ListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        // filling_ silences this handler while fillLeft sets check states, so building the list
        // writes nothing back into doc.left.
        if (filling_) return;
        const int row = Lines_ListView->indexOfTopLevelItem(it);
        // The tick is copied to the doc.left row with the same index, which relies on the list
        // being built in doc.left's order.
        if (row >= 0) doc.left[size_t(row)].ticked = it->checkState(0) == Qt::Checked;
        leftChanged();
    });
    connect(Existing_List, &QTreeWidget::itemSelectionChanged, this,
            [this] { DeleteExitingLine->setEnabled(!Existing_List->selectedItems().isEmpty()); });
    connect(Existing_List, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { showExistingMenu(p); });
    connect(Lines_ListView->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Sorting reorders doc's rows and the list is rebuilt from them; Qt does not sort it, and
        // the rebuild drops the list's selection.
        doc.sortLeft(c);
        fillLeft();
    });
    connect(Existing_List->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        doc.sortRight(c);
        fillRight();
    });
    // The right list is filled at construction from doc's current styles; setFile_Name refills it
    // after doc takes another file.
    fillRight();
}

void frmAutocad_Linestyles::setFile_Name(const std::string& file) {
    doc.setFile_Name(file);
    fillRight();
}

void frmAutocad_Linestyles::openFile() {
    const std::string folder = Lib_Autocad::ReturnAutocadSupportPath();
    const std::string file = Lib_Browse::browseForFile(this, "", "Import Autocad Linestyles",
                                                       "Autocad LIN File (*.lin)|*.lin|Autocad DXF File (*.dxf)|*.dxf", "",
                                                       folder);
    // Brings the dialog back to the front after the file chooser closes, even when it was
    // cancelled.
    activateWindow();
    if (!file.empty()) FillList(file);
}

void frmAutocad_Linestyles::FillList(const std::string& file) {
    doc.FillList(file);
    fillLeft();
    // Add is re-evaluated for the new rows and their ticks.
    leftChanged();
    // A message is shown only when doc returns non-empty text, and only after the lists are
    // refreshed.
    if (const std::string said = doc.leftOutMessage(); !said.empty())
        kvr::ui::msgBox(said, kvr::ui::vbOKOnly | kvr::ui::vbInformation, "Import AutoCAD Linestyles");
}

void frmAutocad_Linestyles::fillLeft() {
    // The flag stays set for the whole rebuild, header icons included, and is cleared only at the
    // end.
    filling_ = true;
    Lines_ListView->clear();
    for (const auto& r : doc.left) {
        auto* it = new QTreeWidgetItem(Lines_ListView, {q(r.name), q(r.description)});
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, r.ticked ? Qt::Checked : Qt::Unchecked);
    }
    showHeaderIcons(Lines_ListView, doc.leftList);
    filling_ = false;
}

void frmAutocad_Linestyles::fillRight() {
    Existing_List->clear();
    for (const auto& r : doc.styles.rows) new QTreeWidgetItem(Existing_List, {q(r.name), q(r.description)});
    Existing_List->setColumnWidth(1, doc.styles.descriptionWidth / 15);
    showHeaderIcons(Existing_List, doc.rightList);
    DeleteExitingLine->setEnabled(!Existing_List->selectedItems().isEmpty());
}

void frmAutocad_Linestyles::leftChanged() {
    bool enable = !Lines_ListView->selectedItems().isEmpty();
    // Any single ticked row enables Add, even with nothing selected.
    for (const auto& r : doc.left) enable = enable || r.ticked;
    Add_LineStyles->setEnabled(enable);
}

void frmAutocad_Linestyles::Add_LineStyles_Click() {
    // Only the first selected item counts; with no selection, -1 is passed.
    QTreeWidgetItem* current = Lines_ListView->selectedItems().isEmpty() ? nullptr : Lines_ListView->selectedItems().front();
    const int selected = current ? Lines_ListView->indexOfTopLevelItem(current) : -1;
    // doc receives the selected row and the button's current state, and its result becomes the
    // button's new state.
    const bool enabled = doc.addLinestyles(selected, Add_LineStyles->isEnabled());
    fillLeft();
    // Rebuilding the left list drops its selection, so the previously selected row is selected
    // again by its index.
    if (selected >= 0) Lines_ListView->topLevelItem(selected)->setSelected(true);
    fillRight();
    Add_LineStyles->setEnabled(enabled);
}

void frmAutocad_Linestyles::DeleteExitingLine_Click() {
    const auto selected = Existing_List->selectedItems();
    if (selected.isEmpty()) return;
    // Only the first selected row is passed to doc, and the right list is refreshed afterwards
    // whatever doc decided.
    doc.deleteWithQuestion(Existing_List->indexOfTopLevelItem(selected.front()));
    fillRight();
}

void frmAutocad_Linestyles::existingListCommand(int row, int item) {
    // Numbers 1 to 3 are the context menu's rename, rename-description and delete entries. Any
    // other number, such as 0 for a dismissed menu, changes nothing, but the right list is still
    // rebuilt.
    if (item == 1) doc.renameStyle(row);
    if (item == 2) doc.renameDescription(row);
    if (item == 3) doc.deleteStyle(row);
    fillRight();
}

void frmAutocad_Linestyles::showExistingMenu(const QPoint& pos) {
    QTreeWidgetItem* it = Existing_List->itemAt(pos);
    if (!it) return;
    const int row = Existing_List->indexOfTopLevelItem(it);
    // The right-clicked row becomes current, so it shows as the row the menu acts on.
    Existing_List->setCurrentItem(it);
    QMenu menu(this);
    const QString name = it->text(0);
    QAction* rename = menu.addAction("Rename " + name);
    QAction* describe = menu.addAction("Rename Description");
    QAction* remove = menu.addAction("Delete " + name);
    // The request position is in viewport coordinates and is mapped to global coordinates for the
    // menu.
    QAction* chosen = menu.exec(Existing_List->viewport()->mapToGlobal(pos));
    existingListCommand(row, chosen == rename ? 1 : chosen == describe ? 2 : chosen == remove ? 3 : 0);
}

void frmAutocad_Linestyles::CancelButton_Click() {
    // The dialog is hidden and rejected only when doc.close() returns true; otherwise it stays
    // open.
    if (doc.close()) hide(), done(QDialog::Rejected);
}
