#pragma once
// "Modify Feature on Point": the feature drawn on one survey point, chosen
// in a list with a picture of its symbol, with its size, rotation and
// annotation. The caller fills FieldList with one FeatureIndexList entry
// ("first,last,colour") per feature, the boxes and the Annotation button's
// tag, shows it modally and reads DialogOK and the controls afterwards; OK
// and Cancel both hide it. "Annotation" edits the annotation settings, which
// travel in that tag as six comma-separated fields.
#include <QDialog>
#include <memory>
#include <vector>

#include "FeatureSymbols.h"
#include "ModifyFeatureValues.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvr::plan {
class PictureBox;
}

class ModifyFeatureDlg : public QDialog {
    Q_OBJECT
public:
    explicit ModifyFeatureDlg(QWidget* parent = nullptr);
    ~ModifyFeatureDlg() override;

    QLabel* FeaturePic = nullptr;
    QComboBox* FieldList = nullptr;
    QListWidget* FeatureIndexList = nullptr;
    QLineEdit* SizeBox = nullptr;
    QLineEdit* RotationBox = nullptr;
    QPushButton* Annotation = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // The Annotation button's tag.
    QString AnnotationTag;
    // The stroke table the pictures draw from (the program's symbol table).
    const std::vector<FeatFile::SymbolStroke>* strokes = nullptr;

    // The annotation settings held by the window.
    const features_editor::AnnotationSettings& annotationState() const { return state_; }
    // The picture of the chosen entry (white when none is chosen).
    QImage picture() const;
    // FieldList's click: redraws the picture for the chosen entry.
    void FieldList_Click();
    // The Annotation button: the annotation dialog over the window's settings.
    void Annotation_Click();

public slots:
    // Closing the window counts as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<kvr::plan::PictureBox> picture_;
    features_editor::AnnotationSettings state_;
};
