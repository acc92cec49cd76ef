#include "VolLayers.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DXDisplay.h"
#include "ColourChooser.h"
#include "FILEOPS.h"
#include "KVRModel.h"
#include "Lib_BrowseFolders.h"
#include "RtNumber.h"
#include "TextureImport.h"
#include "Texture_Helper.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {

using kvr::ui::fromQColor;
using kvr::ui::toQColor;

constexpr int Columns = 7;
constexpr int LastSurface = 255;


QTableWidgetItem* fixedItem(const QString& text = {}) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString dipText(double dip) { return QString::fromStdString(kvr::rt::formatFixed(dip, 3)); }

}  // namespace

VolLayers::VolLayers(DXDisplay& display, int modelNum, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint), display_(display), modelNum_(modelNum) {
    setObjectName("VolLayers");
    setWindowTitle("Surface Settings");
    setModal(true);
    textureFolder_ = Lib_Browse::getTexturePath(true);

    Grid1 = new QTableWidget(this);
    Grid1->setObjectName("Grid1");
    Grid1->setColumnCount(Columns);
    Grid1->setHorizontalHeaderLabels({"Surface", "Fill", "Cut", "Texture", "Use", "Dip", "Name"});
    Grid1->verticalHeader()->hide();
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    const int widths[Columns] = {720, 360, 360, 360, 500, 1000, 2800};
    for (int c = 0; c < Columns; ++c) Grid1->setColumnWidth(c, tw::toPixelsX(widths[c]));
    (new QVBoxLayout(this))->addWidget(Grid1);
    resize(tw::toPixelsX(6375 + 600), tw::toPixelsY(2775 + 1200));

    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner); };
    pickTexture = [](const std::string& folder, QWidget* owner) -> std::string {
        return QFileDialog::getOpenFileName(owner, "Open", QString::fromStdString(folder),
                                            "Image files (*.bmp *.jpg *.jpeg);;Bitmaps (*.bmp);;JPEGs (*.jpg *.jpeg)",
                                            nullptr, QFileDialog::DontUseNativeDialog)
            .toStdString();
    };

    if (const auto model = display_.ModelDetails(modelNum_)) {
        setWindowTitle(QString::fromStdString(FILEOPS::getFileNameOnly(model->modelname()) + " - Surface Settings"));
        fillVolumeLayerGrid(*model);
    }
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        Grid1_DblClick(row + 1, column);
    });
    connect(Grid1, &QTableWidget::cellChanged, this, [this](int row, int column) { cellEdited(row, column); });
}

void VolLayers::GetModelLayerSettings(DXDisplay& display, int& modelNum, QWidget* owner) {
    display.GetModelLayerSettings(modelNum, [&](KVRModel&) {
        VolLayers window(display, modelNum, owner);
        window.exec();
    });
}

void VolLayers::fillVolumeLayerGrid(const KVRModel& model) {
    filling_ = true;
    SurfaceSettings s;
    model.getLayerSettings(s);
    // Surface n in row n - 1, then one empty row.
    Grid1->setRowCount(LastSurface + 1);
    for (int n = 1; n <= LastSurface; ++n) {
        const int row = n - 1;
        Grid1->setItem(row, 0, fixedItem(QString::number(n)));
        for (int c = 1; c <= 3; ++c) Grid1->setItem(row, c, fixedItem());
        Grid1->item(row, 1)->setBackground(toQColor(s.fillColours[size_t(n)]));
        Grid1->item(row, 2)->setBackground(toQColor(s.cutColours[size_t(n)]));
        Grid1->setItem(row, 4, fixedItem(s.include[size_t(n)] ? "Yes" : "No"));
        Grid1->setItem(row, 5, new QTableWidgetItem(dipText(s.dips[size_t(n)])));
        Grid1->item(row, 5)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Grid1->setItem(row, 6, new QTableWidgetItem(QString::fromStdString(s.layerNames[size_t(n)])));
        if (!s.tex[size_t(n)].empty()) {
            const std::string file = Texture_Helper::findTextureFile(s.tex[size_t(n)]);
            if (!file.empty()) showTexture(n, file);
        }
    }
    for (int c = 0; c < Columns; ++c) Grid1->setItem(LastSurface, c, fixedItem());
    filling_ = false;
}

void VolLayers::showTexture(int surface, const std::string& file) {
    if (QTableWidgetItem* cell = Grid1->item(surface - 1, 3)) {
        cell->setIcon(QIcon(QString::fromStdString(file)));
        cell->setToolTip(QString::fromStdString(file));
    }
}

void VolLayers::Grid1_DblClick(int surface, int column) {
    // The empty row after the last surface has nothing to change.
    if (surface < 1 || surface > LastSurface) return;
    QTableWidgetItem* cell = Grid1->item(surface - 1, column);
    if (!cell) return;
    const auto s = int16_t(surface);
    if (column == 3) {
        const std::string chosen = pickTexture(textureFolder_, this);
        if (chosen.empty()) return;
        auto file = TextureImport::textureForSurface(chosen, textureFolder_);
        if (!file) return;  // the surface keeps its texture
        showTexture(surface, *file);
        display_.setModelTexture(modelNum_, s, *file);
    } else if (column == 4) {
        const bool show = cell->text() != "Yes";
        cell->setText(show ? "Yes" : "No");
        display_.setModelVisibilty(modelNum_, s, show);
    } else if (column == 1 || column == 2) {
        const auto chosen = pickColour(0, this);
        if (!chosen) return;
        cell->setBackground(toQColor(*chosen));
        display_.SetModelColour(modelNum_, s, *chosen, column == 1);
    }
}

void VolLayers::cellEdited(int row, int column) {
    if (filling_ || row < 0 || row >= LastSurface) return;
    QTableWidgetItem* cell = Grid1->item(row, column);
    const auto s = int16_t(row + 1);
    const auto model = display_.ModelDetails(modelNum_);
    if (!cell || !model) return;
    SurfaceSettings now;
    model->getLayerSettings(now);
    filling_ = true;
    if (column == 6) {
        display_.setModelSurfaceName(modelNum_, s, cell->text().toStdString());
    } else if (column == 5) {
        // A dip that is not a number leaves the cell and the model with the old dip.
        const std::string text = cell->text().trimmed().toStdString();
        if (kvr::rt::IsNumeric(text)) {
            display_.setModelSurfaceDip(modelNum_, s, kvr::rt::Val(text));
            cell->setText(dipText(kvr::rt::Val(text)));
        } else {
            cell->setText(dipText(now.dips[size_t(s)]));
        }
    }
    filling_ = false;
}
