/*
 * Gives the one dialog state for the whole program, made on first use, and registers a reset that
 * restores a new dialog's values.
 */
#include "FileDialogState.h"

#include "GlobalState.h"

namespace kvr::file_dialogs {

FileDialogState& fileDialogState() {
    static FileDialogState state;
    return state;
}

namespace {
[[maybe_unused]] const bool registered = rt::registerStateReset([] { fileDialogState() = FileDialogState{}; });
}  // namespace

}  // namespace kvr::file_dialogs
