#pragma once
// The file dialog's logic (frm_KVR_FileOpen without its widgets): the
// request and the answer, the type list, the name box and the accept and
// cancel steps, the helpers that turn a typed name into a list item, and the
// saved state read at load and written at close. It works on the window's
// controls as plain values (Controls) and on the file list through FileView,
// so that it runs headless over a fake list; the window mirrors the controls
// after each step and tells it what the user did.
//
// Handlers that the user's actions run report failures under "File Open "
// through the error reporter and act on the answer (retry, next step, leave).
#include <QImage>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileDialogState.h"
#include "FileView.h"

namespace kvr::file_dialogs {

// An entry of the folder menu: its caption and the key of its picture.
struct MenuEntry {
    std::string caption;
    std::string picture;
};

// The view buttons of Toolbar1, by view mode (0 to 4).
inline constexpr const char* ViewButtonKeys[5] = {"View Large Icons", "View Details", "View Small Icons", "View List",
                                                  "Thumbnails"};

// The window's controls as the logic reads and sets them.
struct Controls {
    std::string caption = "KVR File Open";
    std::string nameText;                  // txtFileName
    std::vector<std::string> types;        // cboFileTypes, descriptions only
    int typeIndex = -1;
    std::string acceptCaption = "Open";    // Command1
    bool acceptEnabled = false;
    std::string statusText;                // StatusBar1
    bool backEnabled = false;              // Toolbar1 "Back"
    bool backgroundVisible = false;        // backgroundCheck
    bool backgroundChecked = false;
    bool backgroundShown = false;          // the box was visible at some time since the load
    std::string description;               // the note box of the history pane
    bool showImageVisible = false;         // Toolbar1 "showimage" (and "sepx")
    bool showImagePressed = false;
    bool previewVisible = false;           // Picture1
    int historyGridHeight = 1695;          // ListHistory, twips
    int selectedGroup = 2;                 // the folder group shown
    // VerticalMenu1: the entries of groups 1 to 4 (element 0 unused) and its tooltip.
    std::array<std::vector<MenuEntry>, 5> menuGroups{};
    std::string menuToolTip;
    // Toolbar1 "Customize": the texts of its drop-down entries 1 to 17.
    std::array<std::string, 18> customizeTexts{};
    int viewMode = 1;                      // the pressed view button (ViewButtonKeys)
    int previewRevision = 0;               // counts changes of the preview picture
    // The window's place and size in twips; a value is set when it was read
    // from the store (otherwise the window opens centred at its designed size).
    std::optional<int> left, top, height, width;
    bool visible = false;                  // shown, not hidden by an accept or Cancel
};

class FileDialogCore {
public:
    // The designed size of the window, twips.
    static constexpr int DesignedWidth = 12165;
    static constexpr int DesignedHeight = 7515;

    FileDialogCore(FileView& view, FileDialogState& state = fileDialogState());

    Controls& controls() { return c_; }
    const Controls& controls() const { return c_; }
    FileView& view() { return view_; }
    FileDialogState& state() { return st_; }

    // What only the window can do; each may stay unset (headless tests).
    std::function<void()> onHide;             // the window is hidden (accept or Cancel)
    std::function<void(Controls&)> readPlace; // fills left, top, height, width from the window
    std::function<void()> processEvents;      // lets waiting window events run
    std::function<void()> layout;             // Form_Resize
    std::function<void(const std::string&)> showHistory;  // refills the history pane
    std::function<void()> clearHistory;
    // Asks for a folder (title, start folder): the folder, or empty text
    // when none was picked. Unset: Lib_Browse::browseForFolder without an owner.
    std::function<std::string(const std::string& title, const std::string& start)> pickFolder;
    // Shows a pop-up menu at the mouse: the command picked, counted from 1
    // (an entry "-" is a separator), or 0 when none. Unset: none is picked.
    std::function<int(const std::vector<std::string>& entries)> popupMenu;

    // ---- Loading and the saved state ----
    void load();                         // Form_Load
    void saveDialogState(bool accepted); // SaveDialogState
    void unload();                       // the window is unloaded

    // ---- Public members of the request ----
    void setSet_Mode_As_Save_File(bool save);
    bool Set_Mode_As_Save_File() const { return st_.saveMode; }
    void FileTypes(const std::string& filter);
    void setFileName(const std::string& name);
    std::string FileName() const;
    void setFilePath(const std::string& folder);
    std::string filePath() const { return view_.Path(); }
    bool OK_Pressed() const { return st_.okPressed; }

    // ---- What the user does ----
    void typeChosen(int index);              // cboFileTypes click
    void nameChanged(const std::string& text);  // txtFileName change
    void acceptClicked();                    // Command1 (Enter)
    void cancelClicked();                    // CancelButton (Esc)
    void firstActivation();                  // focus to the name box, once per load
    void fileViewDoubleClick();
    void fileViewKey(int keyCode, int shift);
    void fileViewSelectionChange(const FileViewItem& item, bool selected);
    void fileViewFolderChanged();
    void backClicked();                      // Toolbar1 "Back"

