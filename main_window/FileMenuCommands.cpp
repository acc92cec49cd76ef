#include "FileMenuCommands.h"

#include <algorithm>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DisplayWindow.h"
#include "GlobalState.h"
#include "Interaction.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RenderSettingsState.h"

namespace FileMenuCommands {

namespace {

void removeAndClose(int n) {
    DisplayWindow* w = DirectXMod::window(n);
    DirectXMod::deleteDisplay(n);
    if (w) w->requestClose();
}

WindowCloser& closer() {
    static WindowCloser c = removeAndClose;
    return c;
}

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { closer() = removeAndClose; });

std::string renderIni() { return kvr::ProgramFolder + "render.ini"; }

// Closes the current display and makes the last remaining one current.
void closeCurrentDisplay() {
    closeDisplay(DirectXMod::CurrentDisplay);
    if (DirectXMod::DisplayCount > 0) {
        // The model number of the closed display means nothing in the one
        // that becomes current: its first model is selected, so that the
        // side panel shows it at once.
        if (DXDisplay* next = DirectXMod::display(DirectXMod::DisplayCount))
            DirectXMod::CurrentModel = next->numModels() > 0 ? 1 : 0;
        DirectXMod::setCurrentDisplay(DirectXMod::DisplayCount);
    } else {
        DirectXMod::CurrentDisplay = 0;
        DirectXMod::CurrentModel = 0;
    }
}

template <class F>
void passOver(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

void setWindowCloser(WindowCloser c) { closer() = c ? std::move(c) : WindowCloser(removeAndClose); }

void closeDisplay(int n) {
    if (n < 1 || n > DirectXMod::DisplayCount) return;
    const int before = DirectXMod::DisplayCount;
    closer()(n);
    // A window that did not remove its display still loses it.
    if (DirectXMod::DisplayCount == before) DirectXMod::deleteDisplay(n);
}

void removeModel(MainWindowView& view) {
    using namespace DirectXMod;
    if (CurrentDisplay < 1) return;
    DXDisplay* d = currentDisplay();
    if (!d || CurrentModel < 0) return;
    const int count = d->numModels();

    if (CurrentModel == 0 || CurrentModel > count) {
        // No model is selected: the whole display goes, but never its models
        // without the user's word.
        if (count > 0) {
            const std::string what = count == 1 ? "its model" : "all " + std::to_string(count) + " of its models";
            const std::string text = "No model is selected. Close the display and remove " + what + "?";
            const int style = kvr::ui::vbYesNo | kvr::ui::vbQuestion | kvr::ui::vbDefaultButton2;
            if (kvr::ui::msgBox(text, style, "Remove Model") != kvr::ui::vbYes) return;
        }
        closeCurrentDisplay();
        return;
    }

    d->removeModel(CurrentModel);
    if (d->numModels() == 0) {
        // The display's last model is gone: the display goes too.
        CurrentModel = 0;
        closeCurrentDisplay();
        return;
    }
    // The model before the removed one stays selected (the first one when
    // the first was removed), and the list follows the display.
    CurrentModel = std::max(1, CurrentModel - 1);
    view.populateModelList();
}

std::string saveModel(bool saveAs, MainWindowView& view) {
    using namespace DirectXMod;
    if (DisplayCount < 1) return {};
    DXDisplay* d = currentDisplay();
    if (!d || d->numModels() < 1) return {};
    if (CurrentModel < 1 || CurrentModel > d->numModels()) {
        kvr::ui::msgBox("Select the model to save in the model list.", kvr::ui::vbInformation,
                        saveAs ? "Save As" : "Save");
        return {};
    }
    const std::string saved = d->SaveModel(CurrentModel, saveAs);
    // A model saved under a new name is listed under it.
    if (!saved.empty()) view.populateModelList();
    return saved;
}

void closeMainWindow(const std::string& texturePath) {
    if (!texturePath.empty())
        passOver([&] { kvr::ini::WritePrivateProfileString("TexturePath", "TexturePath", texturePath, renderIni()); });
    while (DirectXMod::DisplayCount > 0) {
        const int before = DirectXMod::DisplayCount;
        passOver([&] { closeDisplay(DirectXMod::DisplayCount); });
        if (DirectXMod::DisplayCount == before) break;
    }
    DirectXMod::CurrentDisplay = 0;
    DirectXMod::CurrentModel = 0;
    passOver([] { saveRenderSettings(); });
}

void saveRenderSettings() {
    const std::string file = renderIni();
    kvr::ini::WritePrivateProfileString("Displays", "screen colour", std::to_string(DirectXMod::ScreenColour), file);
    kvr::ini::WritePrivateProfileString("Files", "last path", kvr::LastPath, file);
    for (int i = 1; i <= 4; ++i)
        kvr::ini::WritePrivateProfileString("Files", "File" + std::to_string(i), kvr::LastFiles[size_t(i)], file);
}

}  // namespace FileMenuCommands
