/*
 * Wraps readDesignString so that failures reach the user. When no slot is free it releases one and
 * reads again, for as long as releaseString finds a slot nobody holds. The other failures end in a
 * message box that names the file or folder. Both public readers go through readWithRetry, the
 * alignment reader with its mode fixed at 2.
 */
#include "ReadWithRetry.h"

#include "Interaction.h"
#include "LIB_STRG.h"
#include "NstReader.h"
#include "RailSettings.h"
#include "STRINGs.h"

namespace NEWSTRNG {

namespace ui = kvr::ui;

namespace {

// The string file the reader works on: the .NST, else the .STG.
std::string fileTried(const std::string& P, const std::string& name) {
    const std::string nst = stringFile(P, name, ".nst");
    if (!nst.empty()) return nst;
    const std::string stg = stringFile(P, name, ".stg");
    // When neither file exists, the message still names the .STG path the reader would have used.
    return !stg.empty() ? stg : P + "/" + name + "/" + name + ".STG";
}

void readWithRetry(const std::string& folder, const std::string& name, bool alignmentOnly, int mode, int& slot,
                   bool& ok, ui::KVR_Progometer* progress) {
    int error = 0;
    for (;;) {
        readDesignString(folder, name, alignmentOnly, mode, slot, ok, error, progress);
        if (ok) return;
        // Only the no-slot error is retried. Each retry frees one more slot, so the loop ends once
        // the read succeeds or every slot is held.
        if (error != NoSlot) break;
        if (!STRINGs::releaseString()) {
            ui::msgBox("Not enough memory to read in string." + LIB_STRG::LineBreak +
                           "(You may be able to free memory by closing some other window which is using a string.)",
                       ui::vbOKOnly | ui::vbCritical, "Read String");
            // ok is still false here.
            return;
        }
    }
    const std::string P = resolveStringFolder(folder);
    switch (error) {
    case NoNameOrFileNotFound:
        ui::msgBox("Failure to open file: " + fileTried(P, name), ui::vbOKOnly | ui::vbExclamation, "Read String");
        break;
    case FolderNotFound: ui::msgBox("Failure to access directory: " + P + "/" + name, ui::vbOKOnly); break;
    case FileEnded: ui::msgBox("File " + fileTried(P, name) + " not in correct format.", ui::vbOKOnly); break;
    // Other errors are not reported to the user.
    default: break;
    }
}

}  // namespace

void readStringWithRetry(const std::string& folder, const std::string& name, int mode, int& slot, bool& ok,
                         ui::KVR_Progometer* progress) {
    readWithRetry(folder, name, false, mode, slot, ok, progress);
}

void readAlignmentWithRetry(const std::string& folder, const std::string& name, int, int& slot, bool& ok,
                            ui::KVR_Progometer* progress) {
    readWithRetry(folder, name, true, 2, slot, ok, progress);
}

}  // namespace NEWSTRNG
