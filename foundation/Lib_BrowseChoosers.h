#pragma once
// The file and folder choosers the program asks through: the request each
// one is given (title, start folder, filter) and the answer (a path, or
// empty text when the user cancelled). The window library registers the
// dialogs at start-up; tests register scripted ones. Without a registered
// chooser nothing can be asked and every request answers as cancelled.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace Lib_Browse {

// What a file chooser shows.
struct FileChooserRequest {
    QWidget* owner = nullptr;
    std::string title;       // empty: a blank title bar
    std::string folder;      // the start folder, ending in "/"
    std::string filter;      // description|patterns pairs, ending in "|"
    std::string startFile;   // the name offered at the start (usually empty)
    bool thumbnails = false; // pictures shown as thumbnails
};
struct FolderChooserRequest {
    QWidget* owner = nullptr;
    std::string title;
    std::string startFolder;  // the folder selected when the chooser opens
};

using FileChooser = std::function<std::string(const FileChooserRequest&)>;
using FolderChooser = std::function<std::string(const FolderChooserRequest&)>;

// Register the choosers; each returns the one it replaces. Program state
// resets forget them.
FileChooser setFileChooser(FileChooser chooser);
FolderChooser setFolderChooser(FolderChooser chooser);

// The request browseForFile makes: the folder (JobFolder when empty) with a
// "/" at its end, the filter with a "|" at its end, the title trimmed and in
// lower case, the start file trimmed and in lower case.
FileChooserRequest fileRequest(QWidget* owner, const std::string& startFile, const std::string& title,
                               const std::string& filter, const std::string& folder);

// Asks for an existing file: its full path, or empty text when cancelled.
// The default extension has no effect.
std::string browseForFile(QWidget* owner, const std::string& startFile, const std::string& title,
                          const std::string& filter, const std::string& defaultExtension, const std::string& folder);

// Asks for a folder, starting at `startFolder` (or the nearest folder above
// it that can be read): its path, or empty text when cancelled. A chosen
// folder that cannot be read is refused with a message and gives empty text.
std::string browseForFolder(QWidget* owner, const std::string& title, const std::string& startFolder);

// The given folder when it can be listed, else the nearest folder above it
// that can, else empty text.
std::string readableFolder(const std::string& folder);

// Shows a picture file chooser with its list as thumbnails (used through
// thumbs::openPictureFileDialog).
std::string choosePictureFile(const FileChooserRequest& request);

}  // namespace Lib_Browse
