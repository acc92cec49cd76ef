/*
 * Shows the reclassification priority list and lets the user reorder it, add names from the
 * offered choices and remove names, all on the list widget's own items. The list starts from
 * MaterialsDatabase::readHierarchy, and OK passes the rows, top first, to
 * MaterialsDatabase::writeHierarchy. Up, Down and drops all go through moveItem, which selects the
 * moved row, and every change of current row goes through followSelection to enable Up and Down.
 */
#include "MaterialHierarchyDlg.h"

#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "FunctionKeyFilter.h"
#include "MaterialsDatabase.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The list: a drag of an item dropped on the list moves it to the row under
// the pointer, wherever the list is scrolled.
class HierarchyList final : public QListWidget {
public:
    // InternalMove lets Qt start the drag and show the drop indicator; dropEvent below does the
    // actual move.
    HierarchyList(MaterialHierarchyDlg* dialog, QWidget* parent) : QListWidget(parent), dialog_(dialog) {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::InternalMove);
    }

protected:
    // Replaces the base drop handling: the dragged row is the current row and the target is the
    // row under the pointer. The IgnoreAction drop action keeps the view that started the drag
    // from removing the item as it would after a move. A drop below the last item gives -1 and
    // moves nothing.
    void dropEvent(QDropEvent* event) override {
        const int from = currentRow();
        const int to = dialog_->dropRow(event->position().toPoint());
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (from >= 0 && to >= 0) dialog_->moveItem(from, to);
    }

private:
    MaterialHierarchyDlg* dialog_;
};

