#pragma once
// Settings > Features Editor: the features editor window on the current
// model's features file, created on first use and kept for later commands.
class RenderEngineMain;
class FeaturesEditor;
class QString;
namespace feature_Render {
struct FeatureItemTables;
}
#include <string>

namespace FeaturesEditorCommand {

void openFeaturesEditor(RenderEngineMain& window);
// The window the command keeps; null before the first command.
FeaturesEditor* featEditor();
// "Properties" of a code in the point menu: a hidden editor on the current
// model's features file shows the code's attributes; after OK the display's
// features of the code are redrawn and the features file saved. A code
// without definition opens nothing.
void showProperties(RenderEngineMain& window, const std::string& code);
// Redraws the current display's features of a code after its attributes
// changed; `save` writes each changed model's features file.
void refreshPointFeatures(const QString& code, const QString& texture, int style, double height, double size,
                          bool save);
void refreshLineFeatures(const QString& code, const QString& texture, double height, bool scaleToNext, bool save);
// A closing render window ends an open attributes dialog as Cancel would:
// nothing of it is kept, and the hidden editor of "Properties" goes with it.
void closeAttributes();
// The feature items of the current display's current model (its last model
// when none is current); null without a display or model.
const feature_Render::FeatureItemTables* loadedFeatureItems();

}  // namespace FeaturesEditorCommand
