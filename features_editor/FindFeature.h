#pragma once
// Find Feature: asks for the beginning of a field code, looks it up in the
// line and the point field-code lists (letter case ignored, first entry in
// list order), lets the user choose when both hold one, and says
// "<text> Not Found." when neither does. The caller shows the tab and
// selects the entry it is given.
#include <optional>

class QComboBox;
class QWidget;

namespace features_editor {

struct FoundFeature {
    int tab = 0;    // 0 lines, 1 points
    int entry = 0;  // in that tab's field-code list
    bool operator==(const FoundFeature&) const = default;
};

std::optional<FoundFeature> findFeature(QComboBox* lineCodes, QComboBox* pointCodes, QWidget* owner);

}  // namespace features_editor
