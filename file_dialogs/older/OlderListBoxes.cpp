/*
 * Implements the drive, folder and file lists of the older file forms with Qt widgets and
 * std::filesystem. Every folder a list is given goes through normalFolder first, relative to the
 * list's own folder, so paths compare as plain strings and change signals fire only on a real
 * change. DirListBox and FileListBox rebuild their whole contents on each setPath, and FileListBox
 * also on each setPattern or Refresh. Filesystem errors go into error codes, so an unreadable
 * folder simply lists fewer entries. Entries whose names begin with a dot are never listed.
 */
#include "OlderListBoxes.h"

#include <QDir>
#include <QStorageInfo>
#include <algorithm>
#include <filesystem>

#include "RtError.h"

namespace fs = std::filesystem;

namespace OlderForms {

namespace {

// True when any one of the wildcard patterns matches the name; an empty pattern list gives false,
// so callers handle that case themselves.
bool matchesAny(const QString& name, const QStringList& patterns) {
    for (const QString& p : patterns)
        if (QDir::match(p, name)) return true;
    return false;
}

}  // namespace

// Example: "sub\\..\\data/" relative to "/home/u" becomes "/home/u/sub/../data/", lexically_normal
// folds it to "/home/u/data/", and the trailing slash is dropped, giving "/home/u/data". An empty
// relativeTo means the process's current folder.
std::string normalFolder(const std::string& folder, const std::string& relativeTo) {
    std::string f = folder;
    std::replace(f.begin(), f.end(), '\\', '/');
    fs::path p(f);
    if (p.is_relative()) p = fs::path(relativeTo.empty() ? fs::current_path().string() : relativeTo) / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady()) roots << v.rootPath();
    // "/" is always listed, so setDrive always finds at least one root that holds a path.
    if (!roots.contains(QStringLiteral("/"))) roots << QStringLiteral("/");
    roots.removeDuplicates();
    roots.sort();
    addItems(roots);
    // Qt emits currentIndexChanged only when the index really changes, so driveChanged follows the
    // same rule.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit driveChanged(); });
}

std::string DriveListBox::Drive() const { return currentText().toStdString(); }

// Picks the longest listed root that holds the path. With roots "/" and "/mnt/data", "/mnt/data/x"
// chooses "/mnt/data", while "/mnt/database" matches only "/" because the prefix test needs root
// plus "/". When roots tie in length, the later one wins.
void DriveListBox::setDrive(const std::string& path) {
    const std::string p = normalFolder(path);
    int best = -1;
    size_t bestLength = 0;
    for (int i = 0; i < count(); ++i) {
        const std::string root = itemText(i).toStdString();
        const bool holds = root == "/" || p == root || p.rfind(root + "/", 0) == 0;
        if (holds && root.size() >= bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0) setCurrentIndex(best);
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    // Each item keeps its full folder in UserRole, so a double click navigates without rebuilding
    // the path from the indented text.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        setPath(item->data(Qt::UserRole).toString().toStdString());
    });
    setPath(fs::current_path().string());
}

void DirListBox::setPath(const std::string& folder) {
    // A relative folder is taken from the list's current folder. An invalid folder raises before
    // any state changes, so the list keeps its old contents.
    const std::string p = normalFolder(folder, path_);
    std::error_code ec;
    if (!fs::is_directory(p, ec)) kvr::rt::raise(kvr::rt::PathNotFound);
    const bool changed = p != path_;
    path_ = p;
    clear();
    // The chain of folders from the root down, then the subfolders.
    std::vector<std::string> chain;
    // Walks up with parent_path until it stops changing (the root) and inserts at the front, so
    // the root comes first. For "/home/u" the chain is "/", "/home", "/home/u".
    for (fs::path a = p;; a = a.parent_path()) {
        chain.insert(chain.begin(), a.string());
        if (a == a.parent_path()) break;
    }
    int depth = 0;
    for (const std::string& c : chain) {
        const std::string name = c == "/" ? "/" : fs::path(c).filename().string();
        // Two spaces of indent per level: "/", "  home", "    u".
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(name), this);
        item->setData(Qt::UserRole, QString::fromStdString(c));
        ++depth;
    }
    std::vector<std::string> subs;
    // Subfolders sit one level deeper than the current folder; an iteration error ends the loop
    // silently and leaves only the chain.
    for (const auto& e : fs::directory_iterator(p, fs::directory_options::skip_permission_denied, ec))
        if (e.is_directory(ec) && e.path().filename().string().rfind('.', 0) != 0) subs.push_back(e.path().string());
    // The full paths share one parent, so comparing them without regard to case orders the
    // subfolders by name.
    std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) {
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    });
    for (const std::string& s : subs) {
        auto* item =
            new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(fs::path(s).filename().string()), this);
        item->setData(Qt::UserRole, QString::fromStdString(s));
    }
    // Highlights the current folder's own entry, the last one in the chain.
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    // The list is rebuilt even when the folder is the same; only the signal depends on a change.
    if (changed) emit pathChanged();
}

std::string DirListBox::highlightedPath() const {
    const QListWidgetItem* item = currentItem();
    return item ? item->data(Qt::UserRole).toString().toStdString() : path_;
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    // Refresh sorts the names itself, so the widget must not re-sort them.
    setSortingEnabled(false);
    // The folder starts at the current folder, but nothing is listed until setPath, setPattern or
    // Refresh runs.
    path_ = normalFolder(fs::current_path().string());
}

void FileListBox::setPath(const std::string& folder) {
    const std::string p = normalFolder(folder, path_);
    std::error_code ec;
    if (!fs::is_directory(p, ec)) kvr::rt::raise(kvr::rt::PathNotFound);
    const bool changed = p != path_;
    path_ = p;
    Refresh();
    if (changed) emit pathChanged();
}

void FileListBox::setPattern(const std::string& pattern) {
    const bool changed = pattern != pattern_;
    pattern_ = pattern;
    Refresh();
    if (changed) emit patternChanged();
}

std::string FileListBox::FileName() const {
    const QListWidgetItem* item = currentItem();
    // A current item that has been deselected counts as no choice.
    return item && item->isSelected() ? item->text().toStdString() : std::string();
}

void FileListBox::setFileName(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), '\\', '/');
    std::error_code ec;
    // A wildcard-free name that resolves to an existing folder moves the list there and leaves the
    // pattern unchanged.
    if (!t.empty() && t.find_first_of("*?") == std::string::npos && fs::is_directory(normalFolder(t, path_), ec)) {
        setPath(t);
        return;
    }
    const size_t slash = t.rfind('/');
    if (slash != std::string::npos) {
        setPath(slash == 0 ? "/" : t.substr(0, slash));
        t = t.substr(slash + 1);
    }
    if (!t.empty()) setPattern(t);
}

void FileListBox::Refresh() {
    clear();
    // "*.txt;*.csv" gives two patterns; empty parts between separators are dropped, and an empty
    // pattern lists every file.
    const QStringList patterns = QString::fromStdString(pattern_).split(';', Qt::SkipEmptyParts);
    QStringList names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, fs::directory_options::skip_permission_denied, ec)) {
        // Only regular files are listed; folders belong to DirListBox.
        if (!e.is_regular_file(ec)) continue;
        const QString name = QString::fromStdString(e.path().filename().string());
        if (name.startsWith('.')) continue;
        if (patterns.isEmpty() || matchesAny(name, patterns)) names << name;
    }
    names.sort(Qt::CaseInsensitive);
    addItems(names);
}

}  // namespace OlderForms
