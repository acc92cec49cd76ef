/*
 * Ties the features editor's style preview, texture picture and Flat/Rotated buttons to the
 * current grid row. An event filter turns mouse presses on the two labels into chooseByPicture,
 * chooseTexture or the removal menu. Each action first resolves the row's definition through
 * currentDefinition and gives up when that is 0. Texture and style changes are written into the
 * document's pointDefs or lineDefs, marked as changed, and announced through PointFeatureChanged
 * or LineFeatureChanged. Tab 1 is the points grid; any other tab index is treated as the lines
 * grid.
 */
#include "StylePictures.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "FeaturesEditor.h"
#include "SelectFeatureDlg.h"
#include "StylePictureChoice.h"
#include "TextureChoice.h"
#include "MFreeImage.h"
#include "RtError.h"
#include "thumbs.h"

namespace features_editor {

namespace {
constexpr int PressShift = 2;  // 30 twips at 15 twips a pixel
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

StylePictures::StylePictures(FeaturesEditor& editor) : QObject(&editor), e_(editor) {
    // The filter routes both labels' mouse presses through eventFilter, since QLabel has no click
    // signal of its own.
    e_.TexPic->installEventFilter(this);
    e_.PointPic->installEventFilter(this);
    e_.PointPic->setToolTip("Click to choose the plan feature by its picture");
    e_.TexPic->setToolTip("Left button: choose or import the texture; right button: remove it");
    e_.optFlat->setEnabled(true);
    e_.optRotated->setEnabled(true);
    e_.optFlat->setToolTip("The point symbol is drawn flat");
    e_.optRotated->setToolTip("The point symbol is drawn rotated");
    // clicked is emitted for user clicks but not for setChecked from code, so showing a row's
    // style announces nothing.
    connect(e_.optFlat, &QRadioButton::clicked, this, [this] { setSymbolStyle(0); });
    connect(e_.optRotated, &QRadioButton::clicked, this, [this] { setSymbolStyle(1); });
}

bool StylePictures::eventFilter(QObject* watched, QEvent* event) {
    // Only presses are handled; releases, moves and all other events go to the base filter.
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A right press on the preview is not consumed and falls through to the base filter.
    if (watched == e_.PointPic && mouse->button() == Qt::LeftButton) {
        chooseByPicture();
        return true;
    }
    if (watched == e_.TexPic) {
        if (mouse->button() == Qt::LeftButton) chooseTexture();
        else if (mouse->button() == Qt::RightButton) offerTextureRemoval(mouse->globalPosition().toPoint());
        // Every press on the texture picture is consumed, including a middle-button press, which
        // does nothing.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

int StylePictures::currentDefinition(int tab) const {
    const int row = e_.grids[size_t(tab)]->currentRow();
    const int count = tab == 0 ? e_.doc_.lineDefCount : e_.doc_.pointDefCount;
    // Row 0 is definition 1. No current row (-1), or a row at or past the tab's definition count,
    // gives 0.
    return row >= 0 && row < count ? row + 1 : 0;
}

void StylePictures::chooseByPicture() {
    const int tab = e_.gridsTab->currentIndex() == 1 ? 1 : 0;
    // An open cell editor writes its text first, so that it cannot overwrite the choice.
    if (!e_.endEdit(tab) || currentDefinition(tab) == 0) return;
    QTableWidget* grid = e_.grids[size_t(tab)];
    const int row = grid->currentRow();
    // A row with no style cell item counts as an empty plan feature, which startingChoice turns
    // into picker number 1.
    const std::string planFeature = grid->item(row, StyleCol) ? grid->item(row, StyleCol)->text().toStdString() : "";
    // The preview looks pressed while the picker is open.
    QLabel* pic = e_.PointPic;
    const QPoint at = pic->pos();
    pic->move(at + QPoint(PressShift, PressShift));
    std::optional<int> picked;
    {
        SelectFeatureDlg picker(e_.doc_.symbols, &e_);
        // Only the points tab offers the two extra point entries, matching styleToWrite's limit of
        // lastfeat + 2 for points.
        picker.setAddExtraPoints(tab == 1);
        picker.setChosen_Feature(startingChoice(e_.doc_.symbols, planFeature));
        picker.exec();
        if (picker.OK_Pressed()) picked = picker.Chosen_Feature();
    }
    pic->move(at);
    if (!picked) return;
    const auto style = styleToWrite(e_.doc_.symbols, planFeature, tab == 1, *picked);
    if (!style) return;
    // The cell item is created when missing so that the chosen name has a place to go.
    if (!grid->item(row, StyleCol)) grid->setItem(row, StyleCol, new QTableWidgetItem);
    grid->item(row, StyleCol)->setText(q(*style));
    e_.drawStylePreview(tab);
    e_.markChanged();
}

void StylePictures::chooseTexture() {
    const int tab = e_.gridsTab->currentIndex() == 1 ? 1 : 0;
    if (currentDefinition(tab) == 0) return;
    // The picture looks pressed while the texture is chosen.
    QLabel* pic = e_.TexPic;
    const QPoint at = pic->pos();
    pic->move(at + QPoint(-PressShift, PressShift));
    const std::string chosen = thumbs::openPictureFileDialog(&e_, "Choose texture", e_.doc_.texturePath,
                                                             "All Supported Files|*.bmp;*.jpg", false);
    // Any import question and file copy happen here, while the picture still looks pressed.
    const auto texture = textureFromChosenFile(chosen, e_.doc_.texturePath);
    pic->move(at);
    if (!texture) return;
    // A picture that does not load shows none; the texture is set all the same.
    QImage picture;
    try {
        // The file is loaded again here only for display, and it may be the imported copy rather
        // than the chosen file.
        picture = MFreeImage::LoadImageFile(*texture);
    } catch (const kvr::rt::Error&) {
        picture = QImage();
    }
    if (!picture.isNull()) pic->setPixmap(QPixmap::fromImage(picture));
    else pic->clear();
    setTexture(*texture);
}

void StylePictures::offerTextureRemoval(const QPoint& globalPos) {
    QMenu menu(&e_);
    QAction* remove = menu.addAction("Remove texture");
    // Any result other than the one action, including a dismissed menu, leaves the texture alone.
    if (menu.exec(globalPos) == remove) removeTexture();
}

void StylePictures::removeTexture() {
    const int tab = e_.gridsTab->currentIndex() == 1 ? 1 : 0;
    // This is checked here as well as in setTexture, so the picture is not cleared for a row that
    // has no definition.
    if (currentDefinition(tab) == 0) return;
    e_.TexPic->clear();
    setTexture({});
}

void StylePictures::setTexture(const std::string& texture) {
    const int tab = e_.gridsTab->currentIndex() == 1 ? 1 : 0;
    const int index = currentDefinition(tab);
    if (index == 0) return;
    e_.markChanged();
    // A listener may close the editor: nothing of it is used after the signal.
    if (tab == 1) {
        auto& d = e_.doc_.pointDefs[size_t(index)];
        d.Texture = texture;
        // The emitted arguments are taken from this copy, not from the document's definition.
        const auto copy = d;
        emit e_.PointFeatureChanged(q(copy.Code.value()), q(copy.Texture), copy.Style, copy.Height, copy.SizeX);
    } else {
        auto& d = e_.doc_.lineDefs[size_t(index)];
        d.Texture = texture;
        const auto copy = d;
        emit e_.LineFeatureChanged(q(copy.Code.value()), q(copy.Texture), copy.Height, copy.SizeX, copy.ScaleToNext);
    }
}

void StylePictures::setSymbolStyle(int style) {
    // Always uses the points grid (tab 1), whatever tab is on show, because only point definitions
    // carry a symbol style.
    const int index = currentDefinition(1);
    if (index == 0) return;
    auto& d = e_.doc_.pointDefs[size_t(index)];
    // Clicking the style already set returns before marking the document changed or emitting.
    if (d.Style == style) return;
    d.Style = style;
    e_.markChanged();
    const auto copy = d;
    emit e_.PointFeatureChanged(q(copy.Code.value()), q(copy.Texture), copy.Style, copy.Height, copy.SizeX);
}

}  // namespace features_editor
