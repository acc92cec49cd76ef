#include "ChangeLayer3D.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "KVRModel.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

ChangeLayer3D::ChangeLayer3D(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint) {
    setObjectName("ChangeLayer3D");
    setWindowTitle("Change Surface");
    setModal(false);
    Label1 = new QLabel("Change to:", this);
    LayerList = new QComboBox(this);
    LayerList->setObjectName("LayerList");
    Label2 = new QLabel("Layers to change", this);
    LayerToChangeList = new QListWidget(this);
    LayerToChangeList->setObjectName("LayerToChangeList");
    LayerToChangeList->setUniformItemSizes(true);
    cmdSelectAll = new QPushButton("Select all", this);
    cmdDeselectAll = new QPushButton("Deselect all", this);
    cmdInvertSelection = new QPushButton("Invert selection", this);
    cmdDone = new QPushButton("Done", this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(LayerList, 0, 1);
    grid->addWidget(Label2, 1, 0, 1, 2);
    grid->addWidget(LayerToChangeList, 2, 0, 5, 1);
    grid->addWidget(cmdSelectAll, 2, 1);
    grid->addWidget(cmdDeselectAll, 3, 1);
    grid->addWidget(cmdInvertSelection, 4, 1);
    grid->addWidget(cmdDone, 6, 1);
    resize(tw::toPixelsX(4215), tw::toPixelsY(2385 + 1200));

    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdDeselectAll, &QPushButton::clicked, this, [this] { cmdDeselectAll_Click(); });
    connect(cmdInvertSelection, &QPushButton::clicked, this, [this] { cmdInvertSelection_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
    connect(LayerToChangeList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { LayerToChangeList_ItemCheck(item); });
    Form_Load();
}

void ChangeLayer3D::Form_Load() {
    LayerList->clear();
    LayerToChangeList->clear();
    changeFromFlags_ = {};
    // The surface names of the current model of the current display.
    SurfaceSettings settings;
    if (DXDisplay* d = DirectXMod::currentDisplay())
        if (auto model = d->ModelDetails(DirectXMod::CurrentModel)) model->getLayerSettings(settings);
    for (int n = 1; n <= 255; ++n) {
        const std::string& name = settings.layerNames[size_t(n)];
        const QString entry = QString::number(n) + " - " + QString::fromStdString(name);
        LayerList->addItem(entry);
        auto* item = new QListWidgetItem(entry);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        LayerToChangeList->addItem(item);
        if (!name.empty()) item->setCheckState(Qt::Checked);
    }
    LayerList->setCurrentIndex(0);
    LayerToChangeList->setCurrentRow(0);
}

int16_t ChangeLayer3D::changeTo() const { return int16_t(LayerList->currentIndex() + 1); }

void ChangeLayer3D::LayerToChangeList_ItemCheck(QListWidgetItem* item) {
    const int i = LayerToChangeList->row(item);
    if (i < 0 || i + 1 > 255) return;
    changeFromFlags_[size_t(i) + 1] = item->checkState() == Qt::Checked;
}

void ChangeLayer3D::cmdSelectAll_Click() {
    for (int i = 0; i < LayerToChangeList->count(); ++i) LayerToChangeList->item(i)->setCheckState(Qt::Checked);
}

void ChangeLayer3D::cmdDeselectAll_Click() {
    for (int i = 0; i < LayerToChangeList->count(); ++i) LayerToChangeList->item(i)->setCheckState(Qt::Unchecked);
}

void ChangeLayer3D::cmdInvertSelection_Click() {
    for (int i = 0; i < LayerToChangeList->count(); ++i) {
        QListWidgetItem* item = LayerToChangeList->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void ChangeLayer3D::cmdDone_Click() {
    InteractionMode none{0, 0};
    DirectXMod::setInteractionMode(none);
    hide();
}

void ChangeLayer3D::closeEvent(QCloseEvent* event) {
    // Closing only hides the dialog, with its lists and ticks; it ends with
    // the main window that owns it.
    event->ignore();
    hide();
}
