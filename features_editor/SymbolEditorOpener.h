#pragma once
// The styles manager opens the feature symbol editor, which lives above this
// library, through this seam: the editor registers how it is opened, once, at
// start-up. Until one is registered the manager's New and Edit stay disabled.
#include <functional>
#include <string>

class QWidget;

namespace features_editor {

struct SymbolEditorRequest {
    std::string symbolFile;
    std::string presentationFile;
    // The editor's caption; empty keeps its own.
    std::string caption;
    // The symbol to show first (its name without the kind prefix), or "Init with New Feature".
    std::string initialValue;
};

// Shows the editor modally for the request and returns when it has closed.
using SymbolEditorOpener = std::function<void(QWidget* parent, const SymbolEditorRequest& request)>;

void setSymbolEditorOpener(SymbolEditorOpener opener);
bool symbolEditorAvailable();
void openSymbolEditor(QWidget* parent, const SymbolEditorRequest& request);

}  // namespace features_editor
