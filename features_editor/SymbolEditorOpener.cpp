/*
 * Holds one process-wide opener in a function-local static; registering replaces it, and opening
 * does nothing until one is set.
 */
#include "SymbolEditorOpener.h"

namespace features_editor {

namespace {
SymbolEditorOpener& opener() {
    static SymbolEditorOpener o;
    return o;
}
}  // namespace

void setSymbolEditorOpener(SymbolEditorOpener o) { opener() = std::move(o); }
bool symbolEditorAvailable() { return static_cast<bool>(opener()); }
void openSymbolEditor(QWidget* parent, const SymbolEditorRequest& request) {
    if (opener()) opener()(parent, request);
}

}  // namespace features_editor
