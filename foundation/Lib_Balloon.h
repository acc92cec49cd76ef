#pragma once
// Searches in list and combo controls, and a digits-only switch for text boxes.
#include <cstdint>
#include <string>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace Lib_Balloon {

// The index of the first entry that begins with the text, letter case
// ignored (an empty text matches the first entry); -1 when none does.
int16_t findComboString(QComboBox* combo, const std::string& text);
int16_t findListString(QListWidget* list, const std::string& text);

// Makes the text box accept digits only (flag true) or lifts that again
// (flag false), leaving its other settings as they were, then repaints it.
void setNumericOnly(QLineEdit* textBox, bool flag);

// The search of a list view of the other kind: the index of the first row, at
// or after the start index, whose text begins with the given text (letter
// case ignored); -1 when none does.
int16_t searchListControl(QAbstractItemView* list, const std::string& text, int32_t startIndex);

}  // namespace Lib_Balloon
