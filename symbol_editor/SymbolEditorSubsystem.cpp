/*
 * Opens the feature symbol editor as a modal dialog for one request, and hands that opener to the
 * styles manager as a function pointer through registerSubsystem.
 */
#include "SymbolEditorSubsystem.h"

#include "FeaturesDefinitionEditor.h"

namespace symbol_editor {

void openEditor(QWidget* parent, const features_editor::SymbolEditorRequest& request) {
    FeaturesDefinitionEditor editor(parent);
    if (!request.caption.empty()) editor.setWindowTitle(QString::fromStdString(request.caption));
    editor.setFiles(request.symbolFile, request.presentationFile);
    editor.Set_InitalValue(request.initialValue);
    editor.exec();
}

void registerSubsystem() { features_editor::setSymbolEditorOpener(&openEditor); }

}  // namespace symbol_editor