    // ---- Folder groups and custom folders ----
    void buildFolderGroups();                // the groups as the load builds them
    void FillRecentFoldersGroup();
    void FillCustomGroup();
    static std::string ShortFolderCaption(const std::string& folder);
    void SetMenuEntryToolTip(int32_t group, int32_t entry);
    void menuEntryClicked(int32_t group, int32_t entry);    // VerticalMenu1 entry click
    void menuEntryContext(int32_t group, int32_t entry);    // VerticalMenu1 entry context
    void menuContext();                                     // VerticalMenu1 menu context
    void Toolbar1_ButtonMenuClick(const std::string& key);  // "Customize1" to "Customize17"
    // The file list's context menu: the caption put at its top (a separator follows it).
    std::string fileViewContextCaption() const;
    void fileViewContextCommand(const std::optional<FileViewItem>& entry, const std::string& caption);
    void fileViewEntryEvent(FileViewItem& entry);

    // ---- Windows shortcuts ----
    // The target of a shortcut: its path when it names something here,
    // else the path its relative path names from the shortcut's folder
    // (found without regard to case), else the target as stored; empty when
    // the file cannot be read as a shortcut.
    static std::string GetShortcutTarget(const std::string& shortcut);
    void FollowShortcutEntry(FileViewItem& entry);

    // ---- Toolbar ----
    void Toolbar1_ButtonClick(const std::string& key);
    // The widths of the detail columns read from the store (defaults -1, -1, 100, -1).
    void applyStoredColumnWidths();

    // ---- Preview and thumbnails ----
    void InitDraw();
    std::string FindLocalThumnailDirectory(const FileViewItem& item);
    // Paints the picture at `path` fitted and centred into the box; nothing
    // for no box, an empty or missing path; a picture that cannot be loaded
    // is reported under "Drawing Raster Image".
    static void DrawThumbnail(QImage* box, const std::string& path);
    // The preview box Picture1 (the window gives it its size).
    QImage& Picture1() { return picture1_; }
    // The thumbnail the last selection found (empty: none).
    const std::string& thumbnail() const { return thumbnail_; }

    // ---- Shared small steps ----
    void ShowFolderInStatusBar();
    void refreshBack();

    // ---- Typed names, filters and listing ----
    std::optional<FileViewItem> FindandReturnFileName();
    bool DoesWindowsHideFileExtensions();
    std::optional<FileViewItem> FindViewItem(const std::string& text) const;
    std::string GetTypeExtension() const;   // may throw (a description without a ")" after its "(")
    std::string GetTypePattern() const;     // may throw likewise
    static std::string AddTypeExtension(const std::string& name, const std::string& extension);
    static std::string GetFolderPart(const std::string& path);
    void ShowFolderHistory(std::string h);
    bool IsShownFolderRecent() const;
    bool IsCustomFolder(const std::string& folder) const;
    void AddCustomFolder(const std::string& folder);

    // The answer for a shown folder and a name box text (FileName get).
    static std::string answerFor(const std::string& shownFolder, const std::string& name);
    // The pattern and the extension of a type description (empty
    // description: the selected one's); both throw as above.
    static std::string patternOf(const std::string& description);
    static std::string extensionOf(const std::string& description);

    // The history selection asked for last (for tests and the pane).
    const std::string& lastHistorySelection() const { return lastHistory_; }

private:
    void acceptOpenName();
    void acceptSaveName();
    void showFolder(const std::string& folder);   // shown folder + status bar
    void goToFolder(const std::string& folder);   // Back remembers the shown one
    void acceptWith(bool saveState);              // okPressed, hidden
    bool acceptSaveAs(const std::string& shownFolder, const std::string& name);
    std::string selectedDescription() const;
    void historyForRequested(const std::string& folder);

    void historyByPath(const std::string& path);
    void historyByType();
    void setCustomSlot(int slot);             // asks for a folder for the slot
    void askRemoveSlot(int slot);
    std::string pickAFolder(const std::string& title, const std::string& start);
    bool showExisting(const std::string& folder);

    FileView& view_;
    FileDialogState& st_;
    Controls c_;
    std::string lastHistory_;
    QImage picture1_{150, 150, QImage::Format_RGB32};
    std::string thumbnail_;
};

// The history of a job's file from the file dialog: a note typed before an
// accepted save is recorded through the registered writer (file text, user,
// event group 14 "Note", note text, event type 0). The activity history
// registers it; until then nothing is recorded.
using HistoryNoteWriter =
    std::function<void(const std::string& file, const std::string& user, int group, const std::string& note, int type)>;
HistoryNoteWriter setHistoryNoteWriter(HistoryNoteWriter writer);
// The event group of notes.
inline constexpr int HistoryGroupNote = 14;

}  // namespace kvr::file_dialogs
