/*
 * A dialog for editing the material list of the materials database. Each material has Excavation
 * and Fill bits, shown as two check boxes, and a colour, shown only when the tag is "colours".
 * Selecting a row copies its bits into the boxes under the showing_ guard, so only user toggles
 * reach setBit. Add asks for a name until the database accepts it, then appends the material or
 * selects the existing one. OK writes the whole list and closes only if the write succeeds; Cancel
 * closes without writing.
 */
#include "MatEditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include "FunctionKeyFilter.h"
#include "ColourChooser.h"
#include "Interaction.h"
#include "MaterialHierarchyDlg.h"
#include "Module1.h"
#include "PrinterObject.h"
#include "PrinterSetup.h"

using MaterialsDatabase::Material;

namespace {

using kvr::ui::fromQColor;
using kvr::ui::toQColor;
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

MatEditor::MatEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("MatEditor");
    setWindowTitle("Materials Editor");
    auto* layout = new QGridLayout(this);
    auto* menu = new QMenuBar(this);
    layout->setMenuBar(menu);
    QMenu* file = menu->addMenu("&File");
    Mnu_File_Print = file->addAction("&Print", QKeySequence("Ctrl+P"), [this] { print(); });
    Mnu_File_PrintSetup = file->addAction("P&rinter Setup ..", [] { CM_MENU::showPrinterSetup(); });
    QMenu* edit = menu->addMenu("&Edit");
    Mnu_Edit_Add = edit->addAction("&Add Material", [this] { addMaterial(); });
    Mnu_Edit_Delete = edit->addAction("&Delete Material", [this] { deleteMaterial(); });
    MNU_Edit_Hierarchy = edit->addAction("Reclassification &Priorities...", [this] { openHierarchy(); });

