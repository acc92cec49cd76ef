/*
 * Builds the annotation dialog as a fixed grid of three check boxes, three number boxes and
 * OK/Cancel, and converts between its boxes and AnnotationSettings. The number boxes are checked
 * as the user leaves them. The result reaches the caller through the global DialogOK, which OK or
 * reject sets.
 */
#include "AnnotatePointDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BoxLeaveCheck.h"
#include "DialogState.h"
#include "RtNumber.h"

using namespace features_editor;

namespace {
// 3840 x 2115 twips at 15 twips a pixel.
constexpr int DialogWidth = 256, DialogHeight = 141;
}  // namespace

AnnotatePointDlg::AnnotatePointDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AnnotatePointDlg");
    setWindowTitle("Point Feature Annotation");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(DialogWidth, DialogHeight);
    auto* grid = new QGridLayout(this);
    Easting = new QCheckBox("Easting", this);
    Northing = new QCheckBox("Northing", this);
    Level = new QCheckBox("Level", this);
    Size = new QLineEdit(this);
    OffsetX = new QLineEdit(this);
    OffsetY = new QLineEdit(this);
    OkButton = new QPushButton("Ok", this);
    CancelButton = new QPushButton("Cancel", this);
    // Enter presses OK.
    OkButton->setDefault(true);
    Size->setObjectName("Size");
    OffsetX->setObjectName("OffsetX");
    OffsetY->setObjectName("OffsetY");
    grid->addWidget(Easting, 0, 0);
    grid->addWidget(Northing, 1, 0);
    grid->addWidget(Level, 2, 0);
    grid->addWidget(new QLabel("Size:", this), 0, 1);
    grid->addWidget(Size, 0, 2);
    grid->addWidget(new QLabel("Offset X:", this), 1, 1);
    grid->addWidget(OffsetX, 1, 2);
    grid->addWidget(new QLabel("Offset Y:", this), 2, 1);
    grid->addWidget(OffsetY, 2, 2);
    grid->addWidget(OkButton, 3, 1);
    grid->addWidget(CancelButton, 3, 2);

    // Each number box's text is checked by checkFeatureBox against its kind of field when the user
    // leaves the box.
    auto* checks = new BoxLeaveCheck(CancelButton, this);
    checks->watch(Size, [](const std::string& t) { return checkFeatureBox(FeatureBox::AnnotationSize, t); });
    checks->watch(OffsetX, [](const std::string& t) { return checkFeatureBox(FeatureBox::OffsetX, t); });
    checks->watch(OffsetY, [](const std::string& t) { return checkFeatureBox(FeatureBox::OffsetY, t); });

    connect(OkButton, &QPushButton::clicked, this, [this] {
        // DialogOK is set before accept, so it already holds true when the caller's modal run
        // returns.
        kvr::DialogOK = kvr::vbTrue;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &AnnotatePointDlg::reject);
}

// Cancel, Escape and closing the window all come through here, so DialogOK reads false after any
// of them.
void AnnotatePointDlg::reject() {
    kvr::DialogOK = kvr::vbFalse;
    QDialog::reject();
}

void AnnotatePointDlg::setSettings(const AnnotationSettings& s) {
    Easting->setChecked(s.easting != 0);
    Northing->setChecked(s.northing != 0);
    Level->setChecked(s.level != 0);
    // Shown with three decimals, 2.5 as "2.500".
    Size->setText(QString::fromStdString(kvr::rt::formatFixed(s.size, 3)));
    OffsetX->setText(QString::fromStdString(kvr::rt::formatFixed(s.offsetX, 3)));
    OffsetY->setText(QString::fromStdString(kvr::rt::formatFixed(s.offsetY, 3)));
}

AnnotationSettings AnnotatePointDlg::settings() const {
    // Text that Val cannot read gives 0 instead of an error.
    auto value = [](const QLineEdit* box) {
        try {
            return kvr::rt::Val(box->text().toStdString());
        } catch (...) {
            return 0.0;
        }
    };
    AnnotationSettings s;
    // Ticked is stored as -1, not 1, and setSettings ticks the box for any nonzero value.
    s.easting = Easting->isChecked() ? -1 : 0;
    s.northing = Northing->isChecked() ? -1 : 0;
    s.level = Level->isChecked() ? -1 : 0;
    s.size = value(Size);
    s.offsetX = value(OffsetX);
    s.offsetY = value(OffsetY);
    return s;
}
