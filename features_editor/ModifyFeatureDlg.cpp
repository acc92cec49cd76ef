/*
 * Builds the Modify Feature window, which draws each feature's picture on a PictureBox and shows
 * it as a QLabel pixmap. FieldList gives the row, and the hidden FeatureIndexList at the same
 * index holds its drawing data. The annotation settings start cleared. Each show loads them from
 * AnnotationTag, and when the annotation dialog returns OK they are written back to that tag. OK
 * and Cancel report through the global DialogOK.
 */
#include "ModifyFeatureDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include "AnnotatePointDlg.h"
#include "BoxLeaveCheck.h"
#include "DialogState.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"

using namespace features_editor;

namespace {
// 3840 x 2325 twips, the picture 975 x 855 twips, at 15 twips a pixel.
constexpr int DialogWidth = 256, DialogHeight = 155, PictureWidth = 65, PictureHeight = 57;
}  // namespace

ModifyFeatureDlg::ModifyFeatureDlg(QWidget* parent)
    : QDialog(parent), picture_(std::make_unique<kvr::plan::PictureBox>(PictureWidth, PictureHeight, 15)) {
    setObjectName("ModifyFeatureDlg");
    setWindowTitle("Modify Feature on Point");
    // Only a title bar is requested, with no system menu or close button; Escape still goes
    // through reject.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(DialogWidth, DialogHeight);
    // Pictures draw from the program's symbol table unless the caller points strokes elsewhere
    // before choosing a row.
    strokes = &FeatFile::FeatureSymbols.FeatureDefLines;

    auto* grid = new QGridLayout(this);
    FeaturePic = new QLabel(this);
    FeaturePic->setFixedSize(PictureWidth, PictureHeight);
    FieldList = new QComboBox(this);
    FeatureIndexList = new QListWidget(this);
    // The hidden list only carries each row's "first,last,colour" text, matched to FieldList by
    // index.
    FeatureIndexList->hide();
    SizeBox = new QLineEdit(this);
    RotationBox = new QLineEdit(this);
    SizeBox->setObjectName("SizeBox");
    RotationBox->setObjectName("RotationBox");
    Annotation = new QPushButton("Annotation", this);
    OkButton = new QPushButton("Ok", this);
    CancelButton = new QPushButton("Cancel", this);
    grid->addWidget(FeaturePic, 0, 0, 3, 1);
    grid->addWidget(FieldList, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Size:", this), 1, 1);
    grid->addWidget(SizeBox, 1, 2);
    grid->addWidget(new QLabel("Rotation:", this), 2, 1);
    grid->addWidget(RotationBox, 2, 2);
    grid->addWidget(Annotation, 3, 0);
    grid->addWidget(OkButton, 3, 1);
    grid->addWidget(CancelButton, 3, 2);

    // Loading: a clear state and a picture that runs from 0 to 1 both ways.
    state_ = {};
    // drawFeaturePicture works in the unit square, so the picture must be scaled to it before any
    // entry is drawn.
    LIB_DRAW::scaleToFit(*picture_, 0, 1, 0, 1, 0);
    FeaturePic->setPixmap(QPixmap::fromImage(picture_->image()));

    auto* checks = new BoxLeaveCheck(CancelButton, this);
    checks->watch(SizeBox, [](const std::string& t) { return checkFeatureBox(FeatureBox::Size, t); });
    checks->watch(RotationBox, [](const std::string& t) { return checkFeatureBox(FeatureBox::Rotation, t); });

    // Also fires when the caller fills or resets FieldList, so the picture follows the current
    // row.
    connect(FieldList, &QComboBox::currentIndexChanged, this, [this] { FieldList_Click(); });
    connect(Annotation, &QPushButton::clicked, this, [this] { Annotation_Click(); });
    connect(OkButton, &QPushButton::clicked, this, [this] {
        // DialogOK is set before accept, because the caller reads it once the modal call returns.
        kvr::DialogOK = kvr::vbTrue;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &ModifyFeatureDlg::reject);
}

ModifyFeatureDlg::~ModifyFeatureDlg() = default;

void ModifyFeatureDlg::reject() {
    // Cancel, Escape and closing the window all land here, so each leaves DialogOK false.
    kvr::DialogOK = kvr::vbFalse;
    QDialog::reject();
}

void ModifyFeatureDlg::showEvent(QShowEvent* event) {
    // The tag is read on every show, so one the caller set beforehand becomes the state; an empty
    // or short tag keeps the previous settings.
    readAnnotationTag(AnnotationTag.toStdString(), state_);
    QDialog::showEvent(event);
}

QImage ModifyFeatureDlg::picture() const { return picture_->image(); }

void ModifyFeatureDlg::FieldList_Click() {
    // Clearing first leaves a blank picture when the chosen row has no drawing data.
    picture_->Cls();
    const int chosen = FieldList->currentIndex();
    // The row must exist in both lists; a FieldList longer than FeatureIndexList draws nothing for
    // the extra rows.
    if (chosen >= 0 && chosen < FeatureIndexList->count() && strokes) {
        const FeatureIndexEntry entry = parseFeatureIndexEntry(FeatureIndexList->item(chosen)->text().toStdString());
        drawFeaturePicture(*picture_, entry, *strokes);
    }
    FeaturePic->setPixmap(QPixmap::fromImage(picture_->image()));
}

void ModifyFeatureDlg::Annotation_Click() {
    AnnotatePointDlg dialog(this);
    dialog.setSettings(state_);
    dialog.exec();
    // Settings and tag change only when DialogOK reads true after the annotation dialog closes;
    // otherwise both stay as they were.
    if (kvr::DialogOK == kvr::vbTrue) {
        state_ = dialog.settings();
        AnnotationTag = QString::fromStdString(annotationTag(state_));
    }
}
