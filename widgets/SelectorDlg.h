#pragma once
// The shared selector: the user picks an item of a list the caller fills;
// the form's width follows the longest item. The caller loads the form, sets
// its caption, prompt and optionally Usage, fills ItemList, shows it modally,
// reads the current item of ItemList when DialogOK is true, and deletes it.
#include <QDialog>
#include <QString>

#include "DialogLayout.h"

class QLabel;
class QListWidget;
class QPushButton;

class SelectorDlg : public QDialog {
    Q_OBJECT
public:
    explicit SelectorDlg(QWidget* parent = nullptr);

    QLabel* Prompt;
    QListWidget* ItemList;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // Exactly "Strings" lets the items be narrower: the minimum item width
    // becomes 1275 twips; any other usage leaves it, and the next activation
    // sets it to 2000.
    QString Usage() const { return usage_; }
    void setUsage(const QString& usage);

    // The minimum item width (twips), and the sizing each activation does.
    double minimumItemWidth() const { return minimumItemWidth_; }
    void sizeToItems();
    const DialogLayout::ListDialogLayout& lastLayout() const { return layout_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void accepted_();

    QString usage_;
    double minimumItemWidth_ = 2000;
    DialogLayout::ListDialogLayout layout_;
};
