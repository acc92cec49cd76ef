#pragma once
// The "Column separator:" frame of the older print dialogs: four options
// (Tab, comma, space, other) and a one-character box for the other.
#include <QGroupBox>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace PrintingOlder {

class SeparatorChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit SeparatorChoice(QWidget* parent);
    QLabel* Label5;
    std::array<QRadioButton*, 4> SeparatorOpt;
    QLineEdit* OtherSeparatorBox;

    // Selects the option that matches the separator: a Tab, ",", " " or any
    // other character (put into the other box).
    void select(const std::string& separator);
    // The separator the options give: a Tab, ",", " ", or the first
    // character of the other box (a blank when it is empty).
    std::string chosen() const;
};

}  // namespace PrintingOlder
