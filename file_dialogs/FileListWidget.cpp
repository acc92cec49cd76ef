/*
 * Shows a folder's items in the file dialog as a widget behind the FileView roles. A table model
 * holds the items, and a details tree and an icon or list view share that model and one selection
 * model inside a stacked widget, so changing the view mode keeps the selection. setPath and
 * setPattern store the new value and relist through the folder-listing functions, which resets the
 * model and refits the columns sized to their texts. Clicks, double clicks, Enter and Escape,
 * context menus and selection changes become the FileView callbacks, each called only when set.
 * Public item numbers count from 1 while model rows count from 0.
 */
#include "FileListWidget.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QLocale>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

#include "FolderItems.h"
#include "PathLayer.h"

namespace kvr::file_dialogs {

// The items of the shown folder as rows of four columns.
class FileListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Row i of the model is item i + 1 of the public interface.
    std::vector<FileViewItem> items;

    // Replacing all rows between begin and end reset makes both views drop their old indexes and
    // selection; an empty vector shows an empty list.
    void reset(std::vector<FileViewItem> fresh) {
        beginResetModel();
        items = std::move(fresh);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // A valid parent gets no rows, so the table stays flat and the tree view never shows
        // nested rows.
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* names[4] = {"Name", "Size", "Type", "Date Modified"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString(names[section]);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(items.size())) return {};
        const FileViewItem& item = items[size_t(index.row())];
        if (role == Qt::DecorationRole && index.column() == 0) {
            // The icons are made once, on the first request, from the application style current at
            // that time.
            static const QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
            static const QIcon file = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
            return item.isFolder ? folder : file;
        }
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
        case 0: return QString::fromStdString(item.name);
        case 1:
            if (item.isFolder) return QString();
            // Sizes are whole kilobytes rounded up: 0 bytes gives "0 KB", 1 and 1024 bytes give "1
            // KB", 1025 bytes gives "2 KB".
            return QLocale::c().toString(static_cast<qlonglong>((item.size + 1023) / 1024)) + " KB";
        case 2: return QString::fromStdString(item.description);
        case 3:
            // A time of 0 shows blank rather than the 1970 date.
            return item.modified ? QDateTime::fromSecsSinceEpoch(item.modified).toString("dd/MM/yyyy HH:mm")
                                 : QString();
        default: return {};
        }
    }
};

FileListWidget::FileListWidget(QWidget* parent) : QWidget(parent) {
    model_ = new FileListModel(this);
    stack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    tree_ = new QTreeView(stack_);
    tree_->setObjectName("FileDetails");
    tree_->setModel(model_);
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setItemsExpandable(false);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->header()->setStretchLastSection(false);
    list_ = new QListView(stack_);
    list_->setObjectName("FileIcons");
    list_->setModel(model_);
    // Sharing the tree's selection model means a row selected in either view is the same
    // selection, so SelectedItem and the selection handler read only the tree's model.
    list_->setSelectionModel(tree_->selectionModel());
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setResizeMode(QListView::Adjust);
    stack_->addWidget(tree_);
    stack_->addWidget(list_);
    // Both views get the same filter and connections, so keys, clicks, double clicks and menus act
    // alike whichever view is shown.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(tree_), static_cast<QAbstractItemView*>(list_)}) {
        v->installEventFilter(this);
        connect(v, &QAbstractItemView::doubleClicked, this, &FileListWidget::activated);
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            // The clicked row becomes an item number from 1 before the lookup; a row outside the
            // items gives no call.
            if (auto item = Item(index.row() + 1); item && onEntryEvent) onEntryEvent(*item);
        });
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this, [this, v](const QPoint& at) { contextMenu(v, at); });
    }
    // Only the tree's selection model is watched; because the list shares it, a selection made in
    // either view arrives here.
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) { selectionChanged(selected); });
    setViewMode(Details);
}

FileListWidget::~FileListWidget() = default;

// "My Computer" lists the mounted volumes; another virtual folder lists the folder folderOfVirtual
// gives, and nothing when that is empty; a real path is listed as it stands.
void FileListWidget::relist() {
    std::vector<FileViewItem> items;
    if (folder_ == MyComputerFolder) items = listVolumes();
    else if (isVirtualFolder(folder_)) items = listFolder(folderOfVirtual(folder_), pattern_);
    else items = listFolder(folder_, pattern_);
    model_->reset(std::move(items));
    fitColumns();
}

// Only columns set to -1 are measured; a measured width under 60 pixels falls back to 200 for the
// name column and 100 for the others.
void FileListWidget::fitColumns() {
    for (int column = 0; column < 4; ++column) {
        if (!autoWidth_[column]) continue;
        tree_->resizeColumnToContents(column);
        if (tree_->columnWidth(column) < 60) tree_->setColumnWidth(column, column == 0 ? 200 : 100);
    }
}

void FileListWidget::setPath(const std::string& folder) {
    std::string f = path::toSlashes(folder);
    if (!f.empty() && !isVirtualFolder(f) && f.front() != '/') {
        // A relative name is taken from the working folder, as the path tests take it.
        std::error_code ec;
        // A relative name becomes absolute against the working folder, so "docs" in "/home/x"
        // gives "/home/x/docs".
        f = std::filesystem::absolute(f, ec).string();
    }
    // The stored folder loses its trailing "/" (the root stays "/"), so Path gives "/home/x" after
    // setPath("/home/x/").
    folder_ = normalFolder(f);
    relist();
}

