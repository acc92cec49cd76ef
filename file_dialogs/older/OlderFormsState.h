#pragma once
// Program-wide state of the older file forms:
// - FilePattern: the file-list pattern of the file type last chosen in an
//   older file form, applied whenever such a form is shown.
// - ProgressStepButton: the button the progress window presses again and
//   again; its click does one step of the caller's work and leaves in its tag
//   the percentage done or "done".
// Reset for tests to an empty pattern and no button.
#include <functional>
#include <string>

namespace OlderForms {

// A button-like step of work: pressing it runs the caller's click.
class StepButton {
public:
    std::function<void(StepButton&)> onClick;
    std::string Tag;
    void press() {
        if (onClick) onClick(*this);
    }
};

extern std::string FilePattern;
extern StepButton* ProgressStepButton;

}  // namespace OlderForms
