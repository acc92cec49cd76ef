#include "ShaderSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DXDisplay.h"
#include "ColourChooser.h"
#include "DirectXMod.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "RtNumber.h"

namespace {

using kvr::ui::fromQColor;
using kvr::ui::toQColor;

constexpr const char* Title = "Shader editor";


std::shared_ptr<KVRModel> firstModel() {
    DXDisplay* d = DirectXMod::currentDisplay();
    return d ? d->ModelDetails(1) : nullptr;
}

// A box's text as a number; none when it is not one.
std::optional<double> number(const QLineEdit* box) {
    const std::string text = box->text().trimmed().toStdString();
    if (!kvr::rt::IsNumeric(text)) return std::nullopt;
    return kvr::rt::Val(text);
}

}  // namespace

ShaderSettings::ShaderSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("ShaderSettings");
    setWindowTitle(Title);
    setModal(false);

    auto* fields = new QGroupBox("Fields", this);
    cmbFields = new QComboBox(fields);
    cmbFields->setObjectName("cmbFields");
    (new QVBoxLayout(fields))->addWidget(cmbFields);

    auto* values = new QGroupBox("Values", this);
    txtMaxVal = new QLineEdit("0", values);
    txtMinVal = new QLineEdit("0", values);
    chkAuto = new QCheckBox("Auto", values);
    chkAuto->setChecked(true);
    auto* vl = new QGridLayout(values);
    vl->addWidget(new QLabel("Max value", values), 0, 0);
    vl->addWidget(txtMaxVal, 0, 1);
    vl->addWidget(new QLabel("Min value", values), 1, 0);
    vl->addWidget(txtMinVal, 1, 1);
    vl->addWidget(chkAuto, 2, 1);

    auto* sizes = new QGroupBox("Sizes", this);
    txtMaxSize = new QLineEdit("1.0", sizes);
    txtMinSize = new QLineEdit("0.0", sizes);
    auto* sl = new QGridLayout(sizes);
    sl->addWidget(new QLabel("Max Size", sizes), 0, 0);
    sl->addWidget(txtMaxSize, 0, 1);
    sl->addWidget(new QLabel("Min Size", sizes), 1, 0);
    sl->addWidget(txtMinSize, 1, 1);

    auto* colours = new QGroupBox("Colours:", this);
    cmdMaxCol = new QPushButton("Ma&x Colour", colours);
    lblMaxCol = new QLabel(colours);
    cmdMinCol = new QPushButton("Mi&n Colour", colours);
    lblMinCol = new QLabel(colours);
    for (QLabel* swatch : {lblMaxCol, lblMinCol}) {
        swatch->setAutoFillBackground(true);
        swatch->setMinimumSize(40, 20);
    }
    showSwatch(lblMaxCol, maxColour_);
    showSwatch(lblMinCol, minColour_);
    auto* cl = new QGridLayout(colours);
    cl->addWidget(cmdMaxCol, 0, 0);
    cl->addWidget(lblMaxCol, 0, 1);
    cl->addWidget(cmdMinCol, 1, 0);
    cl->addWidget(lblMinCol, 1, 1);

    ShadeButton = new QPushButton("Shade", this);
    ShadeButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(fields, 0, 0);
    grid->addWidget(values, 1, 0);
    grid->addWidget(sizes, 0, 1);
    grid->addWidget(colours, 1, 1);
    grid->addWidget(ShadeButton, 2, 0);
    grid->addWidget(CancelButton, 2, 1);

    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner, "Material Colour"); };

    connect(cmbFields, &QComboBox::activated, this, [this] { autoRange(); });
    connect(chkAuto, &QCheckBox::clicked, this, [this] { autoRange(); });
    // Typing a value of one's own ends the automatic range.
    for (QLineEdit* box : {txtMaxVal, txtMinVal})
        connect(box, &QLineEdit::textEdited, this, [this] { chkAuto->setChecked(false); });
    connect(cmdMaxCol, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(cmdMinCol, &QPushButton::clicked, this, [this] { chooseColour(false); });
    connect(ShadeButton, &QPushButton::clicked, this, [this] { ShadeButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::hide);
    fillFieldList();
}

void ShaderSettings::fillFieldList() {
    cmbFields->clear();
    cmbFields->addItem("Remove shading", 0);
    cmbFields->addItem("x coord", 1);
    cmbFields->addItem("y coord", 2);
    cmbFields->addItem("z coord", 3);
    const auto model = firstModel();
    const int notes = model ? model->NumberOfNotesColumns() : 0;
    for (int n = 1; n <= notes; ++n) cmbFields->addItem("Notes " + QString::number(n), 4);
    cmbFields->setCurrentIndex(0);
    autoRange();
}

void ShaderSettings::autoRange() {
    if (!chkAuto->isChecked()) return;
    const int mode = cmbFields->currentData().toInt();
    txtMaxVal->setEnabled(mode != 0);
    txtMinVal->setEnabled(mode != 0);
    const auto model = firstModel();
    double hi = 0, lo = 0;
    if (mode == 0 || !model || !model->shadingRange(mode, hi, lo)) return;
    // Survey values keep their digits: an easting of 500,000 must not round to a single's seven.
    txtMaxVal->setText(QString::fromStdString(kvr::rt::CStr(hi)));
    txtMinVal->setText(QString::fromStdString(kvr::rt::CStr(lo)));
}

void ShaderSettings::showSwatch(QLabel* swatch, int32_t colour) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, toQColor(colour));
    swatch->setPalette(p);
}

void ShaderSettings::chooseColour(bool maximum) {
    int32_t& colour = maximum ? maxColour_ : minColour_;
    const auto chosen = pickColour(colour, this);
    if (!chosen) return;
    colour = *chosen;
    showSwatch(maximum ? lblMaxCol : lblMinCol, colour);
}

void ShaderSettings::ShadeButton_Click() {
    DXDisplay* display = DirectXMod::currentDisplay();
    const auto model = firstModel();
    if (!display || !model) {
        kvr::ui::msgBox("Open a model in a 3D view before shading it.", kvr::ui::vbInformation, Title);
        return;
    }
    const int mode = cmbFields->currentData().toInt();
    const auto maxVal = number(txtMaxVal), minVal = number(txtMinVal);
    const auto maxSize = number(txtMaxSize), minSize = number(txtMinSize);
    if ((mode != 0 && (!maxVal || !minVal)) || !maxSize || !minSize) {
        kvr::ui::msgBox("The values and sizes must be numbers.", kvr::ui::vbExclamation, Title);
        return;
    }
    ModelBuildArgs shading;
    shading.shadingMode = mode;
    shading.maxcol = maxColour_;
    shading.mincol = minColour_;
    if (mode != 0) {
        shading.maxcoord = *maxVal;
        shading.mincoord = *minVal;
    }
    shading.maxSize = float(*maxSize);
    shading.minSize = float(*minSize);
    // The model is shaded where it stands: it keeps its place, its source and its unsaved edits.
    model->reshade(shading);
    display->RenderDisplay();
    hide();
}
