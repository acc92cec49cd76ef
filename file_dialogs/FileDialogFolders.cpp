// The file dialog's folder groups (the places of the system, the job's
// folders, the recent and the custom folders), the custom folders set from
// the toolbar and the pop-up menus, the file list's context command, the
// following of Windows shortcuts, and the toolbar's buttons.
#include <filesystem>
#include <string>

#include "Errors.h"
#include "FILEOPS.h"
#include "FileDialogCore.h"
#include "FolderItems.h"
#include "Ini2Registry.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "Lib_BrowseChoosers.h"
#include "Lib_FileApi.h"
#include "Lib_FileSearchAPI.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"
#include "ShellLink.h"

namespace kvr::file_dialogs {

namespace {

using rt::LCase;

std::string number(int n) { return std::to_string(n); }

// Removes every occurrence of `what`, letter case kept; each pass searches from the start again,
// so text that joins up after an erase is removed too ("aabb" without "ab" gives "ab", then "").
// An empty `what` returns the text unchanged, since find("") would match at 0 forever.
std::string withoutAll(std::string text, const std::string& what) {
    if (what.empty()) return text;
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}

// Removes every occurrence of `what`, letter case ignored.
std::string withoutAllNoCase(std::string text, const std::string& what) {
    if (what.empty()) return text;
    // Positions found in the lowercased copy erase the same span of the original, so the rest
    // keeps its case: "*.TXT.LNK" without ".lnk" gives "*.TXT".
    for (size_t at; (at = LCase(text).find(LCase(what))) != std::string::npos;) text.erase(at, what.size());
    return text;
}

bool containsNoCase(const std::string& text, const std::string& what) {
    return LCase(text).find(LCase(what)) != std::string::npos;
}

// The two captions of the file list's context menu; fileViewContextCommand recognises a picked
// caption by containing one of them, ignoring case.
const char* const AddSelected = "Add Selected Folder to Custom Folders";
const char* const AddCurrent = "Add Current Folder to Custom Folders";

}  // namespace

// ---- Groups ----

void FileDialogCore::buildFolderGroups() {
    // Group 1 holds six fixed places, plus a seventh "Last Directory" only when a last folder is
    // known. SetMenuEntryToolTip and menuEntryClicked both read entry 7 as that folder.
    auto& g = c_.menuGroups;
    g[1] = {{"Desktop", "Desktop"},           {"My Computer", "My Computer"},
            {"My Documents", "My Documents"}, {"Public Documents", "My Documents"},
            {"Recently Used", "Recent"},      {"Initial Directory", "Start"}};
    if (!st_.lastDirUsed.empty()) g[1].push_back({"Last Directory", "Folder"});
    g[2] = {{"Project Directory", "Folder"},
            {"Coordinate Directory", "Folder"},
            {"Observation Directory", "Folder"},
            {"Geometry Directory", "Folder"},
            {"Support Directory", "Folder"}};
    // Group 4's single blank entry is replaced when FillCustomGroup clears and refills the group
    // below.
    g[4] = {MenuEntry{}};
    // The drop-down texts are reset to "Custom n" first, so that FillCustomGroup can then
    // overwrite the slots that hold a folder with their full path.
    for (int i = 1; i <= 17; ++i) c_.customizeTexts[size_t(i)] = "Custom " + number(i);
    FillCustomGroup();
    FillRecentFoldersGroup();
    c_.menuToolTip.clear();
}

// Splits on '/' and keeps the last two parts. "/data/survey/job1" gives "survey/job1"; "/jobs"
// gives "" + "/" + "jobs" = "/jobs". A trailing slash (last part empty) or a name without any
// slash returns the folder unchanged.
std::string FileDialogCore::ShortFolderCaption(const std::string& folder) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = folder.find('/', start);
        parts.push_back(folder.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (parts.back().empty()) return folder;
    if (parts.size() >= 2) return parts[parts.size() - 2] + "/" + parts.back();
    return folder;
}

void FileDialogCore::FillRecentFoldersGroup() {
    Errors::StepRunner run("File Open ");
    run.step([&] {
        auto& entries = c_.menuGroups[3];
        // The group gets one entry per stored recent folder. Keys "K1" to "Kn" are read, where n
        // is that count, and found folders are packed to the front. With keys K1, K3 and K7
        // stored, K1 and K3 fill entries 1 and 2, entry 3 stays blank, and K7 is never read.
        entries.assign(st_.recentFolders.size(), MenuEntry{});
        size_t next = 0;
        for (size_t i = 1; i <= entries.size(); ++i) {
            const auto it = st_.recentFolders.find("K" + number(int(i)));
            if (it == st_.recentFolders.end() || it->second.empty()) continue;
            entries[next++] = {ShortFolderCaption(it->second), "Folder"};
        }
    });
}

void FileDialogCore::FillCustomGroup() {
    Errors::StepRunner run("File Open ");
    run.step([&] {
        auto& entries = c_.menuGroups[4];
        entries.clear();
        // Only slots 1 to 10 are shown. customSlotOfEntry maps each 1-based entry number back to
        // its slot, so with slots 2 and 5 set, entry 1 leads to slot 2 and entry 2 to slot 5.
        for (int slot = 1; slot <= 10; ++slot) {
            const std::string& f = st_.customFolders[size_t(slot)];
            if (f.empty()) continue;
            entries.push_back({ShortFolderCaption(f), "Folder"});
            st_.customSlotOfEntry[entries.size()] = slot;
            c_.customizeTexts[size_t(slot)] = f;
        }
    });
}

void FileDialogCore::SetMenuEntryToolTip(int32_t group, int32_t entry) {
    // An entry of 0 or below keeps the current tooltip. So does a group 1 entry above 7, which
    // returns below. Any other case with no match sets an empty tooltip, such as group 2 entry 5
    // or an unknown recent key.
    if (entry <= 0) return;
    static const char* const windows[6] = {"Desktop",         "My Computer",   "My Documents",
                                           "Public Documents", "Recently Used", "Initial Directory"};
    std::string tip;
    switch (group) {
    case 1:
        if (entry <= 6) tip = windows[entry - 1];
        else if (entry == 7) tip = st_.lastDirUsed;
        else return;
        break;
    case 2:
        if (entry == 1) tip = JobFolder;
        else if (entry == 2) tip = FILEOPS::addBackslash(JobFolder) + CoordFolderName;
        else if (entry == 3) tip = FILEOPS::addBackslash(JobFolder) + ObservationFolderName;
        else if (entry == 4) tip = Lib_FileSearchAPI::Return_StringPath(JobFolder);
        break;
    case 3:
        if (const auto it = st_.recentFolders.find("K" + number(entry)); it != st_.recentFolders.end())
            tip = it->second;
        break;
    case 4:
        if (entry <= 10) tip = st_.customFolders[size_t(st_.customSlotOfEntry[size_t(entry)])];
        break;
    default: break;
    }
    c_.menuToolTip = tip;
}

// ---- History ----

void FileDialogCore::historyByPath(const std::string& path) {
    // Asks for the history by the lowercased path with the lowercased job folder removed. With job
    // "/jobs/J1", the path "/jobs/J1/coord" asks for "/coord".
    ShowFolderHistory(withoutAll(LCase(path), LCase(JobFolder)));
}

// Empty text asks for the history by type rather than by path.
void FileDialogCore::historyByType() { ShowFolderHistory(""); }

// ---- Entry click ----

bool FileDialogCore::showExisting(const std::string& folder) {
    // A folder that is gone (a custom or recent folder deleted since it was
    // kept) leaves the view where it was.
    if (!isVirtualFolder(folder) && !Lib_FileApi::IsDirectory(folder)) {
        // The status bar names the missing folder. Returning false leaves the view and lets the
        // caller undo its Back bookkeeping.
        c_.statusText = "Folder not found: " + folder;
        return false;
    }
    view_.setPath(folder);
    return true;
}

// The steps run in order through the step runner, and a step that reports false ends the sequence.
// EndUpdate and the name box refresh at the end run whichever step stopped it.
void FileDialogCore::menuEntryClicked(int32_t g, int32_t e) {
    Errors::StepRunner run("File Open ");
    // Stays "*.*" when GetTypePattern throws in the first step.
    std::string pattern = "*.*";
    bool restore = false;
    bool moved = true;
    std::string before;
    const auto steps = {
        std::function<void()>([&] { pattern = GetTypePattern(); }),
        std::function<void()>([&] { view_.BeginUpdate(); }),
        std::function<void()>([&] { restore = pattern != view_.Pattern(); }),
        std::function<void()>([&] {
            // The shown folder becomes the Back target, and the previous target is kept so that a
            // failed move can restore it.
            before = st_.backFolder;
            st_.backFolder = view_.Path();
        }),
        std::function<void()>([&] {
            const std::string job = FILEOPS::addBackslash(JobFolder);
            auto special = [&](int32_t id) { moved = showExisting(specialFolderShown(id)); };
            if (g == 1) {
                switch (e) {
                case 1: special(CSIDL_DESKTOP); break;
                case 2: special(CSIDL_DRIVES); break;
                case 3: special(CSIDL_PERSONAL); break;
                case 4: special(CSIDL_COMMON_DOCUMENTS); break;
                case 5:
                    // Recently Used lists shortcuts. A single pattern such as "*.txt" becomes
                    // "*.txt.lnk", while "*.*" or a list joined by ';' becomes "*.*". Clearing
                    // `restore` keeps that pattern after the move.
                    view_.setPattern(pattern != "*.*" && pattern.find(';') == std::string::npos ? pattern + ".lnk"
                                                                                               : "*.*");
                    restore = false;
                    special(CSIDL_RECENT);
                    break;
                case 6:
                    if ((moved = showExisting(st_.startFolder))) historyByPath(view_.Path());
                    break;
                case 7:
                    if (st_.lastDirUsed.empty()) moved = false;
                    else if ((moved = showExisting(st_.lastDirUsed))) historyByPath(view_.Path());
                    break;
                default: moved = false;
                }
            } else if (g == 2) {
                switch (e) {
                case 1:
                    if ((moved = showExisting(job))) historyByType();
                    break;
                case 2:
                    if ((moved = showExisting(job + CoordFolderName))) historyByPath(view_.Path());
                    break;
                case 3:
                    if ((moved = showExisting(job + ObservationFolderName))) historyByPath(view_.Path());
                    break;
                case 4:
                    // The geometry folder asks for history only when GeodFolderName is set;
                    // otherwise the pane is left as it was.
                    if ((moved = showExisting(Lib_FileSearchAPI::Return_StringPath(JobFolder))) &&
                        !GeodFolderName.empty())
                        historyByPath(view_.Path());
                    break;
                case 5:
                    // Support Directory is the program's folder and shows the history by type.
                    if ((moved = showExisting(ProgramFolder))) historyByType();
                    break;
                default: moved = false;
                }
            } else if (g == 3 && e >= 1 && e <= 10) {
                // A recent entry looks up the key "K" followed by the entry number.
                const auto it = st_.recentFolders.find("K" + number(e));
                if (it == st_.recentFolders.end()) {
                    moved = false;
                } else if ((moved = showExisting(it->second))) {
                    // If the view reports the folder in another form than the stored text, it is
                    // set again with a trailing separator.
                    if (view_.Path() != it->second) view_.setPath(FILEOPS::addBackslash(it->second));
                    historyByPath(view_.Path());
                }
            } else if (g == 4 && e >= 1 && e <= 10 && size_t(e) <= c_.menuGroups[4].size()) {
                // The slot comes from the mapping FillCustomGroup built. It must lie in 1 to 10
                // and hold a folder before anything is shown.
                const int slot = st_.customSlotOfEntry[size_t(e)];
                if (slot >= 1 && slot <= 10 && !st_.customFolders[size_t(slot)].empty() &&
                    (moved = showExisting(st_.customFolders[size_t(slot)])))
                    historyByPath(view_.Path());
                else
                    moved = false;
            } else {
                moved = false;
            }
            // No move: Back keeps leading where it did before this click.
            if (!moved) st_.backFolder = before;
        }),
        std::function<void()>([&] {
            if (restore) view_.setPattern(pattern);
        }),
        std::function<void()>([&] {
            if (moved) ShowFolderInStatusBar();
            refreshBack();
        }),
    };
    for (const auto& s : steps)
        if (!run.step(s)) break;
    // The update begun above ends here. Re-running the name change lets the accept button and its
    // caption follow the new folder and pattern.
    view_.EndUpdate(false);
    nameChanged(c_.nameText);
}

// ---- Custom folders ----

std::string FileDialogCore::pickAFolder(const std::string& title, const std::string& start) {
    // The window's picker hook, when set, takes precedence over the library folder browser.
    if (pickFolder) return pickFolder(title, start);
    return Lib_Browse::browseForFolder(nullptr, title, start);
}

void FileDialogCore::askRemoveSlot(int slot) {
    // Only a Yes answer clears the slot and rebuilds the group.
    if (ui::msgBox("Remove Shortcut ?", ui::vbYesNo | ui::vbExclamation, "Set Custom Folder") != ui::vbYes) return;
    st_.customFolders[size_t(slot)].clear();
    FillCustomGroup();
}

void FileDialogCore::setCustomSlot(int slot) {
    const std::string picked =
        pickAFolder("Set Custom Folder " + number(slot), st_.customFolders[size_t(slot)]);
    if (!picked.empty()) {
        st_.customFolders[size_t(slot)] = picked;
        FillCustomGroup();
    }
}

void FileDialogCore::Toolbar1_ButtonMenuClick(const std::string& key) {
    Errors::StepRunner run("File Open ");
    int n = 0;
    for (int i = 1; i <= 6; ++i)
        if (key == "Customize" + number(i)) n = i;
    // Only Customize1 to Customize6 map to a slot; n is the slot number.
    if (n == 0) return;  // "Customize7" to "Customize17" do nothing
    std::string& slot = st_.customFolders[size_t(n)];
    std::string picked;
    const auto steps = {
        std::function<void()>([&] {
            // A slot whose folder is gone is cleared in the state before the picker starts. The
            // group is rebuilt only if a folder is then picked.
            if (!slot.empty() && !Lib_FileApi::IsDirectory(slot)) slot.clear();
        }),
        std::function<void()>([&] { picked = pickAFolder("Set Custom Folder " + number(n), slot); }),
        std::function<void()>([&] {
            // A picked folder replaces the slot. An empty pick on a slot that still holds a folder
            // offers its removal; on an empty slot it does nothing.
            if (!picked.empty()) {
                slot = picked;
                FillCustomGroup();
            } else if (!slot.empty()) {
                askRemoveSlot(n);
            }
        }),
    };
    for (const auto& s : steps)
        if (!run.step(s)) return;
}

void FileDialogCore::menuEntryContext(int32_t g, int32_t e) {
    // Only entries that exist in the custom group have this menu. The menu's commands are 1 edit,
    // 2 remove, 3 the separator and 4 Cancel, and with no popup hook nothing is picked.
    if (g != 4 || e < 1 || e > 10 || size_t(e) > c_.menuGroups[4].size()) return;
    Errors::StepRunner run("File Open ");
    run.step([&] {
        const int s = st_.customSlotOfEntry[size_t(e)];
        if (s < 1 || s > 10) return;
        const std::string f = st_.customFolders[size_t(s)];
        const int chosen = popupMenu ? popupMenu({"Edit Custom Folder " + number(s) + " " + f,
                                                  "Remove Custom Folder " + number(s) + " " + f, "-", "Cancel"})
                                     : 0;
        if (chosen == 1) {
            const std::string picked = pickAFolder("Set Custom Folder " + number(s), f);
            if (!picked.empty()) {
                st_.customFolders[size_t(s)] = picked;
                FillCustomGroup();
            }
        } else if (chosen == 2) {
            askRemoveSlot(s);
        }
    });
}

void FileDialogCore::menuContext() {
    // The menu lists all ten slots, empty ones included. Commands 11 (the separator) and 12
    // (Cancel) fall outside 1 to 10 and return at once.
    if (c_.selectedGroup != 4) return;
    Errors::StepRunner run("File Open ");
    run.step([&] {
        std::vector<std::string> entries;
        for (int i = 1; i <= 10; ++i) entries.push_back("Custom Folder " + number(i) + " " + st_.customFolders[size_t(i)]);
        entries.push_back("-");
        entries.push_back("Cancel");
        const int chosen = popupMenu ? popupMenu(entries) : 0;
        if (chosen < 1 || chosen > 10) return;
        const std::string picked = pickAFolder("Set Custom Folder " + number(chosen), st_.customFolders[size_t(chosen)]);
        if (!picked.empty()) {
            st_.customFolders[size_t(chosen)] = picked;
            FillCustomGroup();
        } else {
            askRemoveSlot(chosen);
        }
    });
}

std::string FileDialogCore::fileViewContextCaption() const {
    const auto selected = view_.SelectedItem();
    return selected && selected->isFolder ? AddSelected : AddCurrent;
}

void FileDialogCore::fileViewContextCommand(const std::optional<FileViewItem>& entry, const std::string& caption) {
    if (!containsNoCase(caption, AddSelected) && !containsNoCase(caption, AddCurrent)) return;
    Errors::StepRunner run("File Open ");
    // A folder entry is added itself; a file entry or no entry adds the shown folder.
    run.step([&] { AddCustomFolder(entry && entry->isFolder ? entry->fullPath : view_.Path()); });
}

void FileDialogCore::fileViewEntryEvent(FileViewItem& entry) {
    // The shortcut is followed first, since that may replace `entry` with the target's item.
    // History is asked only for an entry that has a description.
    FollowShortcutEntry(entry);
    if (!entry.description.empty()) historyByPath(entry.fullPath);
}

// ---- Windows shortcuts ----

std::string FileDialogCore::GetShortcutTarget(const std::string& shortcut) {
    cShellLinkA link;
    // An unreadable shortcut gives empty text.
    if (!link.GetLinkInfo(shortcut)) return {};
    const std::string stored = link.ExeName();
    // A target of this system.
    if (!stored.empty() && stored.front() == '/')
        if (const auto found = path::resolveExisting(stored)) return found->string();
    // A target in Windows form: through the relative path from the
    // shortcut's own folder, so shortcuts kept with the data on a share
    // mounted here lead to it.
    if (!link.RelativePath().empty()) {
        const std::string s = path::toSlashes(shortcut);
        const size_t slash = s.rfind('/');
        // The shortcut's own folder, or "." when its path has no slash.
        const std::string folder = slash == std::string::npos ? std::string(".") : s.substr(0, slash);
        const std::string relative = path::toSlashes(link.RelativePath());
        // Only a relative path is joined and normalised. Shortcut "/mnt/share/jobs/a.lnk" with
        // relative "../data/x.txt" resolves "/mnt/share/data/x.txt".
        if (!relative.empty() && relative.front() != '/')
            if (const auto found = path::resolveExisting(
                    std::filesystem::path(folder + "/" + relative).lexically_normal().string()))
                return found->string();
    }
    // Fallback: the stored target as it is, whether it exists or not.
    return stored;
}

void FileDialogCore::FollowShortcutEntry(FileViewItem& entry) {
    Errors::StepRunner run("File Open ");
    run.step([&] {
        const std::string full = entry.fullPath;
        // A ".lnk" ending is matched in any letter case.
        if (LCase(full).size() >= 4 && LCase(full).substr(full.size() - 4) == ".lnk") {
            const std::string target = GetShortcutTarget(full);
            const size_t slash = target.rfind('/');
            // Nothing changes unless the target is an existing absolute path containing a slash.
            if (target.empty() || !Lib_FileApi::PathExists(target) || slash == std::string::npos ||
                target.front() != '/')
                return;
            view_.BeginUpdate();
            st_.backFolder = view_.Path();
            // The target's folder in its own case on disk.
            view_.setPath(FILEOPS::addBackslash(target.substr(0, slash + 1)));
            // Removes a ".lnk" added for Recently Used, so the target's folder lists its real
            // files.
            view_.setPattern(withoutAllNoCase(view_.Pattern(), ".lnk"));
            view_.EndUpdate(false);
            ShowFolderInStatusBar();
            // The target's file name goes to the name box so FindandReturnFileName can find its
            // list item. The box then gets the found path minus the shown folder, and `entry`
            // becomes that item for the caller.
            nameChanged(target.substr(slash + 1));
            if (const auto found = FindandReturnFileName()) {
                nameChanged(withoutAll(found->fullPath, FILEOPS::addBackslash(view_.Path())));
                entry = *found;
            }
        } else if (!entry.isFolder) {
            // A plain file puts its name in the name box; a folder leaves the box as it is.
            nameChanged(entry.name);
        }
    });
    // Runs even when the step failed, so the stored lowercase name always matches the name box.
    st_.typedNameLower = LCase(c_.nameText);
    refreshBack();
}

// ---- Toolbar ----

void FileDialogCore::applyStoredColumnWidths() {
    static const int defaults[4] = {-1, -1, 100, -1};
    Ini2Registry store;
    for (int col = 0; col < 4; ++col) {
        // "Not Found" is the default for a missing value. It, and empty text, keep the column's
        // default width.
        const std::string v = store.ReadFromRegistry(StoreSection, "Details_Col" + number(col), StoreProfile, "Not Found");
        int width = defaults[col];
        if (!v.empty() && LCase(v) != "not found") {
            const double d = rt::Val(v);
            // The number is range-checked before CLng: "250" gives 250, and a value outside the
            // 32-bit range such as "1e10" gives 0.
            width = d > -2147483648.0 && d < 2147483647.0 ? rt::CLng(d) : 0;
        }
        view_.setColumnWidth(width, col);
    }
}

void FileDialogCore::Toolbar1_ButtonClick(const std::string& key) {
    Errors::StepRunner run("File Open ");
    bool ok = true;
    if (key == "showimage") {
        // The preview box always follows the button's pressed state, then the window lays itself
        // out again.
        c_.showImagePressed = !c_.showImagePressed;
        c_.previewVisible = c_.showImagePressed;
        if (layout) layout();
    } else if (key == "Up One Level") {
        // The Back target is set before the move, even when the shown folder turns out to have no
        // parent.
        ok = run.step([&] { st_.backFolder = view_.Path(); }) &&
             run.step([&] {
                 const std::string shown = view_.Path();
                 // Virtual folders, the root and an empty path have no parent here, so the view
                 // stays. A path such as "/home" goes to "/".
                 if (isVirtualFolder(shown) || shown == "/" || shown.empty()) return;
                 const size_t slash = shown.rfind('/');
                 if (slash == std::string::npos) return;
                 view_.setPath(slash == 0 ? std::string("/") : shown.substr(0, slash));
             }) &&
             run.step([&] { ShowFolderInStatusBar(); });
    } else if (key == "Back") {
        if (!st_.backFolder.empty()) {
            // Back goes one level only. The target is cleared after use, even if setting the path
            // fails.
            const std::string to = st_.backFolder;
            ok = run.step([&] { view_.setPath(to); });
            st_.backFolder.clear();
            if (ok) ok = run.step([&] { ShowFolderInStatusBar(); });
        }
    } else if (key == "View Details") {
        // The pressed button is recorded before the view changes, and the stored column widths are
        // applied only once the view is in Details mode.
        c_.viewMode = FileView::Details;
        ok = run.step([&] { view_.setViewMode(FileView::Details); }) && run.step([&] { applyStoredColumnWidths(); });
    } else if (key == "View Large Icons" || key == "View Small Icons" || key == "View List" || key == "Thumbnails") {
        // The key's position in ViewButtonKeys is the view mode, so "Thumbnails" gives 4.
        for (int mode = 0; mode < 5; ++mode)
            if (key == ViewButtonKeys[mode]) c_.viewMode = mode;
        ok = run.step([&] { view_.setViewMode(c_.viewMode); });
    } else if (key == "Customize") {
        // The button itself acts as its first drop-down entry, custom slot 1.
        Toolbar1_ButtonMenuClick("Customize1");
    } else if (key == "NewDir") {
        ok = run.step([&] {
            const auto name = ui::interaction().inputBox("Add New Folder", ui::ProgramTitle, "");
            if (!name || name->empty()) return;
            std::string shown = view_.Path();
            if (isVirtualFolder(shown)) shown = folderOfVirtual(shown);
            std::error_code ec;
            // A name with '/', "." or ".." is refused. When the folder exists already,
            // create_directory returns false without an error code, which gives the "exists"
            // message.
            const bool bad = shown.empty() || name->find('/') != std::string::npos || *name == "." || *name == "..";
            if (bad || !std::filesystem::create_directory(std::filesystem::path(shown) / *name, ec)) {
                const std::string why = bad ? "it is no folder name here"
                                            : (ec ? ec.message() : std::string("a file or folder of that name exists"));
                ui::msgBox("The folder \"" + *name + "\" could not be made: " + why + ".", ui::vbExclamation,
                           "File Open ");
                return;
            }
            // The view is set to its own path again so the list can show the new folder.
            view_.setPath(view_.Path());
        });
    }
    // Back's state is refreshed unless a failed step's answer was to leave.
    if (ok || !run.left()) refreshBack();
}

}  // namespace kvr::file_dialogs
