#pragma once
// The file list of the file dialog, by the roles the dialog uses: the shown
// folder (writing it navigates), its display name, the pattern in force, the
// items of the shown folder counted from 1, the selected item, the view mode
// with the widths of the four detail columns, begin- and end-update around a
// folder change the dialog makes, and the events the dialog handles. The
// window's list (FileListWidget) and the tests' fake implement it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvr {

// One entry of the shown folder.
struct FileViewItem {
    std::string name;         // as the list shows it
    std::string fullPath;     // the full file-system path
    bool isFolder = false;
    std::string description;  // the kind of entry ("File folder", "GPF File")
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // seconds since 1970
};

// Virtual folders: texts that hold "::{". "My Computer" lists the mounted
// volumes; "Desktop" lists the desktop folder.
inline constexpr const char* MyComputerFolder = "::{MyComputer}";
inline constexpr const char* DesktopFolder = "::{Desktop}";
inline bool isVirtualFolder(const std::string& folder) { return folder.find("::{") != std::string::npos; }

class FileView {
public:
    // View modes.
    static constexpr int LargeIcons = 0, Details = 1, SmallIcons = 2, List = 3, Thumbnails = 4;

    virtual ~FileView() = default;

    // The shown folder: a path as the list gives it (without a trailing "/"
    // but for the root), or a virtual folder's text. Writing navigates; a
    // folder that does not exist (or cannot be read) is shown empty.
    virtual std::string Path() const = 0;
    virtual void setPath(const std::string& folder) = 0;
    // "My Computer", "Desktop", or the last name of the shown folder.
    virtual std::string DisplayName() const = 0;
    // Upper case, several patterns separated by "; ".
    virtual std::string Pattern() const = 0;
    virtual void setPattern(const std::string& pattern) = 0;

    virtual int ItemCount() const = 0;
    // Item by index from 1; none outside 1 to ItemCount.
    virtual std::optional<FileViewItem> Item(int index) const = 0;
    virtual std::optional<FileViewItem> SelectedItem() const = 0;

    virtual int ViewMode() const = 0;
    virtual void setViewMode(int mode) = 0;
    // Width of detail column 0 to 3 (-1: as wide as the list chooses).
    virtual int ColumnWidth(int column) const = 0;
    virtual void setColumnWidth(int width, int column) = 0;

    virtual void BeginUpdate() = 0;
    virtual void EndUpdate(bool redraw) = 0;

    // Events for the dialog.
    std::function<void()> onDoubleClick;
    std::function<void(int keyCode, int shift)> onKey;
    std::function<void(const FileViewItem& item, bool selected)> onSelectionChange;
    std::function<void()> onFolderChanged;
    // The context menu opens: the entries to put at its top ("" a separator).
    std::function<std::vector<std::string>()> onContextMenu;
    // One of them was chosen (the entry under the mouse, if any, and its caption).
    std::function<void(const std::optional<FileViewItem>& entry, const std::string& caption)> onContextCommand;
    // The user took an entry (a click on it); the handler may replace it.
    std::function<void(FileViewItem& entry)> onEntryEvent;
};

}  // namespace kvr
