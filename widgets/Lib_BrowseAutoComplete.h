#pragma once
// Completion of paths in a text box as they are typed.
#include <cstdint>

class QLineEdit;

namespace Lib_Browse {

// Completion options (combined by "or").
enum AutoCompleteOption : int32_t {
    SHACF_FILESYSTEM = 0x1,               // files and folders
    SHACF_FILESYS_DIRS = 0x20,            // folders only
    SHACF_AUTOSUGGEST_FORCE_ON = 0x10000000,
};

// Completes the box's text from the file system: folders only when the
// options ask for folders alone. Returns 0, or -1 without a box.
int32_t enableAutoComplete(QLineEdit* box, int32_t options);

}  // namespace Lib_Browse
