/*
 * Holds the logic of a file open and save dialog apart from its widgets. The constructor routes
 * the FileView's callbacks to this object; shown state such as captions, types, name text, enabled
 * flags and visibility lives in c_, while the start and back folders, save mode, okPressed and the
 * typed name live in st_. Setting a file name or path, choosing a type, typing, accepting,
 * cancelling and going back each update both. Accepting sets okPressed, clears visible and calls
 * onHide; FileName builds the answer from the shown folder and the name text.
 */
#include "FileDialogCore.h"

#include <utility>

#include "Errors.h"
#include "FILEOPS.h"
#include "GlobalState.h"
#include "FolderItems.h"
#include "JobSettings.h"
#include "LIB_API.h"
#include "Lib_Browse.h"
#include "Lib_FileApi.h"
#include "Lib_FileSearchAPI.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "RtText.h"

namespace kvr::file_dialogs {

namespace {

using rt::LCase;

// A function-local static, so it exists before any setter or reset registration uses it.
HistoryNoteWriter& noteWriter() {
    static HistoryNoteWriter writer;
    return writer;
}
// A program state reset clears the writer, and no history note is written after that.
[[maybe_unused]] const bool registered = rt::registerStateReset([] { noteWriter() = nullptr; });

bool containsNoCase(const std::string& text, const std::string& what) {
    return LCase(text).find(LCase(what)) != std::string::npos;
}

std::string withoutAll(std::string text, const std::string& what) {
    // An empty search text would match forever, so the text is returned as it is.
    if (what.empty()) return text;
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}

std::string trimmed(const std::string& s) {
    // Trims spaces only; a text made only of spaces gives an empty string.
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A name the answer cannot stand for: wildcards and control characters.
bool unanswerable(const std::string& name) {
    for (const char ch : name)
        if (ch == '*' || ch == '?' || static_cast<unsigned char>(ch) < 32) return true;
    return false;
}

}  // namespace

// Returns the previous writer, so a caller can restore it later.
HistoryNoteWriter setHistoryNoteWriter(HistoryNoteWriter writer) { return std::exchange(noteWriter(), std::move(writer)); }

FileDialogCore::FileDialogCore(FileView& view, FileDialogState& state) : view_(view), st_(state) {
    view_.onDoubleClick = [this] { fileViewDoubleClick(); };
    view_.onKey = [this](int key, int shift) { fileViewKey(key, shift); };
    view_.onSelectionChange = [this](const FileViewItem& item, bool selected) {
        fileViewSelectionChange(item, selected);
    };
    view_.onFolderChanged = [this] { fileViewFolderChanged(); };
    view_.onContextMenu = [this] { return std::vector<std::string>{fileViewContextCaption(), ""}; };
    view_.onContextCommand = [this](const std::optional<FileViewItem>& entry, const std::string& caption) {
        fileViewContextCommand(entry, caption);
    };
    view_.onEntryEvent = [this](FileViewItem& entry) { fileViewEntryEvent(entry); };
}

// ---- Shared small steps ----

void FileDialogCore::ShowFolderInStatusBar() {
    const std::string shown = view_.Path();
    c_.statusText = "Path: " + (isVirtualFolder(shown) ? view_.DisplayName() : shown);
}

// Back is enabled only when a back folder is set and it is not the folder already shown.
void FileDialogCore::refreshBack() { c_.backEnabled = !st_.backFolder.empty() && st_.backFolder != view_.Path(); }

void FileDialogCore::showFolder(const std::string& folder) {
    view_.setPath(folder);
    ShowFolderInStatusBar();
}

void FileDialogCore::goToFolder(const std::string& folder) {
    // Remembers only the folder being left; there is one step of history.
    st_.backFolder = view_.Path();
    showFolder(folder);
}

void FileDialogCore::acceptWith(bool saveState) {
    if (saveState) saveDialogState(true);
    st_.okPressed = true;
    c_.visible = false;
    if (onHide) onHide();
}

std::string FileDialogCore::selectedDescription() const {
    // An index outside the types gives an empty description, which selects no pattern and no
    // folder.
    return c_.typeIndex >= 0 && c_.typeIndex < static_cast<int>(c_.types.size()) ? c_.types[size_t(c_.typeIndex)]
                                                                                  : std::string();
}

// ---- Public members ----

void FileDialogCore::setSet_Mode_As_Save_File(bool save) {
    st_.saveMode = save;
    c_.acceptCaption = save ? "Save" : "Open";
    c_.caption = save ? "Save File" : "Open File";
    // The history grid height is set in both modes, so it only depends on this call being made.
    c_.historyGridHeight = 1695;
    if (save && !st_.quorvelIniPath.empty()) {
        // "Move current model to background" as it was last left in save mode.
        const std::string v = LIB_API::getIniString("save as", "move to background", st_.quorvelIniPath, "Not Found", 1024);
        c_.backgroundChecked = rt::Val(v) != 0;
    }
}

// Splits on '|' and keeps the even parts, the descriptions: "Text (*.txt)|*.txt|All (*.*)|*.*"
// gives "Text (*.txt)" and "All (*.*)". An empty filter gives "All Files (*.*)".
void FileDialogCore::FileTypes(const std::string& filter) {
    std::vector<std::string> parts;
    if (!filter.empty()) {
        size_t start = 0;
        while (true) {
            const size_t bar = filter.find('|', start);
            parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
    }
    c_.types.clear();
    for (size_t i = 0; i < parts.size(); i += 2) c_.types.push_back(parts[i]);
    if (c_.types.empty()) c_.types.push_back("All Files (*.*)");
    // Selects the first type, which also sets the view's pattern and may change folder.
    typeChosen(0);
    c_.showImageVisible = false;
    c_.previewVisible = false;
    if (layout) layout();
}

void FileDialogCore::historyForRequested(const std::string& folder) {
    // Any folder name contains an empty text, so the JobFolder check is what stops every folder
    // from matching when no job folder is set.
    if (containsNoCase(folder, JobFolder) && !JobFolder.empty())
        ShowFolderHistory(withoutAll(LCase(view_.Path()), LCase(JobFolder)));
}

void FileDialogCore::setFileName(const std::string& name) {
    if (name.empty()) return;
    Errors::StepRunner run("File Open ");
    const std::string v = path::toSlashes(name);
    // The steps run in order under the StepRunner, and the first one that fails ends the whole
    // call.
    const auto steps = {
        std::function<void()>([&] { view_.BeginUpdate(); }),
        std::function<void()>([&] {
            // A name with a slash is split into its folder, which becomes the start folder, and
            // the rest, which becomes the name; a name without one stays in JobFolder.
            if (v.find('/') != std::string::npos) {
                st_.startFolder = GetFolderPart(v);
                c_.nameText = v.substr(st_.startFolder.size());
            } else {
                st_.startFolder = JobFolder;
                c_.nameText = v;
            }
            st_.backFolder.clear();
        }),
        std::function<void()>([&] { showFolder(st_.startFolder); }),
        std::function<void()>([&] { refreshBack(); }),
        std::function<void()>([&] { view_.EndUpdate(false); }),
        std::function<void()>([&] { historyForRequested(st_.startFolder); }),
        std::function<void()>([&] { nameChanged(c_.nameText); }),
    };
    for (const auto& s : steps)
        if (!run.step(s)) return;
}

// The same steps as setFileName, without a StepRunner and keeping the current name text.
void FileDialogCore::setFilePath(const std::string& folder) {
    view_.BeginUpdate();
    st_.startFolder = folder;
    st_.backFolder.clear();
    showFolder(folder);
    refreshBack();
    view_.EndUpdate(false);
    historyForRequested(folder);
    nameChanged(c_.nameText);
}

std::string FileDialogCore::answerFor(const std::string& shownFolder, const std::string& t) {
    using Lib_FileApi::IsPathWellFormed;
    using Lib_FileApi::PathExists;
    if (t.empty()) return {};
    const std::string b = FILEOPS::addBackslash(shownFolder) + t;
    // A typed text that contains the shown folder may already be full: existing joined path, then
    // existing text, then well-formed joined path, then well-formed text, else empty.
    if (LCase(t).find(LCase(shownFolder)) != std::string::npos && !shownFolder.empty()) {
        if (PathExists(b)) return b;
        if (PathExists(t)) return t;
        if (IsPathWellFormed(b)) return b;
        if (IsPathWellFormed(t)) return t;
        return {};
    }
    // Otherwise the joined path is used when it exists or is well formed, and the bare text is the
    // fallback.
    if (PathExists(b)) return b;
    if (IsPathWellFormed(b)) return b;
    return t;
}

std::string FileDialogCore::FileName() const {
    try {
        // Any exception from the path checks gives an empty answer.
        return answerFor(view_.Path(), c_.nameText);
    } catch (...) {
        return {};
    }
}

// ---- What the user does ----

void FileDialogCore::typeChosen(int index) {
    c_.typeIndex = index;
    Errors::StepRunner run("File Open ");
    std::string pattern = "*.*";
    const std::string description = selectedDescription();
    const auto steps = {
        std::function<void()>([&] {
            // The pattern is taken from the description only when the description has a
            // parenthesis; otherwise it stays "*.*".
            if (description.find('(') != std::string::npos) pattern = patternOf(description);
        }),
        std::function<void()>([&] { c_.backgroundVisible = false; }),
        std::function<void()>([&] {
            static const std::vector<std::string> coords = {
                "coordinate files (*.gpf)", "co-ordinate files (*.gpf)", "ground plot files (*.gpf)",
                "coordinate files (*.gpf) version 1", "coordinate files (version 1) (*.gpf)"};
            static const std::vector<std::string> observations = {"psion data files (*.pdf)",
                                                                  "observation files (*.pdf)"};
            static const std::vector<std::string> strings = {"section files (*.sec)", "string file (*.nst)",
                                                             "section files (*.ogl)"};
            // Only exact lowercase matches move the view into a folder of the job; every other
            // type stays in the current folder.
            const std::string d = LCase(description);
            auto in = [&](const std::vector<std::string>& list) {
                for (const auto& x : list)
                    if (x == d) return true;
                return false;
            };
            std::string to;
            if (in(coords)) to = FILEOPS::addBackslash(JobFolder) + CoordFolderName;
            else if (in(observations)) to = FILEOPS::addBackslash(JobFolder) + ObservationFolderName;
            else if (in(strings)) to = Lib_FileSearchAPI::Return_StringPath(JobFolder);
            else return;
            goToFolder(to);
        }),
        std::function<void()>([&] { refreshBack(); }),
        std::function<void()>([&] { view_.setPattern(rt::UCase(pattern)); }),
    };
    for (const auto& s : steps)
        if (!run.step(s)) return;
}

void FileDialogCore::nameChanged(const std::string& text) {
    c_.nameText = text;
    st_.typedNameLower = LCase(text);
    // In the computer view, accepting needs a path that exists; elsewhere any text that is not
    // empty will do.
    if (view_.DisplayName() == "My Computer")
        c_.acceptEnabled = !text.empty() && Lib_FileApi::PathExists(text);
    else
        c_.acceptEnabled = !text.empty();
}

void FileDialogCore::acceptClicked() {
    if (st_.saveMode) acceptSaveName();
    else acceptOpenName();
}

void FileDialogCore::acceptOpenName() {
    const std::string t = c_.nameText;
    Errors::StepRunner run("File Open ");
    run.step([&] {
        if (t.empty()) return;
        const auto item = FindandReturnFileName();
        // Checked in this order: vanished item, listed folder, listed file, then the typed text as
        // an unlisted folder or file.
        if (item && !Lib_FileApi::PathExists(item->fullPath)) {
            // Gone since the list was filled: the list is filled again and
            // nothing is accepted.
            view_.setPath(view_.Path());
        } else if (item && item->isFolder) {
            goToFolder(item->fullPath);
            nameChanged("");
        } else if (item) {
            nameChanged(withoutAll(item->fullPath, FILEOPS::addBackslash(view_.Path())));
            acceptWith(true);
        } else if (!Lib_FileApi::PathExists(t)) {
            // Names nothing: the dialog stays as it is.
        } else if (Lib_FileApi::IsDirectory(t)) {
            goToFolder(FILEOPS::addBackslash(t));
            nameChanged("");
        } else {
            acceptWith(true);
        }
    });
    run.step([&] { refreshBack(); });
}

bool FileDialogCore::acceptSaveAs(const std::string& shownFolder, const std::string& name) {
    // A name the answer would turn into no file keeps the dialog open.
    return !unanswerable(name) && !answerFor(shownFolder, name).empty();
}

void FileDialogCore::acceptSaveName() {
    using Lib_FileApi::IsDirectory;
    using Lib_FileApi::PathExists;
    st_.okPressed = false;
    Errors::StepRunner run("File Open ");
    bool endAtOnce = false;
    run.step([&] {
        // Checked in this order: a listed item, an existing path, a usable full path, an existing
        // folder, and finally a bare name joined to the base folder.
        std::string t = trimmed(c_.nameText);
        if (t.empty()) return;
        const std::string ext = GetTypeExtension();
        auto holdsExt = [&](const std::string& s) { return LCase(s).find(ext) != std::string::npos; };
        auto addExt = [&](const std::string& s) { return AddTypeExtension(s, ext); };
        // The base folder.
        std::string f;
        const std::string shown = view_.Path();
        if (isVirtualFolder(shown)) {
            // In a virtual folder other than the desktop nothing is accepted, and the later step
            // that writes notes is skipped.
            if (view_.DisplayName() != "Desktop") {
                endAtOnce = true;
                return;
            }
            f = trimmed(FILEOPS::addBackslash(Lib_Browse::getSpecialFolderPath(Lib_Browse::CSIDL_DESKTOP)));
        } else {
            f = trimmed(FILEOPS::addBackslash(shown));
        }
        if (const auto item = FindandReturnFileName()) {
            if (!PathExists(item->fullPath)) {
                view_.setPath(shown);
            } else if (item->isFolder) {
                goToFolder(item->fullPath);
                nameChanged("");
            } else {
                const std::string name = withoutAll(item->fullPath, FILEOPS::addBackslash(shown));
                if (!acceptSaveAs(shown, name)) return;
                nameChanged(name);
                acceptWith(true);
            }
            return;
        }
        // An existing file is accepted. An existing folder whose name holds the extension is
        // opened. Any other existing folder is accepted with the extension added, but only if that
        // name does not exist yet.
        if (PathExists(t)) {
            if (!IsDirectory(t)) {
                if (!acceptSaveAs(shown, c_.nameText)) return;
                acceptWith(true);
            } else if (holdsExt(t)) {
                goToFolder(t);
                nameChanged("");
            } else if (!PathExists(addExt(t))) {
                if (!acceptSaveAs(shown, addExt(t))) return;
                nameChanged(addExt(t));
                acceptWith(true);
            }
            return;
        }
        if (Lib_FileApi::IsPathUsable(t, true)) {
            if (IsDirectory(t)) return;
            if (!holdsExt(t)) t = addExt(t);
            const size_t slash = t.rfind('/');
            // A usable path with no slash, or with a folder that does not exist, is not accepted.
            if (slash == std::string::npos) return;
            const std::string folder = t.substr(0, slash + 1);
            if (!PathExists(folder)) return;
            const std::string rest = t.substr(slash + 1);
            const std::string listed = normalFolder(folder);
            if (!acceptSaveAs(listed, rest)) return;
            showFolder(folder);
            nameChanged(rest);
            acceptWith(true);
            return;
        }
        if (IsDirectory(t)) {
            goToFolder(t);
            return;
        }
        if (!holdsExt(t)) t = addExt(t);
        // A name that still has a slash here is left alone, and nothing is accepted.
        if (t.find('/') != std::string::npos) return;
        bool changed = false;
        // A drive letter without a separator gets one: "c:plan.txt" becomes "c:\plan.txt".
        if (t.find(':') == 1) {
            t.insert(2, "\\");
            changed = true;
        }
        // A name that does not already contain the base folder has that folder put in front of it.
        if (!changed && LCase(t).find(LCase(f)) == std::string::npos) t = f + t;
        if (!acceptSaveAs(shown, t)) return;
        nameChanged(t);
        // Unlike acceptWith, this path accepts without calling saveDialogState.
        st_.okPressed = true;
        c_.visible = false;
        if (onHide) onHide();
    });
    if (endAtOnce || run.left()) return;
    run.step([&] {
        // A note is written only after an accepted save that has a description and a writer set.
        if (st_.okPressed) {
            if (!c_.description.empty() && noteWriter())
                noteWriter()(c_.nameText, OperatorName, HistoryGroupNote, c_.description, 0);
            return;
        }
        refreshBack();
    });
}

void FileDialogCore::cancelClicked() {
    Errors::StepRunner run("File Open ");
    // The dialog hides and reports Cancel even when saving its state fails.
    run.step([&] { saveDialogState(false); });
    st_.okPressed = false;
    c_.visible = false;
    if (onHide) onHide();
}

void FileDialogCore::firstActivation() { st_.activated = true; }

void FileDialogCore::backClicked() {
    // One step back only: "Back" is then disabled until the next move.
    if (st_.backFolder.empty()) return;
    const std::string to = st_.backFolder;
    st_.backFolder.clear();
    showFolder(to);
    refreshBack();
}

void FileDialogCore::fileViewDoubleClick() {
    auto item = view_.SelectedItem();
    // Only files are accepted here; a shortcut is followed first, then the name is accepted as if
    // typed.
    if (item && !item->isFolder) {
        FollowShortcutEntry(*item);
        acceptClicked();
    }
    refreshBack();
}

void FileDialogCore::fileViewKey(int keyCode, int) {
    // Enter (13) accepts only when a name has been typed; Escape (27) cancels.
    if (keyCode == 13 && !c_.nameText.empty()) acceptClicked();
    else if (keyCode == 27) cancelClicked();
}

void FileDialogCore::fileViewSelectionChange(const FileViewItem& item, bool selected) {
    ShowFolderInStatusBar();
    // Selecting a file puts its name in the name box; selecting a folder leaves the typed name as
    // it is.
    if (!item.isFolder && selected) {
        nameChanged(item.name);
        if (c_.showImageVisible && c_.showImagePressed) FindLocalThumnailDirectory(item);
    }
    ShowFolderHistory(withoutAll(LCase(item.fullPath), LCase(JobFolder)));
}

void FileDialogCore::fileViewFolderChanged() {
    refreshBack();
    ShowFolderInStatusBar();
    // Checked again because in the computer view the accept button depends on the folder shown.
    nameChanged(c_.nameText);
}

}  // namespace kvr::file_dialogs
