/*
 * Edits the earthwork categories of the materials database in a window with a category list, a
 * multi-select type list and two colour swatches. Selecting a row shows its type bits and colours,
 * and ticking types rewrites that category's flags. Colour choice and name entry go through the
 * replaceable chooseColours and showNameDialog functions. Each edit sets changed_ until save
 * writes the whole list back, and closing asks about unsaved edits first. While open, the editor
 * is the host of the shared dialogs, and its destructor hands that role back.
 */
#include "CatEditor.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include "AddMatCatDlg.h"
#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_WND.h"
#include "Module1.h"
#include "PrinterObject.h"
#include "PrinterSetup.h"

using MaterialsDatabase::Category;

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// The value holds red in its lowest byte, then green, then blue, so 0x0000FF paints red.
void paint(QLabel* label, int32_t c) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    label->setPalette(p);
}
}  // namespace

// Kept as a QPointer, so if the previous host has been destroyed by the time this editor goes,
// HostForm becomes null rather than dangling.
CatEditor::CatEditor(QWidget* parent) : QMainWindow(parent), previousHost_(kvr::HostForm) {
    // The editor hosts the shared dialogs it opens (colours, printer set-up).
    kvr::HostForm = this;
    setObjectName("CatEditor");
    setWindowTitle("Categories Editor");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    auto* layout = new QGridLayout(central);
    auto* l1 = new QLabel("&Category", central);
    MatCatList = new QListWidget(central);
    MatCatList->setObjectName("MatCatList");
    l1->setBuddy(MatCatList);
    auto* l2 = new QLabel("&Types", central);
    TypeList = new QListWidget(central);
    TypeList->setObjectName("TypeList");
    TypeList->setSelectionMode(QAbstractItemView::MultiSelection);
    // The position of each type in this list is its bit in a category's flags: Excavation is bit 0
    // (value 1) and Imported Fill is bit 4 (value 16).
    for (const char* t : {"Excavation", "Deposition", "Compaction", "Disposal", "Imported Fill"}) TypeList->addItem(t);
    l2->setBuddy(TypeList);
    auto* frame = new QGroupBox("C&olours : ", central);
    auto* fl = new QGridLayout(frame);
    NormColr = new QLabel(frame);
    HghLtClr = new QLabel(frame);
    for (QLabel* c : {NormColr, HghLtClr}) {
        c->setAutoFillBackground(true);
        c->setMinimumSize(40, 20);
    }
    fl->addWidget(new QLabel("Normal", frame), 0, 0);
    fl->addWidget(NormColr, 0, 1);
    fl->addWidget(new QLabel("Highlight", frame), 1, 0);
    fl->addWidget(HghLtClr, 1, 1);
    Command1 = new QPushButton("Change ..", frame);
    fl->addWidget(Command1, 2, 0, 1, 2);
    AddButt = new QPushButton("&Add", central);
    DelButt = new QPushButton("&Delete", central);
    layout->addWidget(l1, 0, 0);
    layout->addWidget(MatCatList, 1, 0, 3, 1);
    layout->addWidget(l2, 0, 1);
    layout->addWidget(TypeList, 1, 1);
    layout->addWidget(frame, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddButt);
    buttons->addWidget(DelButt);
    layout->addLayout(buttons, 3, 1);
    setCentralWidget(central);

    QMenu* file = menuBar()->addMenu("&File");
    Mnu_File_Save = file->addAction("&Save", QKeySequence("Ctrl+S"), [this] { save(); });
    Mnu_File_Close = file->addAction("&Close", QKeySequence("Ctrl+F4"), [this] { close(); });
    Mnu_File_Print = file->addAction("&Print", QKeySequence("Ctrl+P"), [this] { print(); });
    Mnu_File_PrinterSetup = file->addAction("P&rinter Setup", [] { CM_MENU::showPrinterSetup(); });
    QMenu* edit = menuBar()->addMenu("&Edit");
    Mnu_Edit_AddCat = edit->addAction("&Add Category", [this] { addCategory(); });
    Mnu_Edit_DelCat = edit->addAction("&Delete Category", [this] { deleteCategory(); });

    // The shared two-colour dialog edits both entries of the vector in place and sets ok only when
    // the user confirms.
    chooseColours = [this](std::vector<int32_t>& colours) {
        int16_t ok = 0;
        LIB_WND::chooseColour("Category Colours", 2, {"&Normal", "&HighLight"}, colours, 0, ok);
        return ok != 0;
    };
    showNameDialog = [](AddMatCatDlg& dialog) { return dialog.exec() == QDialog::Accepted; };

    // The list reports row -1 when it has no current row, and nothing is shown then.
    connect(MatCatList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) showCategory();
    });
    // Selections made by showCategory itself set showing_, so they are not taken as user edits.
    connect(TypeList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!showing_) applyTypes();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { changeColours(); });
    connect(AddButt, &QPushButton::clicked, this, [this] { addCategory(); });
    connect(DelButt, &QPushButton::clicked, this, [this] { deleteCategory(); });
    kvr::installFunctionKeys(this);

    // When the database file is missing, the list stays empty and nothing is selected.
    if (MaterialsDatabase::existsOrTell(kvr::ui::vbOKOnly)) {
        categories_ = MaterialsDatabase::readCategories();
        for (const auto& c : categories_) MatCatList->addItem(q(c.name));
    }
    if (MatCatList->count() > 0) select(0);
}

