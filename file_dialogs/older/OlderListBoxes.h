#pragma once
// The drive, folder and file lists of the older file forms.
// - DriveListBox: the mounted volumes (their root folders), as the system's
//   file dialog lists them under the computer.
// - DirListBox: the folders from the root down to the current one, then the
//   current folder's subfolders. A click only highlights an entry; a double
//   click, or setPath, makes it the current folder (pathChanged).
// - FileListBox: the files of a folder that match a pattern (several
//   patterns separated by ";", letter case ignored), sorted by name.
// Folders are held with "/" and without a trailing "/" (the root is "/").
#include <QComboBox>
#include <QListWidget>
#include <string>

namespace OlderForms {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);
    // The root folder of the chosen volume.
    std::string Drive() const;
    // Chooses the volume that holds the path (the deepest mount point above
    // it); emits driveChanged when the choice changes.
    void setDrive(const std::string& path);
signals:
    void driveChanged();
};

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);
    const std::string& Path() const { return path_; }
    // Makes the folder current; raises error 76 when it is not a folder.
    void setPath(const std::string& folder);
    // The folder of the highlighted entry (the current folder when none is).
    std::string highlightedPath() const;
signals:
    void pathChanged();

private:
    std::string path_;
};

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);
    const std::string& Path() const { return path_; }
    void setPath(const std::string& folder);
    const std::string& Pattern() const { return pattern_; }
    void setPattern(const std::string& pattern);
    // The selected file's name; empty when none is selected.
    std::string FileName() const;
    // A name given to the list: a folder part moves the list to that folder
    // (relative to its own), the rest becomes its pattern; an existing folder
    // alone moves the list there.
    void setFileName(const std::string& text);
    // Lists the folder again.
    void Refresh();
signals:
    void pathChanged();
    void patternChanged();

private:
    std::string path_;
    std::string pattern_ = "*.*";
};

// A folder name as the lists hold it: absolute, "/" separators, no trailing "/".
std::string normalFolder(const std::string& folder, const std::string& relativeTo = {});

}  // namespace OlderForms
