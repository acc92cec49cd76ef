#pragma once
// The shared multi-select dialog: the user ticks any number of entries of a
// list (a click toggles an entry). The caller sets caption and prompt, fills
// and pre-selects ItemList, shows the dialog modally and reads the selection
// when DialogOK is true. For the usage "GSI Export" it offers two export
// formats ("GSI 8" and "GSI 16"); a hidden options button answers only when
// the caption is "Show String".
#include <QDialog>
#include <QString>
#include <vector>

#include "DialogLayout.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class Multiselector : public QDialog {
    Q_OBJECT
public:
    explicit Multiselector(QWidget* parent = nullptr);

    QLabel* Prompt;
    QListWidget* ItemList;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* AllButton;
    QPushButton* NoneButton;
    QPushButton* cmdOptions;
    // The options button's tag: "Options Button was clicked." after it answered.
    QString cmdOptionsTag;
    // opt(0) exists from the start (hidden, selected); opt(1) is made for "GSI Export".
    std::vector<QRadioButton*> opt;
    QCheckBox* SelectedPtsCheck;

    QString Usage() const { return usage_; }
    void setUsage(const QString& usage) { usage_ = usage; }

    // Every entry selected or none, and the entries selected now.
    void selectAll();
    void selectNone();
    std::vector<bool> selection() const;

    // What each activation does: sizes the dialog to the longest entry, and
    // on the first activation offers the export formats for "GSI Export".
    void activate();
    bool firstActivation() const { return firstActivation_; }
    const DialogLayout::ListDialogLayout& lastLayout() const { return layout_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString usage_;
    bool firstActivation_ = true;
    DialogLayout::ListDialogLayout layout_;
};
