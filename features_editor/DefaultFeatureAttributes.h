#pragma once
// "Default Feature Attributes": the drawing switches of one feature code.
// The dialog is passive: the caller sets Tag ("LINE", or "POINT" for a
// point), FeatureCode's text and the controls, shows it modally, reads the
// controls back when okButtonTag is "True" and deletes it. The dialog lays
// itself out by its Tag when shown, keeps its check boxes consistent and
// checks the typed numbers when a box loses the focus and again on OK.
#include <QDialog>
#include <QString>
#include <array>

#include "FeatureAttributeValues.h"

class QActionGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

class DefaultFeatureAttributes : public QDialog {
    Q_OBJECT
public:
    explicit DefaultFeatureAttributes(QWidget* parent = nullptr);

    // "LINE" for a line feature, anything else for a point feature.
    QString Tag;
    // "True" after OK, "False" otherwise.
    QString okButtonTag = QStringLiteral("False");

    QLabel* FeatureCode;
    QGroupBox* annotationFrame;
    std::array<QCheckBox*, 3> DefaultAnno;
    QLineEdit* TextSize;
    QLineEdit* OffsetX;
    QLineEdit* OffsetY;
    QLineEdit* DPbox;
    QGroupBox* fontFrame;
    QLabel* FontLabel;
    QPushButton* FontButton;
    std::array<QCheckBox*, 3> ParallelCheck;
    QCheckBox* ScaleCheck;
    QCheckBox* AspectCheck;
    QCheckBox* FirstPtAnnotateCheck;
    QGroupBox* Frame2;
    std::array<QLabel*, 3> sizeLabels;  // Label1, Label2, Label8
    std::array<QLineEdit*, 3> DefaultSize;
    QLabel* notesLabel;
    QComboBox* NotesList;
    QGroupBox* additionalFrame;
    QLineEdit* additionalTextBox;
    std::array<QRadioButton*, 2> posOpt;
    std::array<QRadioButton*, 4> addToOpt;
    QGroupBox* smoothingFrame;
    QComboBox* SmoothOption;
    QToolBar* SmoothButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Fills the controls for a point or a line (Tag, the code, the size frame
    // and the note columns included), and reads them back.
    void setValues(const features_editor::AttributeValues& values);
    features_editor::AttributeValues values() const;

    // Shows the font name in the label, drawn in that font.
    void setFontName(const QString& name);
    // Lays the window out by Tag (each showing does).
    void layoutForTag();
    // Checks one number box as leaving it does; false (after the message)
    // when it refuses the text. The decimal places box may correct its text.
    bool checkBox(QLineEdit* box);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseFont();
    void pressSmoothButton(int index);
    QActionGroup* smoothGroup_;
    bool checking_ = false;
};
