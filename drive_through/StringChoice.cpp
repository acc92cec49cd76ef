/*
 * Puts a design string into the display. readStringFile reads a .NST file into a free slot of the
 * program-wide table. takeStringFromSlot copies the slot's string into the display, keeps its name
 * and chainages for the dialog, and clears the slot when nothing else uses it. openStringFile
 * joins the two after checking that a display exists, so no slot is taken without one.
 */
#include "StringChoice.h"

#include <filesystem>

#include "DisplayDesignString.h"
#include "Interaction.h"
#include "LIB_FILE.h"
#include "NstReader.h"
#include "RtText.h"
#include "STRINGs.h"
#include "StringTable.h"

namespace DriveThrough {

namespace fs = std::filesystem;

std::string stringDialogFolder(RunTarget& target) {
    const std::string model = target.firstModelFile();
    if (model.empty()) return {};
    std::string base, outer, inner, name, ext;
    LIB_FILE::splitPath(model, base, outer, inner, name, ext);
    return outer.empty() ? base : base + "/" + outer;
}

bool readStringFile(const std::string& path, int& slot) {
    const fs::path p(path);
    // Example: ".../Job/ROAD1/ROAD1.NST" gives N "ROAD1", folder "ROAD1" and F ".../Job". The read
    // asks for F and N, not for the path itself, and the folder name is compared without case.
    const std::string N = p.stem().string();
    const std::string folderName = p.parent_path().filename().string();
    const std::string F = p.parent_path().parent_path().string();
    const bool inLayout = kvr::rt::equalsNoCase(folderName, N);
    int error = 0;
    bool ok = false;
    slot = -1;
    if (inLayout) {
        NEWSTRNG::readDesignString(F, N, true, 1, slot, ok, error);
        // When the read fails only for want of a free slot and releaseString frees one, the read
        // is tried once more.
        if (!ok && error == NEWSTRNG::NoSlot && STRINGs::releaseString())
            NEWSTRNG::readDesignString(F, N, true, 1, slot, ok, error);
    }
    if (!ok) {
        std::string text = N + " is not a valid string.";
        if (!inLayout) text += "\nA string file is read from the folder of its own name in the job.";
        kvr::ui::msgBox(text, kvr::ui::vbExclamation, "Drive Through");
        return false;
    }
    return true;
}

bool openStringFile(const std::string& path, RunTarget& target, ChosenString& chosen) {
    if (!target.designString()) {
        kvr::ui::msgBox(fs::path(path).stem().string() + " is not a valid string.", kvr::ui::vbExclamation,
                        "Drive Through");
        return false;
    }
    int slot = -1;
    if (!readStringFile(path, slot)) return false;
    chosen = takeStringFromSlot(slot, target);
    return true;
}

ChosenString takeStringFromSlot(int slot, RunTarget& target) {
    auto& t = DesignStrings::table();
    ChosenString c;
    const int32_t n = t.horizontalElementCount[size_t(slot)];
    c.name = t.stringName[size_t(slot)];
    if (n >= 1) {
        c.startChainage = t.horizontal.chainStart(slot, 1);
        c.endChainage = t.horizontal.chainStart(slot, n);
    }
    if (DisplayDesignString* d = target.designString()) d->setupString(t.horizontal, c.name, n, slot);
    // The slot is cleared only at use count 0, so a string that another part of the program still
    // holds stays in the table.
    if (t.stringUseCount[size_t(slot)] == 0) STRINGs::clearString(slot);
    return c;
}

}  // namespace DriveThrough
