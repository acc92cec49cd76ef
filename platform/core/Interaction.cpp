#include "Interaction.h"

namespace kvr::ui {

namespace {

// Used when nothing is installed: answers with the first button, shows nothing.
class SilentInteraction final : public Interaction {
public:
    int msgBox(const std::string&, int style, const std::string&) override {
        switch (buttonsOf(style)) {
        case vbAbortRetryIgnore: return vbAbort;
        case vbYesNoCancel:
        case vbYesNo: return vbYes;
        case vbRetryCancel: return vbRetry;
        default: return vbOK;
        }
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string& d) override {
        return d;
    }
    void beep() override {}
    void setHourglass(bool) override {}
    void setStatusText(const std::string&) override {}
};

SilentInteraction silent;
Interaction* installed = &silent;

}  // namespace

Interaction& interaction() { return *installed; }
void setInteraction(Interaction* impl) { installed = impl ? impl : &silent; }

int msgBox(const std::string& text, int style, const std::string& title) {
    return interaction().msgBox(text, style, title);
}

void beep() { interaction().beep(); }

}  // namespace kvr::ui
