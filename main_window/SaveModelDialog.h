#pragma once
// The main window's save dialog for models: a file dialog that proposes the
// model's own name and filters by the model file type.
#include <optional>
#include <string>

class QWidget;

namespace SaveModelDialog {

// Asks for the name to save under, starting with `proposedName` selected.
// Empty when the user cancelled. Replacing an existing file is confirmed.
std::optional<std::string> ask(QWidget* owner, const std::string& proposedName, const std::string& filter);

}  // namespace SaveModelDialog
