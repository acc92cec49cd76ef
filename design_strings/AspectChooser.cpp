/*
 * Holds the installed chooser in a function-local static and forwards each question to it; a
 * registered state reset empties it again.
 */
#include "AspectChooser.h"

#include "GlobalState.h"

namespace NEWSTRNG {

namespace {
AspectChooser& installed() {
    static AspectChooser c;
    return c;
}
const bool registered = kvr::rt::registerStateReset([] { installed() = nullptr; });
}  // namespace

void setAspectChooser(AspectChooser chooser) {
    (void)registered;
    installed() = std::move(chooser);
}

std::optional<std::vector<bool>> chooseAspects(const std::string& caption, const std::string& prompt,
                                               const std::vector<std::string>& entries) {
    if (!installed()) return std::nullopt;
    auto chosen = installed()(caption, prompt, entries);
    // Pads a short answer with unselected entries and drops any extras, so the answer has one flag
    // per entry.
    if (chosen) chosen->resize(entries.size(), false);
    return chosen;
}

}  // namespace NEWSTRNG