// "/home/user" gives "user"; a text with no "/" is returned whole.
std::string FileListWidget::DisplayName() const {
    if (folder_ == MyComputerFolder) return "My Computer";
    if (folder_ == DesktopFolder) return "Desktop";
    if (folder_ == "/") return "/";
    const size_t slash = folder_.rfind('/');
    return slash == std::string::npos ? folder_ : folder_.substr(slash + 1);
}

void FileListWidget::setPattern(const std::string& pattern) {
    pattern_ = pattern;
    relist();
}

int FileListWidget::ItemCount() const { return static_cast<int>(model_->items.size()); }

std::optional<FileViewItem> FileListWidget::Item(int index) const {
    // Item 0, a negative number or one past ItemCount gives no item.
    if (index < 1 || index > ItemCount()) return std::nullopt;
    return model_->items[size_t(index - 1)];
}

std::optional<FileViewItem> FileListWidget::SelectedItem() const {
    // Selection is single, so the first selected row is the only one.
    const QModelIndexList rows = tree_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return Item(rows.front().row() + 1);
}

// A linear scan where the first name equal apart from letter case wins; the current index is set
// too, because Enter acts on the current index. No match leaves the selection as it was and
// returns false.
bool FileListWidget::selectByName(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (int row = 0; row < ItemCount(); ++row)
        if (QString::fromStdString(model_->items[size_t(row)].name).compare(wanted, Qt::CaseInsensitive) == 0) {
            // Selecting through the shared selection model raises selectionChanged, so
            // onSelectionChange runs as it would for a click.
            tree_->selectionModel()->select(model_->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            tree_->setCurrentIndex(model_->index(row, 0));
            return true;
        }
    return false;
}

// Details shows the tree; every other mode uses the list view. LargeIcons and Thumbnails use icon
// mode with 48-pixel icons, SmallIcons and List use list mode with 16-pixel icons; List flows top
// to bottom, the others left to right, and all wrap.
void FileListWidget::setViewMode(int mode) {
    mode_ = mode;
    if (mode == Details) {
        stack_->setCurrentWidget(tree_);
        return;
    }
    stack_->setCurrentWidget(list_);
    const bool icons = mode == LargeIcons || mode == Thumbnails;
    list_->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
    list_->setFlow(mode == List ? QListView::TopToBottom : QListView::LeftToRight);
    list_->setWrapping(true);
    list_->setIconSize(icons ? QSize(48, 48) : QSize(16, 16));
}

int FileListWidget::ColumnWidth(int column) const {
    // A column outside 0 to 3 reads as width 0.
    if (column < 0 || column > 3) return 0;
    return tree_->columnWidth(column);
}

// A column outside 0 to 3 is ignored. A non-negative width is set at once and clears the column's
// automatic flag, so later relists keep that width.
void FileListWidget::setColumnWidth(int width, int column) {
    if (column < 0 || column > 3) return;
    // -1: as wide as the column's texts need, measured again for each folder.
    autoWidth_[column] = width < 0;
    if (width < 0) fitColumns();
    else tree_->setColumnWidth(column, width);
}

void FileListWidget::BeginUpdate() {
    // The count nests: painting stops on the first BeginUpdate and resumes only at the EndUpdate
    // that brings the count back to 0; an EndUpdate with the count already at 0 does nothing.
    if (updates_++ == 0) setUpdatesEnabled(false);
}

void FileListWidget::EndUpdate(bool) {
    if (updates_ > 0 && --updates_ == 0) setUpdatesEnabled(true);
}

void FileListWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitColumns();
}

// Double-clicking a folder enters it and then calls onFolderChanged; a file calls onDoubleClick,
// which gets no item, so the dialog reads SelectedItem itself.
void FileListWidget::activated(const QModelIndex& index) {
    const auto item = Item(index.row() + 1);
    if (!item) return;
    if (item->isFolder) {
        setPath(item->fullPath);
        if (onFolderChanged) onFolderChanged();
    } else if (onDoubleClick) {
        onDoubleClick();
    }
}

// Without onContextMenu no menu opens. A click on blank space gives an invalid index and so no
// entry.
void FileListWidget::contextMenu(QAbstractItemView* view, const QPoint& at) {
    if (!onContextMenu) return;
    const QModelIndex index = view->indexAt(at);
    const std::optional<FileViewItem> entry = index.isValid() ? Item(index.row() + 1) : std::nullopt;
    QMenu menu(this);
    for (const std::string& caption : onContextMenu()) {
        if (caption.empty()) menu.addSeparator();
        else menu.addAction(QString::fromStdString(caption));
    }
    // A menu with no entries is not shown at all.
    if (menu.isEmpty()) return;
    QAction* chosen = menu.exec(view->viewport()->mapToGlobal(at));
    // The dialog tells the command by its caption text, so captions that share a text cannot be
    // told apart.
    if (chosen && onContextCommand) onContextCommand(entry, chosen->text().toStdString());
}

void FileListWidget::selectionChanged(const QItemSelection& selected) {
    // Only selections are reported, always with true; a selection that is only cleared calls
    // nothing.
    if (selected.isEmpty() || !onSelectionChange) return;
    if (const auto item = Item(selected.indexes().front().row() + 1)) onSelectionChange(*item, true);
}

// With onKey set, Enter and Escape are taken here and never reach the view; without it they go to
// the view's own handling.
bool FileListWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if ((enter || key->key() == Qt::Key_Escape) && onKey) {
            // Enter on a selected folder enters it as a double click would, rather than going to
            // the dialog.
            if (enter && SelectedItem() && SelectedItem()->isFolder) {
                activated(tree_->currentIndex());
                return true;
            }
            // Other Enter presses go to the dialog as 13 and Escape as 27, always with shift 0.
            onKey(enter ? 13 : 27, 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kvr::file_dialogs
