#pragma once
// Menu commands that several windows share: the About box, the help, and
// whether settings are saved on exit. The job settings reader of the same
// module is in JobSettingsReader.h; the printer set-up in printing/PrinterSetup.h.
#include <cstdint>
#include <functional>
#include <string>

namespace CM_MENU {

// Shows the About window modally. The About window registers how it is
// shown; until then the command shows nothing.
void showAboutBox();
void setAboutBox(std::function<void()> show);

// The program's help file. Nothing in the program sets it, so it is empty.
extern std::string HelpFileName;

// The help file at its contents, and its search. With no help file, or one
// that is missing, the user is told so ("Help").
void showHelpContents();
void showHelpUsing();
void searchHelp();
// How a help file is opened (the desktop's viewer by default; tests replace it).
void setHelpOpener(std::function<bool(const std::string& file)> open);

// Flips SaveSettings and returns the new value as -1 (true) or 0 (false).
int16_t toggleSaveSettingsOnExit();

}  // namespace CM_MENU
