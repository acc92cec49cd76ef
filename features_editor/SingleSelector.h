#pragma once
// "Select": the user picks one entry of a list the caller fills. The caller
// sets the prompt, fills ItemList, selects the first choice, shows the dialog
// modally and reads ItemList's current row when DialogOK is true; OK hides
// the dialog, Cancel (or Esc) clears DialogOK and closes it. The window
// widens to its longest entry when it is shown.
#include <QDialog>

#include "DialogLayout.h"

class QLabel;
class QListWidget;
class QPushButton;

class SingleSelector : public QDialog {
    Q_OBJECT
public:
    explicit SingleSelector(QWidget* parent = nullptr);

    QLabel* Prompt;
    QListWidget* ItemList;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* AllButton;
    QPushButton* NoneButton;

    // Sizes the window to its entries (each activation does).
    void sizeToItems();
    const DialogLayout::ListDialogLayout& lastLayout() const { return layout_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    DialogLayout::ListDialogLayout layout_;
};
