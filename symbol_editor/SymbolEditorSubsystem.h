#pragma once
// Hands the styles manager the way to open the feature symbol editor.
#include "SymbolEditorOpener.h"

namespace symbol_editor {

// Shows the editor modally for the request: its caption, the two files, the
// symbol to show first; returns once it has closed.
void openEditor(QWidget* parent, const features_editor::SymbolEditorRequest& request);

// Registers openEditor with the styles manager.
void registerSubsystem();

}  // namespace symbol_editor
