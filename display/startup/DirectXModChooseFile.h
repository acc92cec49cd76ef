#pragma once
// Asking the user for a model file of a kind, in the folder used last, and
// keeping the four recent coordinate files.
#include <string>

namespace DirectXMod {

// The file filter of a kind (an extension without the point): "All GPF
// files (*.gpf)|*.gpf|All Files (*.*)|*.*", or "All Files|*.*" for no kind or "*.*".
std::string modelFileFilter(const std::string& kind);

// Shows the file dialog with the kind's filter in LastPath, captioned "Open
// File". A chosen file's folder becomes LastPath; a chosen coordinate file
// ("gpf") that is not yet among the recent files goes to their head. The
// full name chosen, or empty text when the user cancelled.
std::string chooseModelFile(const std::string& kind);
inline std::string askForModelFile(const std::string& kind) { return chooseModelFile(kind); }

// Puts a file at the head of the recent files unless it is already one of
// them (compared exactly); the fourth entry drops off.
void rememberRecentFile(const std::string& fileName);

}  // namespace DirectXMod
