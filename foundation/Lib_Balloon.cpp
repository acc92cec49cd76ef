#include "Lib_Balloon.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QValidator>

namespace Lib_Balloon {

namespace {

bool beginsWith(const QString& entry, const QString& text) { return entry.startsWith(text, Qt::CaseInsensitive); }

// Accepts digits only; whatever validator the box had before still has its say.
class DigitsOnlyValidator final : public QValidator {
public:
    DigitsOnlyValidator(const QValidator* previous, QObject* parent) : QValidator(parent), previous_(previous) {}
    const QValidator* previous() const { return previous_.data(); }
    State validate(QString& input, int& pos) const override {
        for (const QChar c : input)
            if (!c.isDigit()) return Invalid;
        return previous_ ? previous_->validate(input, pos) : Acceptable;
    }

private:
    QPointer<const QValidator> previous_;
};

}  // namespace

int16_t findComboString(QComboBox* combo, const std::string& text) {
    const QString t = QString::fromStdString(text);
    for (int i = 0; i < combo->count(); ++i)
        if (beginsWith(combo->itemText(i), t)) return static_cast<int16_t>(i);
    return -1;
}

int16_t findListString(QListWidget* list, const std::string& text) {
    const QString t = QString::fromStdString(text);
    for (int i = 0; i < list->count(); ++i)
        if (beginsWith(list->item(i)->text(), t)) return static_cast<int16_t>(i);
    return -1;
}

void setNumericOnly(QLineEdit* textBox, bool flag) {
    const QValidator* current = textBox->validator();
    auto* digits = dynamic_cast<const DigitsOnlyValidator*>(current);
    if (flag && !digits) {
        textBox->setValidator(new DigitsOnlyValidator(current, textBox));
    } else if (!flag && digits) {
        textBox->setValidator(digits->previous());
        delete digits;
    }
    textBox->update();
}

int16_t searchListControl(QAbstractItemView* list, const std::string& text, int32_t startIndex) {
    const QAbstractItemModel* model = list->model();
    if (!model) return -1;
    const QString t = QString::fromStdString(text);
    for (int row = std::max(0, startIndex); row < model->rowCount(); ++row)
        if (beginsWith(model->index(row, 0).data(Qt::DisplayRole).toString(), t)) return static_cast<int16_t>(row);
    return -1;
}

}  // namespace Lib_Balloon
