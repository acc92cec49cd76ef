#include "CM_MENU.h"

#include <QDesktopServices>
#include <QUrl>

#include "GlobalState.h"
#include "Interaction.h"
#include "PathLayer.h"
#include "ProgramSettings.h"

namespace CM_MENU {

std::string HelpFileName;

namespace {

std::function<void()>& aboutBox() {
    static std::function<void()> show;
    return show;
}

bool openWithDesktop(const std::string& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file)));
}

std::function<bool(const std::string&)>& helpOpener() {
    static std::function<bool(const std::string&)> open = openWithDesktop;
    return open;
}

[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    HelpFileName.clear();
    aboutBox() = nullptr;
    helpOpener() = openWithDesktop;
});

// The help file's viewer has no search of its own to open at, so the
// contents and the search both open the file.
void openHelp() {
    if (HelpFileName.empty()) {
        kvr::ui::msgBox("No help file is installed.", kvr::ui::vbInformation, "Help");
        return;
    }
    const auto file = kvr::path::resolveExisting(HelpFileName);
    if (!file || !helpOpener() || !helpOpener()(file->string()))
        kvr::ui::msgBox("The help file " + HelpFileName + " could not be opened.", kvr::ui::vbExclamation, "Help");
}

}  // namespace

void showAboutBox() {
    if (aboutBox()) aboutBox()();
}

void setAboutBox(std::function<void()> show) { aboutBox() = std::move(show); }

void showHelpContents() { openHelp(); }
void showHelpUsing() { showHelpContents(); }
void searchHelp() { openHelp(); }

void setHelpOpener(std::function<bool(const std::string& file)> open) { helpOpener() = std::move(open); }

int16_t toggleSaveSettingsOnExit() {
    kvr::SaveSettings = !kvr::SaveSettings;
    return kvr::SaveSettings ? -1 : 0;
}

}  // namespace CM_MENU
