// The file dialog's helpers for typed names, file types and the folder
// lists: which list item a typed name stands for, a type's extension and
// pattern, the folder part of a path, the history pane's refill, and the
// lookups on the recent and custom folders.
#include "Errors.h"
#include "FileDialogCore.h"
#include "FolderItems.h"
#include "RegistryStore.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"
#include "cRegistry.h"

namespace kvr::file_dialogs {

namespace {

using rt::LCase;
using rt::UCase;

// The runtime's "Invalid procedure call or argument": a description whose
// parentheses do not enclose a pattern.
[[noreturn]] void badDescription() { throw rt::Error(5, "Invalid procedure call or argument"); }

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string removeAll(std::string text, const std::string& what) {
    // An empty pattern would be found at every position and would never shrink the text.
    if (what.empty()) return text;
    for (size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}

}  // namespace

// Takes the text inside the last parentheses, separates its patterns with "; " and upper-cases it:
// "Coordinates (*.gpf *.pdf)" gives "*.GPF; *.PDF". A description with no parenthesis gives "*.*".
std::string FileDialogCore::patternOf(const std::string& description) {
    const size_t open = description.rfind('(');
    if (open == std::string::npos) return "*.*";
    const size_t close = description.rfind(')');
    if (close == std::string::npos || close < open) badDescription();
    return UCase(replaceAll(description.substr(open + 1, close - open - 1), " *.", "; *."));
}

std::string FileDialogCore::extensionOf(const std::string& description) {
    const size_t open = description.rfind('(');
    if (open == std::string::npos) return {};
    const size_t close = description.rfind(')');
    if (close == std::string::npos || close < open + 2) badDescription();
    // The extension starts two past the parenthesis, which skips the asterisk: "Coordinates
    // (*.gpf)" gives ".gpf". A closing parenthesis before that position raises the error.
    return LCase(description.substr(open + 2, close - open - 2));
}

std::string FileDialogCore::GetTypePattern() const { return patternOf(selectedDescription()); }
std::string FileDialogCore::GetTypeExtension() const { return extensionOf(selectedDescription()); }

std::string FileDialogCore::AddTypeExtension(const std::string& name, const std::string& extension) {
    // The test is case-sensitive and matches the extension anywhere in the name. ".*" is never
    // appended, while "plan" with ".gpf" gives "plan.gpf".
    if (name.find(extension) != std::string::npos) return name;
    return extension != ".*" ? name + extension : name;
}

std::string FileDialogCore::GetFolderPart(const std::string& path) {
    const size_t last = path.rfind('/');
    // Keeps the trailing slash, so "/a/b.txt" gives "/a/"; a path without a slash comes back
    // whole.
    return last == std::string::npos ? path : path.substr(0, last + 1);
}

std::optional<FileViewItem> FileDialogCore::FindViewItem(const std::string& text) const {
    const std::string wanted = LCase(text);
    const int count = view_.ItemCount();
    // Items are numbered from 1, and the first match ignoring case wins.
    for (int i = 1; i <= count; ++i) {
        const auto item = view_.Item(i);
        if (item && LCase(item->name) == wanted) return item;
    }
    return std::nullopt;
}

bool FileDialogCore::DoesWindowsHideFileExtensions() {
    bool hides = false;
    Errors::StepRunner run("DoesWindowsHideFileExtensions");
    run.step([&] {
        cRegistry reg;
        reg.setClassKey(reg::HKEY_CURRENT_USER);
        reg.setSectionKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
        reg.setValueKey("HideFileExt");
        // An empty value leaves the answer false. The value may be "true" or "false" in any case,
        // or a number, where any non-zero number means hidden; other text raises a type mismatch.
        const std::string text = reg.Value().toText();
        if (text.empty()) return;
        const std::string lower = LCase(text);
        if (lower == "true") hides = true;
        else if (lower == "false") hides = false;
        else if (rt::IsNumeric(text)) hides = rt::Val(text) != 0;
        else throw rt::Error(13, "Type mismatch");
    });
    return hides;
}

std::optional<FileViewItem> FileDialogCore::FindandReturnFileName() {
    std::optional<FileViewItem> found;
    Errors::StepRunner run("FindandReturnFileName");
    run.step([&] {
        const std::string n = c_.nameText;
        // With hidden extensions the list shows names without them, so each pattern's extension,
        // with its asterisks removed, is also stripped from the typed name for a second lookup:
        // "*.GPF" turns "Plan.gpf" into "plan".
        if (DoesWindowsHideFileExtensions()) {
            for (const std::string& pattern : splitPatterns(GetTypePattern())) {
                const std::string e = removeAll(pattern, "*");
                if ((found = FindViewItem(n))) return;
                if ((found = FindViewItem(removeAll(LCase(n), LCase(e))))) return;
            }
            return;
        }
        found = FindViewItem(n);
    });
    return found;
}

void FileDialogCore::ShowFolderHistory(std::string h) {
    // Without a text, the history shows the type's pattern less its leading asterisk, so "*.GPF"
    // gives ".GPF". "*.*", or a description that fails to parse, gives an empty text.
    if (h.empty()) {
        std::string pattern;
        try {
            pattern = GetTypePattern();
        } catch (...) {
            pattern = "*.*";
        }
        h = pattern == "*.*" ? std::string() : pattern.substr(1);
    }
    lastHistory_ = h;
    if (showHistory) showHistory(h);
}

bool FileDialogCore::IsShownFolderRecent() const {
    const std::string shown = LCase(view_.Path());
    const size_t count = st_.recentFolders.size();
    // Checks the keys K1 to Kn for n stored entries, comparing while ignoring case.
    for (size_t i = 1; i <= count; ++i) {
        const auto it = st_.recentFolders.find("K" + std::to_string(i));
        if (it != st_.recentFolders.end() && LCase(it->second) == shown) return true;
    }
    return false;
}

bool FileDialogCore::IsCustomFolder(const std::string& folder) const {
    const std::string wanted = LCase(folder);
    for (size_t i = 1; i <= 10; ++i)
        if (!st_.customFolders[i].empty() && LCase(st_.customFolders[i]) == wanted) return true;
    return false;
}

void FileDialogCore::AddCustomFolder(const std::string& folder) {
    if (IsCustomFolder(folder)) return;
    // Newest first: the slots move down one and the tenth entry is dropped. A folder already
    // present, ignoring case, changes nothing.
    for (size_t i = 10; i >= 2; --i) st_.customFolders[i] = st_.customFolders[i - 1];
    st_.customFolders[1] = folder;
    FillCustomGroup();
}

}  // namespace kvr::file_dialogs
