#pragma once
// The program's own file dialog: the folder groups on the left, the toolbar
// and the file list on the right with the preview beside it, the job's
// activity history below them, and the name and type row with Open (Save)
// and Cancel at the bottom. The logic is FileDialogCore's; this window shows
// its controls and hands it what the user does. One window per request; the
// state kept between requests lives on in fileDialogState().
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "FileDialogCore.h"
#include "FileDialogLayout.h"
#include "FileOpenDialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace kvr::ui {
class KVR_VerticalMenu;
class SpreadGrid;
}  // namespace kvr::ui

namespace kvr::file_dialogs {

class FileListWidget;

// The history pane as the activity history drives it: the grid, the history
// toolbar's buttons by key ("print", "settings", "refresh", "archive",
// "undoarchive", "options", "dispopt", "search", "notes"; disabled until the
// history enables them) and what the dialog does for the pane.
struct HistoryPane {
    QWidget* dialog = nullptr;
    kvr::ui::SpreadGrid* grid = nullptr;
    std::function<QAction*(const QString& key)> button;
    // The shown folder, "/" and the text of the name box.
    std::function<std::string()> namedFile;
    // Shows the history of a path (a file or folder; the job's when empty).
    std::function<void(const std::string& path)> showFolderHistory;
    // Shows again the history the pane shows (after the history changed).
    std::function<void()> showAgain;
    std::function<bool()> saveMode;
    // Puts a name into the name box and runs Open.
    std::function<void(const std::string& name)> openNamed;
    // Set by the history: runs when the dialog unloads.
    std::function<void()> unload;
};

class frm_KVR_FileOpen : public QDialog, public kvr::FileOpenDialog {
    Q_OBJECT
public:
    explicit frm_KVR_FileOpen(QWidget* parent = nullptr);
    ~frm_KVR_FileOpen() override;

    // FileOpenDialog: what the requesters set and read.
    void setSet_Mode_As_Save_File(bool save) override;
    bool Set_Mode_As_Save_File() const override { return core_->Set_Mode_As_Save_File(); }
    void setFileTypes(const std::string& filter) override;
    void setFileName(const std::string& name) override;
    std::string FileName() const override { return core_->FileName(); }
    void setFilePath(const std::string& folder) override;
    std::string filePath() const override { return core_->filePath(); }
    void setCaption(const std::string& caption) override;
    std::string Caption() const override { return core_->controls().caption; }
    void setBackgroundCheckVisible(bool visible) override;
    void setTxtFileName(const std::string& text) override;
    void showModal() override;
    bool OK_Pressed() const override { return core_->OK_Pressed(); }

    FileDialogCore& core() { return *core_; }
    // Lays the controls out for the window's present size (Form_Resize).
    void Form_Resize();

    // Controls.
    kvr::ui::KVR_VerticalMenu* VerticalMenu1 = nullptr;
    QWidget* HistoryFramePic = nullptr;
    QToolBar* Toolbar1 = nullptr;
    FileListWidget* FileView1 = nullptr;
    QCheckBox* backgroundCheck = nullptr;
    QLabel* Picture1 = nullptr;
    QGroupBox* HistoryFrame = nullptr;
    QToolBar* HistoryToolbar = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Description = nullptr;
    QWidget* ListHistoryPic = nullptr;
    kvr::ui::SpreadGrid* ListHistory = nullptr;
    QWidget* FileTypePic = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtFileName = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboFileTypes = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CancelButton = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // Toolbar1's buttons by key ("Back", "View Details", "showimage", ...).
    QAction* toolButton(const QString& key) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    void sync();
    template <class F>
    void run(F&& f) {
        f();
        sync();
    }
    void placeWindow();

    std::unique_ptr<FileDialogCore> core_;
    HistoryPane historyPane_;
    DialogLayout layout_;
    bool syncing_ = false;
    bool closing_ = false;
    int shownPreview_ = -1;
};

// Fills the history pane's grid with the events a selection text picks (a
// path relative to the job folder in lower case, an extension, or empty for
// all). The activity history registers it; until then the pane stays empty.
using HistoryPaneFiller = std::function<void(const std::string& selection, kvr::ui::SpreadGrid& grid)>;
HistoryPaneFiller setHistoryPaneFiller(HistoryPaneFiller filler);
// Sets up the pane of each new dialog (its grid, toolbar and events) before
// the dialog first shows a history. The activity history registers it.
using HistoryPaneInstaller = std::function<void(HistoryPane& pane)>;
HistoryPaneInstaller setHistoryPaneInstaller(HistoryPaneInstaller installer);

// Makes this dialog the program's file dialog, and FileExistsDialog its
// file-exists question, with `parent` as their owner window.
void registerFileDialogs(QWidget* parent);

}  // namespace kvr::file_dialogs
