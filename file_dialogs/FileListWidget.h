#pragma once
// The file dialog's file list on the screen: the items of the shown folder
// (FolderItems) in a details view (QTreeView: name, size, type, modified)
// or an icon or list view (QListView), behind the FileView roles. The items
// are listed at once when the folder or the pattern changes, so the dialog
// finds a typed name right after a move. Double-clicking a folder enters it.
#include <QWidget>
#include <vector>

#include "FileView.h"

class QTreeView;
class QListView;
class QStackedWidget;
class QItemSelection;
class QAbstractItemView;
class QPoint;

namespace kvr::file_dialogs {

class FileListModel;

class FileListWidget : public QWidget, public FileView {
    Q_OBJECT
public:
    explicit FileListWidget(QWidget* parent = nullptr);
    ~FileListWidget() override;

    std::string Path() const override { return folder_; }
    void setPath(const std::string& folder) override;
    std::string DisplayName() const override;
    std::string Pattern() const override { return pattern_; }
    void setPattern(const std::string& pattern) override;
    int ItemCount() const override;
    std::optional<FileViewItem> Item(int index) const override;
    std::optional<FileViewItem> SelectedItem() const override;
    int ViewMode() const override { return mode_; }
    void setViewMode(int mode) override;
    int ColumnWidth(int column) const override;
    void setColumnWidth(int width, int column) override;
    void BeginUpdate() override;
    void EndUpdate(bool redraw) override;

    QTreeView* detailsView() const { return tree_; }
    QListView* iconView() const { return list_; }
    // Selects the item of this name (letter case ignored) as a click would.
    bool selectByName(const std::string& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Columns sized to their texts are measured again once rows can be seen.
    void showEvent(QShowEvent* event) override;

private:
    void relist();
    void fitColumns();
    void activated(const QModelIndex& index);
    void selectionChanged(const QItemSelection& selected);
    void contextMenu(QAbstractItemView* view, const QPoint& at);

    FileListModel* model_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QTreeView* tree_ = nullptr;
    QListView* list_ = nullptr;
    std::string folder_;
    std::string pattern_ = "*.*";
    int mode_ = Details;
    bool autoWidth_[4] = {false, false, false, false};  // columns given -1
    int updates_ = 0;
};

}  // namespace kvr::file_dialogs
