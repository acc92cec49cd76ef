#pragma once
// "Point Feature Annotation": which of the point's easting, northing and
// level its annotation shows, the text size and the offset. The caller fills
// the boxes, shows it modally and reads DialogOK and the boxes afterwards;
// OK and Cancel both hide it.
#include <QDialog>

#include "ModifyFeatureValues.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class AnnotatePointDlg : public QDialog {
    Q_OBJECT
public:
    explicit AnnotatePointDlg(QWidget* parent = nullptr);

    // The boxes from the settings (numbers as "0.000"), and back (ticked = -1).
    void setSettings(const features_editor::AnnotationSettings& s);
    features_editor::AnnotationSettings settings() const;

    QCheckBox* Easting = nullptr;
    QCheckBox* Northing = nullptr;
    QCheckBox* Level = nullptr;
    QLineEdit* Size = nullptr;
    QLineEdit* OffsetX = nullptr;
    QLineEdit* OffsetY = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    // Closing the window counts as Cancel.
    void reject() override;
};
