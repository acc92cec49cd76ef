#pragma once
// The picture file chooser: a file chooser whose list shows the pictures as
// thumbnails, so that the user sees the textures while choosing one.
#include <cstdint>
#include <string>

class QWidget;

namespace thumbs {

// The error number of a cancelled chooser.
inline constexpr int32_t CancelError = 32755;

// Asks for a picture file: its full path, or empty text when the user
// cancelled; with `raiseOnCancel` a cancel raises error 32755 instead.
// The filter is description|patterns pairs.
std::string openPictureFileDialog(QWidget* owner, const std::string& title, const std::string& startFolder,
                                  const std::string& filter, bool raiseOnCancel);

}  // namespace thumbs