    auto* label = new QLabel("&Material", this);
    MatCatList = new QListWidget(this);
    MatCatList->setObjectName("MatCatList");
    label->setBuddy(MatCatList);
    layout->addWidget(label, 0, 0);
    layout->addWidget(MatCatList, 1, 0, 4, 1);
    auto* uses = new QGroupBox("Used for:", this);
    auto* usesLayout = new QVBoxLayout(uses);
    cutCheck = new QCheckBox("E&xcavation", uses);
    cutCheck->setObjectName("cutCheck");
    FillCheck = new QCheckBox("F&ill", uses);
    FillCheck->setObjectName("FillCheck");
    usesLayout->addWidget(cutCheck);
    usesLayout->addWidget(FillCheck);
    layout->addWidget(uses, 1, 1);
    colourFrame = new QGroupBox("Colour:", this);
    auto* colourLayout = new QHBoxLayout(colourFrame);
    colourLabel = new QLabel(colourFrame);
    colourLabel->setObjectName("colourLabel");
    colourLabel->setMinimumSize(40, 20);
    colourLabel->setAutoFillBackground(true);
    ColourButton = new QPushButton("&Change", colourFrame);
    ColourButton->setObjectName("ColourButton");
    colourLayout->addWidget(colourLabel);
    colourLayout->addWidget(ColourButton);
    // The colour frame stays hidden until setTag is given "colours".
    colourFrame->setVisible(false);
    layout->addWidget(colourFrame, 2, 1);
    auto* buttons = new QHBoxLayout;
    AddButt = new QPushButton("&Add", this);
    DelButt = new QPushButton("&Delete", this);
    buttons->addWidget(AddButt);
    buttons->addWidget(DelButt);
    layout->addLayout(buttons, 3, 1);
    auto* closing = new QHBoxLayout;
    OKButton = new QPushButton("OK", this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    closing->addWidget(OKButton);
    closing->addWidget(CancelButton);
    layout->addLayout(closing, 4, 1);

    // The picker returns an empty result when the user cancels, and changeColour then leaves the
    // colour as it was.
    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner, "Material Colour"); };

    connect(MatCatList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) showMaterial();
    });
    // Each box toggles its own bit of the selected material's flags.
    connect(cutCheck, &QCheckBox::toggled, this, [this](bool on) { setBit(MaterialsDatabase::Excavation, on); });
    connect(FillCheck, &QCheckBox::toggled, this, [this](bool on) { setBit(MaterialsDatabase::Fill, on); });
    connect(AddButt, &QPushButton::clicked, this, [this] { addMaterial(); });
    connect(DelButt, &QPushButton::clicked, this, [this] { deleteMaterial(); });
    connect(ColourButton, &QPushButton::clicked, this, [this] { changeColour(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { save(); });
    // Cancel closes without writing, so every edit since opening is dropped.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    kvr::installFunctionKeys(this);

    // When the database file is missing, the list stays empty.
    if (MaterialsDatabase::existsOrTell(kvr::ui::vbOKCancel)) {
        materials_ = MaterialsDatabase::readMaterials();
        for (const auto& m : materials_) MatCatList->addItem(q(m.name));
    }
    if (MatCatList->count() > 0) select(0);
}

MatEditor::~MatEditor() = default;

void MatEditor::setTag(const std::string& tag) {
    tag_ = tag;
    // Any tag other than "colours" hides the colour frame.
    colourFrame->setVisible(tag == "colours");
    paintColour();
}

int MatEditor::selected() const { return MatCatList->currentRow(); }
void MatEditor::select(int row) {
    MatCatList->setCurrentRow(row);
    showMaterial();
}

void MatEditor::showMaterial() {
    int row = selected();
    // If no row is current but the list has items, row 0 is made current. An empty list clears
    // both boxes.
    if (row < 0 && MatCatList->count() > 0) {
        MatCatList->setCurrentRow(0);
        row = 0;
    }
    // Sets the guard so the programmatic box changes below are not written back by setBit.
    showing_ = true;
    const int16_t flags = row >= 0 ? materials_[size_t(row)].flags : 0;
    cutCheck->setChecked(flags & MaterialsDatabase::Excavation);
    FillCheck->setChecked(flags & MaterialsDatabase::Fill);
    showing_ = false;
    paintColour();
}

void MatEditor::paintColour() {
    const int row = selected();
    // isVisibleTo checks the frame against the dialog, so the colour is painted even before the
    // dialog appears on screen.
    if (!colourFrame->isVisibleTo(this) || row < 0) return;
    QPalette p = colourLabel->palette();
    p.setColor(QPalette::Window, toQColor(materials_[size_t(row)].colour));
    colourLabel->setPalette(p);
}

void MatEditor::setBit(int16_t bit, bool on) {
    const int row = selected();
    // Ignores box changes made by showMaterial, and any toggle made while no row is current.
    if (showing_ || row < 0) return;
    auto& flags = materials_[size_t(row)].flags;
    flags = on ? int16_t(flags | bit) : int16_t(flags & ~bit);
}

void MatEditor::addOrSelect(const std::string& name, bool excavation) {
    int row = -1;
    for (size_t i = 0; i < materials_.size(); ++i)
        if (MaterialsDatabase::sameName(materials_[i].name, name)) row = int(i);
    if (row < 0) {
        materials_.push_back({name, 0, 0});
        MatCatList->addItem(q(name));
        row = int(materials_.size()) - 1;
    }
    select(row);
    // Only ticks the box; the toggled signal then sets the Excavation bit through setBit.
    if (excavation) cutCheck->setChecked(true);
}

void MatEditor::addMaterial() {
    // The last name entered, even a refused one, is offered as the next proposal.
    std::string proposal = lastName_;
    for (;;) {
        const auto answer = kvr::ui::interaction().inputBox("&Name of the new material:", "New Material", proposal);
        // Cancel or an empty answer ends the loop without adding anything.
        if (!answer || answer->empty()) return;
        lastName_ = *answer;
        if (MaterialsDatabase::isAcceptableName(*answer)) {
            addOrSelect(*answer, false);
            return;
        }
        // After the message, the refused name is offered again for correction.
        kvr::ui::msgBox(*answer + " is not a valid material name.\r\nIt must not contain punctuation.",
                        kvr::ui::vbExclamation, "New Material");
        proposal = *answer;
    }
}

void MatEditor::deleteMaterial() {
    const int row = selected();
    if (row < 0) return;
    const int answer = kvr::ui::msgBox("Are you sure you want to delete " + materials_[size_t(row)].name + "?",
                                       kvr::ui::vbOKCancel | kvr::ui::vbQuestion | kvr::ui::vbDefaultButton2,
                                       "Delete Material");
    if (answer != kvr::ui::vbOK) return;
    materials_.erase(materials_.begin() + row);
    delete MatCatList->takeItem(row);
    // After a deletion no row is current, so the boxes keep their last state and toggles are
    // ignored until another row is picked.
    MatCatList->setCurrentRow(-1);
    MatCatList->clearSelection();
}

void MatEditor::changeColour() {
    const int row = selected();
    if (row < 0 || !pickColour) return;
    // Only a confirmed choice replaces the colour and repaints the swatch.
    if (const auto chosen = pickColour(materials_[size_t(row)].colour, this)) {
        materials_[size_t(row)].colour = *chosen;
        paintColour();
    }
}

bool MatEditor::save() {
    // If the write fails, the dialog stays open with the edits.
    if (!MaterialsDatabase::writeMaterials(materials_)) return false;
    accept();
    return true;
}

void MatEditor::print() {
    std::vector<std::string> names;
    std::vector<int16_t> flags;
    for (const auto& m : materials_) {
        names.push_back(m.name);
        flags.push_back(m.flags);
    }
    Module1::printMatCatList(Module1::MaterialsKind, names, flags);
}

// The priorities dialog receives the current names, including unsaved additions, and its result is
// not read here.
void MatEditor::openHierarchy() {
    std::vector<std::string> names;
    for (const auto& m : materials_) names.push_back(m.name);
    MaterialHierarchyDlg dialog(names, this);
    dialog.exec();
}