MaterialHierarchyDlg::MaterialHierarchyDlg(const std::vector<std::string>& choices, QWidget* parent)
    : QDialog(parent) {
    setObjectName("MaterialHierarchyDlg");
    setWindowTitle("Reclassification Priorities");
    auto* layout = new QGridLayout(this);
    auto* label = new QLabel("&Material priorities:", this);
    MaterialList = new HierarchyList(this, this);
    MaterialList->setObjectName("MaterialList");
    label->setBuddy(MaterialList);
    layout->addWidget(label, 0, 0);
    layout->addWidget(MaterialList, 1, 0, 6, 1);
    auto* text = new QLabel("When reclassifying cut material which may be used for a number of fill materials, "
                            "preference will be given to fill materials nearest the top of this list.",
                            this);
    text->setWordWrap(true);
    layout->addWidget(text, 7, 0, 1, 2);
    UpButton = new QPushButton("&Up", this);
    DownButton = new QPushButton("&Down", this);
    AddButton = new QPushButton("&Add Material >>", this);
    AddList = new QComboBox(this);
    AddList->setObjectName("AddList");
    AddOKButton = new QPushButton("OK", this);
    AddCancelButton = new QPushButton("Esc", this);
    RemoveButton = new QPushButton("&Remove Material", this);
    OKButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    layout->addWidget(UpButton, 1, 1);
    layout->addWidget(DownButton, 2, 1);
    layout->addWidget(AddButton, 3, 1);
    auto* add = new QHBoxLayout;
    add->addWidget(AddList);
    add->addWidget(AddOKButton);
    add->addWidget(AddCancelButton);
    layout->addLayout(add, 4, 1);
    layout->addWidget(RemoveButton, 5, 1);
    auto* closing = new QHBoxLayout;
    closing->addWidget(OKButton);
    closing->addWidget(CancelButton);
    layout->addLayout(closing, 8, 1);

    // Rows keep the stored order, so row 0 is the highest priority and names() returns them in
    // that order.
    for (const auto& n : MaterialsDatabase::readHierarchy()) MaterialList->addItem(q(n));
    for (const auto& c : choices) AddList->addItem(q(c));
    // No choice is current at first, so the add OK does nothing until the user picks a name.
    AddList->setCurrentIndex(-1);
    showAddControls(false);

    connect(MaterialList, &QListWidget::currentRowChanged, this, [this](int) { followSelection(); });
    connect(UpButton, &QPushButton::clicked, this, [this] { moveUp(); });
    connect(DownButton, &QPushButton::clicked, this, [this] { moveDown(); });
    connect(AddButton, &QPushButton::clicked, this, [this] { showAddControls(true); });
    connect(AddOKButton, &QPushButton::clicked, this, [this] { addChosen(); });
    connect(AddCancelButton, &QPushButton::clicked, this, [this] { showAddControls(false); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { store(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
    // Sets Up and Down for the starting current row, since no row change has been signalled yet.
    followSelection();
}

MaterialHierarchyDlg::~MaterialHierarchyDlg() = default;

std::vector<std::string> MaterialHierarchyDlg::names() const {
    std::vector<std::string> out;
    for (int i = 0; i < MaterialList->count(); ++i) out.push_back(MaterialList->item(i)->text().toStdString());
    return out;
}

void MaterialHierarchyDlg::followSelection() {
    const int row = MaterialList->currentRow();
    UpButton->setEnabled(row > 0);
    // With 3 items, row 0 disables Up and row 2 disables Down; no current row (-1) disables both.
    DownButton->setEnabled(row >= 0 && row < MaterialList->count() - 1);
}

// The item is taken out before it is inserted, so `to` counts rows after the removal: in
// [A,B,C,D], moveItem(0,2) gives [B,C,A,D]. Setting the current row fires currentRowChanged, which
// updates the buttons.
void MaterialHierarchyDlg::moveItem(int from, int to) {
    const int count = MaterialList->count();
    if (from < 0 || from >= count || to < 0 || to >= count) return;
    QListWidgetItem* item = MaterialList->takeItem(from);
    MaterialList->insertItem(to, item);
    MaterialList->setCurrentRow(to);
}

void MaterialHierarchyDlg::moveUp() {
    const int row = MaterialList->currentRow();
    if (row > 0) moveItem(row, row - 1);
}

void MaterialHierarchyDlg::moveDown() {
    const int row = MaterialList->currentRow();
    if (row >= 0 && row < MaterialList->count() - 1) moveItem(row, row + 1);
}

// indexAt works in viewport coordinates, so a scrolled list still gives the row shown under the
// pointer.
int MaterialHierarchyDlg::dropRow(const QPoint& viewportPoint) const {
    return MaterialList->indexAt(viewportPoint).row();
}

void MaterialHierarchyDlg::showAddControls(bool show) {
    AddList->setVisible(show);
    AddOKButton->setVisible(show);
    AddCancelButton->setVisible(show);
    // Swaps the default button so Enter confirms the add while the add controls show, and the
    // dialog's OK otherwise.
    AddOKButton->setDefault(show);
    OKButton->setDefault(!show);
    if (show) AddList->setFocus();
}

void MaterialHierarchyDlg::addChosen() {
    if (AddList->currentIndex() < 0) return;
    int at = MaterialList->currentRow();
    if (at < 0) at = MaterialList->count();
    // Duplicates are not checked here; writeHierarchy keeps only the first place of a repeated
    // name.
    MaterialList->insertItem(at, AddList->currentText());
    MaterialList->setCurrentRow(at);
    MaterialList->setFocus();
    showAddControls(false);
}

void MaterialHierarchyDlg::removeSelected() {
    const int row = MaterialList->currentRow();
    if (row < 0) return;
    delete MaterialList->takeItem(row);
    // The row that took the removed item's place, or the new last row, becomes current.
    // followSelection is called directly because the row number can stay the same: removing B from
    // [A,B,C] leaves row 1 current, now the last row, so Down must be disabled without any row
    // change being signalled.
    if (MaterialList->count() > 0) MaterialList->setCurrentRow(std::min(row, MaterialList->count() - 1));
    followSelection();
}

bool MaterialHierarchyDlg::store() {
    if (!MaterialsDatabase::writeHierarchy(names())) return false;
    accept();
    return true;
}
