/*
 * Builds Qt's non-native file and folder dialogs from Lib_Browse requests. registerBrowseDialogs
 * installs them as the program's choosers through two lambdas. Each lambda copies the request,
 * fills a missing owner with the main widget, builds a dialog and calls choose. choose runs the
 * dialog modally and returns the cleaned path, or an empty string. When thumbnails are asked for,
 * every file chooser shares one ThumbnailIconProvider. It loads picture files through MFreeImage,
 * scales them to ThumbnailSize, and caches the icons by path and modification time.
 */
#include "BrowseDialogs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPixmap>
#include <QPointer>

#include "FileFilter.h"
#include "MFreeImage.h"
#include "RtError.h"

namespace {

// A blank title bar when the request has no title.
QString titleOf(const std::string& title) { return title.empty() ? QStringLiteral(" ") : QString::fromStdString(title); }

// Pictures larger than this are shown with their type's icon.
constexpr qint64 LargestThumbnailFile = 32 * 1024 * 1024;

}  // namespace

// The suffix is lower-cased before matching, so "PHOTO.JPG" counts; directories never do.
bool ThumbnailIconProvider::isPicture(const QFileInfo& info) {
    static const QStringList kinds{"bmp", "gif", "jpg", "jpeg", "png", "tga", "wmf"};
    return info.isFile() && kinds.contains(info.suffix().toLower());
}

QIcon ThumbnailIconProvider::icon(const QFileInfo& info) const {
    // Non-pictures and files over 32 MiB get the type's icon without being read.
    if (!isPicture(info) || info.size() > LargestThumbnailFile) return QAbstractFileIconProvider::icon(info);
    // The modification time in the key gives an edited file a new thumbnail. The stale entry stays
    // until the cache is cleared.
    const QString key = info.absoluteFilePath() + '|' + QString::number(info.lastModified().toMSecsSinceEpoch());
    if (auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    QIcon result = QAbstractFileIconProvider::icon(info);
    // The program's picture loader; a picture that does not load keeps the type's icon.
    QImage picture;
    // Only kvr::rt::Error is caught here; any other exception leaves icon().
    try {
        picture = MFreeImage::LoadImageFile(info.absoluteFilePath().toStdString());
    } catch (const kvr::rt::Error&) {
    }
    // KeepAspectRatio fits the longer side: a 400x200 picture becomes 96x48.
    if (!picture.isNull())
        result = QIcon(QPixmap::fromImage(
            picture.scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Instead of evicting single entries, the whole cache is dropped once it passes 1000 entries,
    // so it never holds more than 1001.
    if (cache_.size() > 1000) cache_.clear();
    // Failed loads are cached as the type's icon too, so a broken picture is not read again until
    // its modification time changes.
    cache_.insert(key, result);
    return result;
}

FileChooserDialog::FileChooserDialog(const Lib_Browse::FileChooserRequest& request)
    : QFileDialog(request.owner, titleOf(request.title), QString::fromStdString(request.folder)) {
    // The icon provider and the inner list view set up below only take effect in Qt's own
    // widget-based dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    const QString filter = kvr::ui::qtFileFilter(request.filter);
    // With an empty filter, Qt's default of showing all files stays.
    if (!filter.isEmpty()) setNameFilter(filter);
    if (!request.startFile.empty()) selectFile(QString::fromStdString(request.startFile));
    if (request.thumbnails) {
        // One provider for the program's life: a dialog's model still asks it
        // while the dialog goes.
        static ThumbnailIconProvider provider;
        // The static bool makes the connection happen only once, however many thumbnail dialogs
        // are opened.
        static const bool forgetsAtExit = [] {
            // Pictures go before the application that made them.
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { provider.forget(); });
            return true;
        }();
        (void)forgetsAtExit;
        setIconProvider(&provider);
        setViewMode(QFileDialog::List);
        // "listView" is the object name of the list inside Qt's widget dialog; without it the
        // dialog keeps the plain list. Each grid cell is 128x136 for 96-pixel icons.
        if (auto* list = findChild<QListView*>(QStringLiteral("listView"))) {
            list->setViewMode(QListView::IconMode);
            list->setIconSize(QSize(ThumbnailIconProvider::ThumbnailSize, ThumbnailIconProvider::ThumbnailSize));
            list->setGridSize(QSize(ThumbnailIconProvider::ThumbnailSize + 32, ThumbnailIconProvider::ThumbnailSize + 40));
            list->setWordWrap(true);
        }
        resize(760, 560);
    }
}

std::string FileChooserDialog::choose() {
    // Cancelling or accepting with nothing selected both give the empty string.
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return {};
    // cleanPath removes doubled separators and "." and ".." parts.
    return QDir::cleanPath(selectedFiles().first()).toStdString();
}

FolderChooserDialog::FolderChooserDialog(const Lib_Browse::FolderChooserRequest& request)
    : QFileDialog(request.owner, titleOf(request.title), QString::fromStdString(request.startFolder)) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
}

std::string FolderChooserDialog::choose() {
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return {};
    return QDir::cleanPath(selectedFiles().first()).toStdString();
}

void registerBrowseDialogs(QWidget* owner) {
    // The QPointer turns null if the main widget is destroyed, so later requests then keep a null
    // owner.
    QPointer<QWidget> main(owner);
    Lib_Browse::setFileChooser([main](const Lib_Browse::FileChooserRequest& request) {
        // The request arrives as const, so it is copied before its owner is filled in.
        Lib_Browse::FileChooserRequest r = request;
        if (!r.owner) r.owner = main;
        FileChooserDialog dialog(r);
        return dialog.choose();
    });
    Lib_Browse::setFolderChooser([main](const Lib_Browse::FolderChooserRequest& request) {
        Lib_Browse::FolderChooserRequest r = request;
        if (!r.owner) r.owner = main;
        FolderChooserDialog dialog(r);
        return dialog.choose();
    });
}
