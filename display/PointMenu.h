#pragma once
// The right-button menu on a surveyed point of a render window: the point's
// feature codes, each with "Properties", "Change texture" and "Remove
// texture"; the point is ringed while the menu shows. A texture change asks
// first and then gives every feature of the code, in every model of the
// display, the new picture; a picture from elsewhere is imported into the
// texture folder, an existing picture of that name replaced only on request.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DXDisplay;
class KVRModel;

namespace PointMenu {

struct Entry {
    int id = 0;  // 0 for "Uncoded"; i * 4 + 1..4 for code i
    std::string text;
    bool enabled = true;
    bool separatorAfter = false;
    std::string statusTip;
};

enum class Action { None, Properties, ChangeTexture, RemoveTexture };

// The items for the code text (codes split at single spaces).
std::vector<Entry> entries(const std::string& codeText);
// The code that item `id` belongs to, cut at its first "/", and its action.
std::pair<std::string, Action> choice(const std::string& codeText, int id);

// What the menu shows to the user, supplied by the window layer.
struct Ui {
    // Shows the items; the chosen identifier, 0 when dismissed.
    std::function<int(const std::vector<Entry>&)> choose;
    // Asks for a picture from the start folder; none when cancelled.
    std::function<std::optional<std::string>(const std::string& startFolder)> choosePicture;
    // Opens the code's attributes in the feature-code editor.
    std::function<void(const std::string& code)> properties;
};

// "Change texture": the picture (imported when it lies outside
// `textureFolder` and the user agrees), a confirmation, then every model's
// features of the code. False when nothing changed.
bool changeTexture(const std::string& code, const std::vector<std::shared_ptr<KVRModel>>& models,
                   const std::string& chosen, const std::string& textureFolder);
// "Remove texture": a confirmation, then every model's features of the code
// lose their texture. False when nothing changed.
bool removeTexture(const std::string& code, const std::vector<std::shared_ptr<KVRModel>>& models);

// The whole right-button press on (x, y) of the display's window. True when
// the press ends here (a display without models).
bool run(DXDisplay& own, float x, float y, const Ui& ui);

}  // namespace PointMenu
