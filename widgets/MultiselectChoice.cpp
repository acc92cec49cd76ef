/*
 * Runs a Multiselector on the stack with the given caption, prompt and entries, all selected at
 * the start. Only when the dialog leaves DialogOK true does it return one flag per entry, in entry
 * order.
 */
#include "MultiselectChoice.h"

#include <QListWidget>
#include <QLabel>

#include "DialogState.h"
#include "Multiselector.h"

namespace MultiselectChoice {

std::optional<std::vector<bool>> choose(const std::string& caption, const std::string& prompt,
                                        const std::vector<std::string>& entries) {
    Multiselector form;
    form.setWindowTitle(QString::fromStdString(caption));
    form.Prompt->setText(QString::fromStdString(prompt));
    for (const auto& e : entries) form.ItemList->addItem(QString::fromStdString(e));
    form.selectAll();
    form.exec();
    if (kvr::DialogOK != kvr::vbTrue) return std::nullopt;
    return form.selection();
}

}  // namespace MultiselectChoice
