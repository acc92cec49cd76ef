#pragma once
// Converting a DOS string to the new form: all its cross-section groups in
// place, or the aspects the user chose from a work slot holding the DOS
// string into the slot of the string read from its .NST. Both report their
// progress to, and can be cancelled between steps through, a progress
// control when one is given.
#include <array>
#include <string>

namespace kvr::ui {
class KVR_Progometer;
}

namespace STRTONST {

// The aspects of a DOS string, in the order of the list the user picks from.
inline constexpr int AspectCount = 8;
using ConversionAspect = std::array<bool, AspectCount>;
inline constexpr std::array<const char*, AspectCount> AspectLabels = {
    "Horizontal Alignment",        "Left Vertical Alignment", "Right Vertical Alignment", "Alignment Offset",
    "Road widths and cross-falls", "Left verge and batter",   "Centre verge",             "Right verge and batter"};

// Converts every cross-section group of the slot from its DOS-layout groups,
// with the .CON of the string (folder: as the reader's). False when a cancel
// was seen (the steps already run keep their results). A .CON that does not
// match its header raises its error to the caller.
bool convertDosString(const std::string& folder, int slot, kvr::ui::KVR_Progometer* progress);

// Copies or converts the chosen aspects from the work slot into the slot;
// ok false when cancelled or left after an error (shown titled
// "Convert Old String": Retry runs the step again, Ignore goes on without it).
// The .CON is read from the string folder of `folder` (the job folder by default).
void convertDosAspects(int workSlot, int slot, const ConversionAspect& aspects, bool& ok,
                       kvr::ui::KVR_Progometer* progress, const std::string& folder = {});

}  // namespace STRTONST
