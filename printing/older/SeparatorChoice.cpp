/*
 * Builds the column separator frame and converts between a separator string and its four options.
 * select checks the option that matches a separator, putting any other separator into the box.
 * chosen reads the options back in the same order, Tab first, and falls back to the box.
 */
#include "SeparatorChoice.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "ColumnSeparatorState.h"

namespace PrintingOlder {

SeparatorChoice::SeparatorChoice(QWidget* parent) : QGroupBox(QStringLiteral("Column separator:"), parent) {
    setObjectName(QStringLiteral("SeparatorFrame"));
    Label5 = new QLabel(QStringLiteral("for print directed to file"), this);
    // The caption order fixes the indices that select and chosen rely on: 0 Tab, 1 comma, 2 space,
    // 3 other.
    const char* captions[] = {"&Tab", "C&omma", "Sp&ace", "Ot&her:"};
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label5, 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        SeparatorOpt[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        SeparatorOpt[size_t(i)]->setObjectName(QStringLiteral("SeparatorOpt%1").arg(i));
        grid->addWidget(SeparatorOpt[size_t(i)], i + 1, 0);
    }
    OtherSeparatorBox = new QLineEdit(this);
    OtherSeparatorBox->setObjectName(QStringLiteral("OtherSeparatorBox"));
    // The one-character limit keeps the other separator to a single character; the owning dialog
    // decides when the box is enabled.
    OtherSeparatorBox->setMaxLength(1);
    OtherSeparatorBox->setEnabled(false);
    OtherSeparatorBox->setMaximumWidth(30);
    grid->addWidget(OtherSeparatorBox, 4, 1);
}

void SeparatorChoice::select(const std::string& separator) {
    if (separator == std::string(1, kvr::TabSeparator))
        SeparatorOpt[0]->setChecked(true);
    else if (separator == ",")
        SeparatorOpt[1]->setChecked(true);
    else if (separator == " ")
        SeparatorOpt[2]->setChecked(true);
    else {
        // An empty separator also lands here: Other is checked with an empty box, which chosen
        // then reads back as a blank.
        SeparatorOpt[3]->setChecked(true);
        OtherSeparatorBox->setText(QString::fromStdString(separator));
    }
}

std::string SeparatorChoice::chosen() const {
    if (SeparatorOpt[0]->isChecked()) return std::string(1, kvr::TabSeparator);
    if (SeparatorOpt[1]->isChecked()) return ",";
    if (SeparatorOpt[2]->isChecked()) return " ";
    // This point is also reached when no option is checked at all, so the box text is used even
    // then.
    const std::string other = OtherSeparatorBox->text().toStdString();
    if (other.empty()) return " ";
    // One character, however many bytes it takes.
    const QString q = OtherSeparatorBox->text();
    return QString(q.at(0)).toStdString();
}

}  // namespace PrintingOlder
