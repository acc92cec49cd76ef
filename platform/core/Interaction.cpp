#include "Interaction.h"

namespace kvr::ui {

namespace {

// Used when nothing is installed: shows nothing and answers as a user who
// leaves would (Cancel, Abort or No; OK when it is the only button), so a
// routine whose error nobody can see never retries for ever.
class SilentInteraction final : public Interaction {
public:
    int msgBox(const std::string&, int style, const std::string&) override {
        switch (buttonsOf(style)) {
        case vbOKCancel:
        case vbYesNoCancel:
        case vbRetryCancel: return vbCancel;
        case vbAbortRetryIgnore: return vbAbort;
        case vbYesNo: return vbNo;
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
