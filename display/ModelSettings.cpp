#include "ModelSettings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "FILEOPS.h"
#include "KVRModel.h"
#include "RtNumber.h"

namespace {

QGroupBox* optionFrame(QWidget* owner, const char* title, std::initializer_list<const char*> captions,
                       QRadioButton** out) {
    auto* frame = new QGroupBox(title, owner);
    auto* l = new QVBoxLayout(frame);
    for (const char* c : captions) {
        *out = new QRadioButton(c, frame);
        l->addWidget(*out++);
    }
    return frame;
}

}  // namespace

ModelSettings::ModelSettings(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("ModelSettings");
    setWindowTitle("Selected Model Settings");

    Frame1 = new QGroupBox("Opacity", this);
    TransSlider = new QSlider(Qt::Horizontal, Frame1);
    TransSlider->setObjectName("TransSlider");
    TransSlider->setRange(0, 10);
    TransSlider->setToolTip("Alters the transparency of the selected file");
    (new QVBoxLayout(Frame1))->addWidget(TransSlider);
    UndersideFrame = optionFrame(this, "Under Side", {"Show", "Hide"}, UndersideOpt.data());
    trisFrame = optionFrame(this, "Faces", {"Rendered Model", "Triangles Only", "Both"}, renderOpt.data());
    Frame2 = optionFrame(this, "Colours", {"Layer Colours", "Single Colour"}, ColOpt.data());
    colourButton = new QPushButton("Change", Frame2);
    colourButton->setEnabled(false);
    Frame2->layout()->addWidget(colourButton);
    GridFrame = new QGroupBox("Grid", this);
    GridCheck = new QCheckBox("Show Grid", GridFrame);
    GridBox = new QLineEdit("5", GridFrame);
    GridBox->setObjectName("GridBox");
    GridBox->setEnabled(false);
    auto* gl = new QGridLayout(GridFrame);
    gl->addWidget(GridCheck, 0, 0, 1, 2);
    gl->addWidget(new QLabel("Interval", GridFrame), 1, 0);
    gl->addWidget(GridBox, 1, 1);

    auto* row = new QHBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(Frame1), static_cast<QWidget*>(UndersideFrame),
                       static_cast<QWidget*>(trisFrame), static_cast<QWidget*>(Frame2),
                       static_cast<QWidget*>(GridFrame)})
        row->addWidget(w);

    pickColour = [](int32_t, QWidget* owner) -> std::optional<int32_t> {
        const QColor chosen = QColorDialog::getColor(Qt::white, owner);
        if (!chosen.isValid()) return std::nullopt;
        return int32_t(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
    };

    // The handlers also run when the window sets a control's value: what is shown is applied.
    connect(TransSlider, &QSlider::valueChanged, this, [this](int v) {
        if (auto m = model()) m->setModelAlpha(v <= 0 ? 0.0f : float(v) / 10.0f);
        render();
    });
    for (int i = 0; i < 3; ++i)
        connect(renderOpt[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            // The frame takes the faces from what the model shows: rendered surfaces, edges or both.
            if (auto m = model()) {
                m->ShowRender = i != 1;
                m->ShowTriangles = i != 0;
                m->setWireFrameType(int16_t(i));
            }
            render();
        });
    for (int i = 0; i < 2; ++i) {
        connect(UndersideOpt[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            if (auto m = model()) m->setViewUnderside(i == 0 ? -1 : 0);
            render();
        });
        // Choosing how to colour draws no frame; the next one shows it.
        connect(ColOpt[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            if (auto m = model()) m->setUseSingleColour(i == 1 ? -1 : 0);
            colourButton->setEnabled(i == 1);
        });
    }
    connect(colourButton, &QPushButton::clicked, this, [this] { colourButton_Click(); });
    connect(GridCheck, &QCheckBox::toggled, this, [this](bool on) {
        GridBox->setEnabled(on);
        DXDisplay* d = DirectXMod::currentDisplay();
        if (d && model()) d->ShowGrid(selectedModel_, on);
    });
    GridBox->installEventFilter(this);
}

std::shared_ptr<KVRModel> ModelSettings::model() const {
    DXDisplay* d = DirectXMod::currentDisplay();
    return d ? d->ModelDetails(selectedModel_) : nullptr;
}

void ModelSettings::render() const {
    if (DXDisplay* d = DirectXMod::currentDisplay()) d->RenderDisplay();
}

void ModelSettings::setSelectedModel(int n) {
    selectedModel_ = n < 1 ? 1 : n;
    const auto m = model();
    if (!m) return;
    setWindowTitle(QString::fromStdString(FILEOPS::getFileNameOnly(m->modelname()) + " Settings"));
    TransSlider->setValue(m->ModelAlpha() > 0 ? kvr::rt::CInt(double(m->ModelAlpha()) * 10.0) : 0);
    const int16_t faces = m->WireFrameType();
    if (faces >= 0 && faces <= 2) renderOpt[size_t(faces)]->setChecked(true);
    UndersideOpt[m->ViewUnderside() ? 0 : 1]->setChecked(true);
    const bool single = m->useSingleColour() != 0;
    ColOpt[single ? 1 : 0]->setChecked(true);
    colourButton->setEnabled(single);
    DXDisplay* d = DirectXMod::currentDisplay();
    GridBox->setText(QString::fromStdString(kvr::rt::CStrSingle(d->getGridSize(selectedModel_))));
    GridCheck->setChecked(d->getShowGrid(selectedModel_) != 0);
}

void ModelSettings::colourButton_Click() {
    const auto chosen = pickColour(0, this);
    if (!chosen || !model()) return;
    DirectXMod::setModelSingleColour(selectedModel_ - 1, *chosen);
    render();
}

bool ModelSettings::eventFilter(QObject* watched, QEvent* e) {
    if (watched == GridBox) {
        if (e->type() == QEvent::FocusIn) gridBoxText_ = GridBox->text();
        if (e->type() == QEvent::FocusOut) GridBox_LostFocus();
    }
    return QWidget::eventFilter(watched, e);
}

void ModelSettings::GridBox_LostFocus() {
    const std::string text = GridBox->text().trimmed().toStdString();
    DXDisplay* d = DirectXMod::currentDisplay();
    // A grid needs a positive interval: anything else brings back the old text.
    if (!kvr::rt::IsNumeric(text) || kvr::rt::Val(text) <= 0) {
        GridBox->setText(gridBoxText_);
        return;
    }
    if (d && model()) d->GridSize(selectedModel_, float(kvr::rt::Val(text)));
}
