#pragma once
// The shared option form: a wrapped prompt over a column of option buttons,
// confirmed with OK. The index of the chosen option is kept in the OK
// button's tag. LIB_WND::chooseOption lays it out and drives it.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

#include "DialogLayout.h"

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class OptionDlg : public QDialog {
    Q_OBJECT
public:
    explicit OptionDlg(QWidget* parent = nullptr);

    QLabel* CaptionLabel;
    QFrame* Line1;
    QFrame* Line2;
    // Option(0) and Option(1) exist from the start; loadOption adds more.
    std::vector<QRadioButton*> Option;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    // The OK button's tag: the index of the selected option.
    QString okTag;
    int32_t helpTopic = 0;

    QRadioButton* loadOption(int index);

    // Lays the form out for options 0 to n with the prompt, as the chooser
    // does before it shows the form; returns the layout used.
    DialogLayout::OptionLayout arrange(const QString& prompt, const std::vector<QString>& options);
    const DialogLayout::OptionLayout& lastLayout() const { return layout_; }

public slots:
    void reject() override;

private:
    DialogLayout::OptionLayout layout_;
};
