#pragma once
// The file and folder choosers over Qt's own (non-native) file dialog, and
// the picture chooser whose list shows picture files (bmp, gif, jpg, png,
// tga, and wmf metafiles) as thumbnails, loaded through the program's
// picture loader. Their text boxes complete paths as they are typed.
// registerBrowseDialogs makes them the choosers of Lib_Browse.
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QHash>
#include <QIcon>

#include "Lib_BrowseChoosers.h"

// Icons of picture files made from the pictures themselves.
class ThumbnailIconProvider : public QAbstractFileIconProvider {
public:
    static constexpr int ThumbnailSize = 96;
    QIcon icon(const QFileInfo& info) const override;
    using QAbstractFileIconProvider::icon;
    // Whether a file's name marks it as a picture shown as a thumbnail.
    static bool isPicture(const QFileInfo& info);
    // Drops the thumbnails made so far.
    void forget() { cache_.clear(); }

private:
    mutable QHash<QString, QIcon> cache_;
};

// The file chooser of one request.
class FileChooserDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit FileChooserDialog(const Lib_Browse::FileChooserRequest& request);
    // The path chosen, or empty text when cancelled.
    std::string choose();
};

// The folder chooser of one request.
class FolderChooserDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit FolderChooserDialog(const Lib_Browse::FolderChooserRequest& request);
    std::string choose();
};

// Makes these dialogs the program's choosers; `owner` owns those asked for
// without an owner of their own.
void registerBrowseDialogs(QWidget* owner);
