/*
 * Looks a typed code up in both field-code combo boxes and returns the tab and entry to show. A
 * selection dialog appears when both lists match. An empty or cancelled answer returns nothing and
 * shows no message.
 */
#include "FindFeature.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include "DialogState.h"
#include "Interaction.h"
#include "Lib_Balloon.h"
#include "SingleSelector.h"

namespace features_editor {

std::optional<FoundFeature> findFeature(QComboBox* lineCodes, QComboBox* pointCodes, QWidget* owner) {
    namespace ui = kvr::ui;
    const auto answer = ui::interaction().inputBox("Enter Field Code to Search For", "Find Feature", "");
    if (!answer || answer->empty()) return std::nullopt;
    const int a = Lib_Balloon::findComboString(lineCodes, *answer);
    const int b = Lib_Balloon::findComboString(pointCodes, *answer);
    // When both lists match, the selector lists the line entry first. Row 0 maps to tab 0 and row
    // 1 to tab 1; any other row gives nothing.
    if (a >= 0 && b >= 0) {
        SingleSelector selector(owner);
        selector.Prompt->setText(QStringLiteral("Choose Feature"));
        selector.ItemList->clear();
        selector.ItemList->addItem(lineCodes->itemText(a).trimmed() + QStringLiteral(" (Line Feature)"));
        selector.ItemList->addItem(pointCodes->itemText(b).trimmed() + QStringLiteral(" (Point Feature)"));
        selector.ItemList->setCurrentRow(0);
        selector.exec();
        // The selector's outcome is read from kvr::DialogOK, not from exec(); any value other than
        // vbTrue counts as cancel.
        if (kvr::DialogOK != kvr::vbTrue) return std::nullopt;
        const int chosen = selector.ItemList->currentRow();
        if (chosen == 0) return FoundFeature{0, a};
        if (chosen == 1) return FoundFeature{1, b};
        return std::nullopt;
    }
    if (a >= 0) return FoundFeature{0, a};
    if (b >= 0) return FoundFeature{1, b};
    ui::msgBox(*answer + " Not Found.", ui::vbInformation, "Find Feature");
    return std::nullopt;
}

}  // namespace features_editor
