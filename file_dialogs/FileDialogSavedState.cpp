// Loading the file dialog and the state it keeps between runs: the recent
// and custom folders, the last folder, the folder group, the window's place
// and size and the widths of the detail columns, kept through Ini2Registry
// under profile "kvr", section "File Open Dialog"; and "move to background"
// of "Quorvel.ini" in save mode.
#include <string>
#include <utility>
#include <vector>

#include "Errors.h"
#include "FILEOPS.h"
#include "FileDialogCore.h"
#include "Ini2Registry.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"
#include "ShellLink.h"

namespace kvr::file_dialogs {

namespace {

std::string number(int n) { return std::to_string(n); }

// A stored value counts when it is not empty and not the missing marker.
bool present(const std::string& v) { return !v.empty() && rt::LCase(v) != "not found"; }

// A stored number: its leading number, 0 for a text that is none.
int storedNumber(const std::string& v) {
    const double d = rt::Val(v);
    if (!(d > -2147483648.0 && d < 2147483647.0)) return 0;
    return static_cast<int>(d);
}

}  // namespace

void FileDialogCore::load() {
    Errors::StepRunner run("File Open ");
    std::unique_ptr<Ini2Registry> store;
    auto read = [&](const std::string& key) {
        return store->ReadFromRegistry(StoreSection, key, StoreProfile, "Not Found");
    };
    const auto steps = {
        std::function<void()>([&] { st_.quorvelIniPath = FILEOPS::addBackslash(ProgramFolder) + "Quorvel.ini"; }),
        std::function<void()>([&] {
            // The box follows the mode of the previous use until a type is chosen.
            c_.backgroundVisible = st_.saveMode;
            if (c_.backgroundVisible) c_.backgroundShown = true;
        }),
        std::function<void()>([&] {
            st_.okPressed = false;
            st_.activated = false;
            st_.saveMode = false;
            st_.startFolder = JobFolder;
        }),
        std::function<void()>([&] {
            store = std::make_unique<Ini2Registry>();
            st_.recentFolders.clear();
        }),
        std::function<void()>([&] {
            for (int n = 1; n <= 10; ++n)
                if (const std::string v = read("FolderVisited " + number(n)); present(v))
                    st_.recentFolders["K" + number(n)] = v;
        }),
        std::function<void()>([&] {
            for (int n = 1; n <= 10; ++n)
                if (const std::string v = read("Custom " + number(n)); present(v)) st_.customFolders[size_t(n)] = v;
        }),
        std::function<void()>([&] {
            if (const std::string v = read("LastDirUsed"); present(v)) st_.lastDirUsed = v;
        }),
        std::function<void()>([&] {
            const std::string v = read("Last Tab");
            c_.selectedGroup = present(v) ? storedNumber(v) : 2;
        }),
        std::function<void()>([&] { buildFolderGroups(); }),
        std::function<void()>([&] { InitDraw(); }),
        // The window opens in the details view, with the stored column widths.
        std::function<void()>([&] { Toolbar1_ButtonClick("View Details"); }),
        std::function<void()>([&] {
            c_.types = {"All Files (*.*)"};
            typeChosen(0);
        }),
        std::function<void()>([&] {
            const std::string names[4] = {"Left", "Top", "Height", "Width"};
            std::optional<int>* fields[4] = {&c_.left, &c_.top, &c_.height, &c_.width};
            for (int i = 0; i < 4; ++i)
                if (const std::string v = read(names[i]); present(v)) *fields[i] = storedNumber(v);
        }),
        std::function<void()>([&] {
            c_.previewVisible = false;
            c_.showImageVisible = false;
            c_.showImagePressed = false;
        }),
        std::function<void()>([&] {
            store.reset();
            if (layout) layout();
        }),
    };
    for (const auto& s : steps)
        if (!run.step(s)) return;
}

void FileDialogCore::saveDialogState(bool accepted) {
    // Every value gathered, then stored in one write: the store holds all of
    // the new state or all of the old one, and a failure is reported once.
    std::vector<std::pair<std::string, std::string>> values;
    auto write = [&](const std::string& key, const std::string& value) { values.emplace_back(key, value); };
    const std::string shown = view_.Path();
    if (accepted) {
        // The accepted file among the recent documents ("Recently Used").
        const std::string answer = answerFor(shown, c_.nameText);
        if (!answer.empty() && !addToRecentDocuments(answer))
            kvr::ui::msgBox("The shortcut to " + answer + " could not be written among the recent documents.",
                            kvr::ui::vbExclamation);
        if (!IsShownFolderRecent()) {
            auto& r = st_.recentFolders;
            for (int n = 10; n >= 2; --n) {
                const auto before = r.find("K" + number(n - 1));
                if (before != r.end()) r["K" + number(n)] = before->second;
            }
            r["K1"] = shown;
        }
        for (int n = 1; n <= 10; ++n)
            if (const auto it = st_.recentFolders.find("K" + number(n)); it != st_.recentFolders.end())
                write("FolderVisited " + number(n), it->second);
    }
    for (size_t n = 1; n <= 10; ++n) write("Custom " + number(int(n)), st_.customFolders[n]);
    write("LastDirUsed", FILEOPS::addBackslash(shown));
    write("Last Tab", number(c_.selectedGroup));
    if (readPlace) readPlace(c_);
    write("Left", number(c_.left.value_or(0)));
    write("Top", number(c_.top.value_or(0)));
    write("Height", number(c_.height.value_or(DesignedHeight)));
    write("Width", number(c_.width.value_or(DesignedWidth)));
    if (view_.ViewMode() == FileView::Details)
        for (int col = 0; col < 4; ++col) write("Details_Col" + number(col), number(view_.ColumnWidth(col)));
    if (c_.showImageVisible) write("Show Thumbs", c_.showImagePressed ? "1" : "0");
    {
        Ini2Registry store;
        store.Write2RegistryAll(StoreSection, values, StoreProfile);
    }
    if (processEvents) processEvents();
}

void FileDialogCore::unload() {
    if (clearHistory) clearHistory();
    // "Move current model to background" is kept only when the box was
    // there to be seen, so a save that never offered it keeps the stored value.
    if (st_.saveMode && c_.backgroundShown && !st_.quorvelIniPath.empty())
        ini::WritePrivateProfileString("save as", "move to background", c_.backgroundChecked ? "1" : "0",
                                       st_.quorvelIniPath);
}

}  // namespace kvr::file_dialogs
