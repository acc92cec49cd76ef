#pragma once
// What the file list shows of a folder: its subfolders (whatever the
// pattern) and the files whose names match one of the patterns, by the path
// layer's wildcard rules ("*.*" every name, "*." names without a full stop),
// letter case ignored (a shortcut also when its name without ".lnk" matches,
// so "site.gpf.lnk" shows under "*.GPF"); folders first, each group by name without regard to
// letter case. One status call per entry gives the kind, size and time.
// A folder that is missing or cannot be read lists nothing.
#include <string>
#include <vector>

#include "FileView.h"

namespace kvr::file_dialogs {

// The patterns of a pattern text: cut at ";" and trimmed; empty ones are
// dropped, and none at all give "*.*".
std::vector<std::string> splitPatterns(const std::string& pattern);

// A file's item shows its name without its extension when the platform's
// setting hides extensions (hidesKnownExtensions); its full path keeps it.
std::vector<FileViewItem> listFolder(const std::string& folder, const std::string& pattern);

// Whether file lists show names without their extensions: the setting
// "HideFileExt" of HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced" is a
// non-zero number or True (missing, or anything else: False).
bool hidesKnownExtensions();

// The mounted volumes, as folder items (the root first, then the others by
// mount point), for the virtual folder "My Computer".
std::vector<FileViewItem> listVolumes();

// The folder a virtual folder's items live in ("Desktop": the desktop
// folder); empty for one without ("My Computer").
std::string folderOfVirtual(const std::string& folder);

// A folder's text as the list gives it: "/" separators, no trailing "/"
// (the root stays "/"), the case on disk when it exists.
std::string normalFolder(const std::string& folder);

}  // namespace kvr::file_dialogs
