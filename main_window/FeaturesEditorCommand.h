#pragma once
// Settings > Features Editor: the features editor window on the current
// model's features file, created on first use and kept for later commands.
class RenderEngineMain;
class FeaturesEditor;

namespace FeaturesEditorCommand {

void openFeaturesEditor(RenderEngineMain& window);
// The window the command keeps; null before the first command.
FeaturesEditor* featEditor();

}  // namespace FeaturesEditorCommand
