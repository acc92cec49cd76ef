#include "EnvironmentSettings.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "DXDisplay.h"
#include "ColourChooser.h"
#include "DirectXMod.h"
#include "RtNumber.h"

namespace {

using kvr::ui::fromQColor;
using kvr::ui::toQColor;


}  // namespace

EnvironmentSettings::EnvironmentSettings(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("EnvironmentSettings");
    setWindowTitle("Environment");

    AmbientFrame = new QGroupBox("Ambient Light", this);
    auto* al = new QGridLayout(AmbientFrame);
    const char* names[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        AmbientSlider[size_t(i)] = new QSlider(Qt::Horizontal, AmbientFrame);
        AmbientSlider[size_t(i)]->setRange(0, 255);
        AmbientSlider[size_t(i)]->setObjectName(QString("AmbientSlider%1").arg(i));
        al->addWidget(new QLabel(names[i], AmbientFrame), i, 0);
        al->addWidget(AmbientSlider[size_t(i)], i, 1);
        connect(AmbientSlider[size_t(i)], &QSlider::valueChanged, this, [this] {
            if (!loading_) applyAmbient();
        });
    }
    shadeFrame = new QGroupBox("Shade Mode", this);
    auto* sl = new QVBoxLayout(shadeFrame);
    shadeOpt[0] = new QRadioButton("Flat", shadeFrame);
    shadeOpt[1] = new QRadioButton("Gouraud", shadeFrame);
    for (int i = 0; i < 2; ++i) {
        sl->addWidget(shadeOpt[size_t(i)]);
        connect(shadeOpt[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) applyShade(i);
        });
    }
    Frame1 = new QGroupBox("Screen Colour", this);
    ColourPic = new QPushButton(Frame1);
    ColourPic->setObjectName("ColourPic");
    ColourPic->setFlat(true);
    ColourPic->setAutoFillBackground(true);
    ColourPic->setMinimumSize(60, 40);
    (new QVBoxLayout(Frame1))->addWidget(ColourPic);
    Label1 = new QLabel("Vertical Exageration", this);
    VertBox = new QLineEdit("1.000", this);
    VertBox->setObjectName("VertBox");
    auto* vl = new QVBoxLayout;
    vl->addWidget(Label1);
    vl->addWidget(VertBox);
    vl->addStretch();

    auto* row = new QHBoxLayout(this);
    row->addWidget(AmbientFrame, 3);
    row->addWidget(shadeFrame, 1);
    row->addWidget(Frame1, 1);
    row->addLayout(vl, 1);

    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner); };
    connect(ColourPic, &QPushButton::clicked, this, [this] { ColourPic_Click(); });
    connect(VertBox, &QLineEdit::textChanged, this, [](const QString& text) {
        // An empty or non-numeric entry is ignored; the next frame shows a new value.
        const std::string t = text.trimmed().toStdString();
        DXDisplay* d = DirectXMod::currentDisplay();
        if (d && !t.empty() && kvr::rt::IsNumeric(t)) d->ModelVertScale = float(kvr::rt::Val(t));
    });
}

void EnvironmentSettings::setDisplayNumber(int n) {
    displayNumber_ = n;
    DXDisplay* d = DirectXMod::display(n);
    if (!d) return;
    const D3DCOLORVALUE ambient = d->AmbientLight();
    loading_ = true;
    const float channels[3] = {ambient.r, ambient.g, ambient.b};
    for (int i = 0; i < 3; ++i) AmbientSlider[size_t(i)]->setValue(kvr::rt::CInt(channels[i]));
    loading_ = false;
    // A changed selection applies that shade to the display, as a click would.
    shadeOpt[d->shade() == 1 ? 0 : 1]->setChecked(true);
    showColour(DirectXMod::ScreenColour);
}

bool EnvironmentSettings::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) Form_Activate();
    return QWidget::event(e);
}

void EnvironmentSettings::Form_Activate() {
    if (DirectXMod::DisplayCount <= 0) return;
    if (DXDisplay* d = DirectXMod::currentDisplay())
        VertBox->setText(QString::fromStdString(kvr::rt::formatFixed(d->ModelVertScale, 3)));
}

void EnvironmentSettings::applyAmbient() {
    DXDisplay* d = DirectXMod::display(displayNumber_);
    if (!d) return;
    d->setAmbientLight(D3DCOLORVALUE{float(AmbientSlider[0]->value()), float(AmbientSlider[1]->value()),
                                     float(AmbientSlider[2]->value()), 0});
    d->RenderDisplay();
}

void EnvironmentSettings::applyShade(int index) {
    DXDisplay* d = DirectXMod::display(displayNumber_);
    if (!d) return;
    d->SwitchShadeMode(index == 0 ? 1 : 2);
}

void EnvironmentSettings::showColour(int32_t colour) {
    QPalette p = ColourPic->palette();
    p.setColor(QPalette::Button, toQColor(colour));
    p.setColor(QPalette::Window, toQColor(colour));
    ColourPic->setPalette(p);
    ColourPic->setProperty("colour", colour);
}

void EnvironmentSettings::ColourPic_Click() {
    const auto chosen = pickColour(ColourPic->property("colour").toInt(), this);
    if (!chosen) return;
    DXDisplay* d = DirectXMod::display(displayNumber_);
    if (d) {
        d->setScreenColour(*chosen);
        d->RenderDisplay();
    }
    showColour(*chosen);
}