CatEditor::~CatEditor() {
    // The host goes back to the window that hosted before, if it still lives.
    if (kvr::HostForm == this) kvr::HostForm = previousHost_.data();
}

int CatEditor::selected() const { return MatCatList->currentRow(); }
// Shows the category explicitly, because setCurrentRow does not signal when the row is already
// current.
void CatEditor::select(int row) {
    MatCatList->setCurrentRow(row);
    showCategory();
}

void CatEditor::showCategory() {
    const int row = selected();
    if (row < 0) return;
    // Sets the guard around the programmatic ticks so applyTypes ignores them.
    showing_ = true;
    for (int k = 0; k < TypeList->count(); ++k)
        TypeList->item(k)->setSelected((categories_[size_t(row)].flags & (1 << k)) != 0);
    showing_ = false;
    paintColours();
}

void CatEditor::paintColours() {
    const int row = selected();
    if (row < 0) return;
    paint(NormColr, categories_[size_t(row)].normal);
    paint(HghLtClr, categories_[size_t(row)].highlight);
}

void CatEditor::applyTypes() {
    const int row = selected();
    if (row < 0) return;
    Category& c = categories_[size_t(row)];
    int16_t flags = 0;
    for (int k = 0; k < TypeList->count(); ++k)
        if (TypeList->item(k)->isSelected()) flags |= int16_t(1 << k);
    // An unchanged set of ticks returns without marking the editor changed.
    if (flags == c.flags) return;
    c.flags = flags;
    changed_ = true;
    // Default colours follow the kind; chosen colours stay.
    int32_t normal = 0, highlight = 0;
    MaterialsDatabase::defaultColours(flags, normal, highlight);
    // A colour still equal to one of the two listed values takes the default for the new flags.
    // Any other value counts as chosen by the user and stays.
    if (c.normal == 34816 || c.normal == 136) c.normal = normal;
    if (c.highlight == 65280 || c.highlight == 255) c.highlight = highlight;
    paintColours();
}

void CatEditor::changeColours() {
    const int row = selected();
    if (row < 0 || !chooseColours) return;
    std::vector<int32_t> colours = {categories_[size_t(row)].normal, categories_[size_t(row)].highlight};
    // A cancelled choice, or a result with fewer than two colours, leaves the category untouched.
    if (!chooseColours(colours) || colours.size() < 2) return;
    categories_[size_t(row)].normal = colours[0];
    categories_[size_t(row)].highlight = colours[1];
    changed_ = true;
    paintColours();
}

void CatEditor::addCategory() {
    AddMatCatDlg dialog(this);
    dialog.setPrompt("Add Category", "Enter &Category Description");
    // Without a name-dialog function, or when the dialog is not accepted, nothing is added.
    if (!showNameDialog || !showNameDialog(dialog)) return;
    const std::string name = dialog.name();
    for (const auto& c : categories_)
        if (MaterialsDatabase::sameName(c.name, name)) return;
    // The new category gets zero flags and zero colours. It is appended to both the vector and the
    // list so that list rows and vector indexes stay equal.
    categories_.push_back({name, 0, 0, 0});
    MatCatList->addItem(q(name));
    changed_ = true;
}

void CatEditor::deleteCategory() {
    const int row = selected();
    if (row < 0) return;
    // OK is the only answer that deletes, and the default button is the second one.
    const int answer =
        kvr::ui::msgBox("Delete " + categories_[size_t(row)].name + " Do you want to Continue ?",
                        kvr::ui::vbOKCancel | kvr::ui::vbQuestion | kvr::ui::vbDefaultButton2, "Delete Category");
    if (answer != kvr::ui::vbOK) return;
    // The entry is removed at the same index from the vector and from the list, which keeps rows
    // matched to categories.
    categories_.erase(categories_.begin() + row);
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete MatCatList->takeItem(row);
    changed_ = true;
}

bool CatEditor::save() {
    // If the write fails, changed_ stays set, so closing asks again.
    if (!MaterialsDatabase::writeCategories(categories_)) return false;
    changed_ = false;
    return true;
}

void CatEditor::print() {
    // The printer takes names and flags as two parallel lists in category order.
    std::vector<std::string> names;
    std::vector<int16_t> flags;
    for (const auto& c : categories_) {
        names.push_back(c.name);
        flags.push_back(c.flags);
    }
    Module1::printMatCatList(Module1::CategoriesKind, names, flags);
}

void CatEditor::closeEvent(QCloseEvent* event) {
    if (changed_) {
        const int answer = kvr::ui::msgBox("Save Changes to Categories?",
                                           kvr::ui::vbYesNoCancel | kvr::ui::vbQuestion, "Save Changes");
        // Cancel, or Yes followed by a failed save, keeps the window open. No closes the window
        // and drops the edits.
        if (answer == kvr::ui::vbCancel || (answer == kvr::ui::vbYes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
