/*
 * Defines the older forms' shared file pattern and step button, and resets them for tests.
 */
#include "OlderFormsState.h"

#include "GlobalState.h"

namespace OlderForms {

std::string FilePattern;
StepButton* ProgressStepButton = nullptr;

namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    FilePattern.clear();
    ProgressStepButton = nullptr;
});
}  // namespace

}  // namespace OlderForms
