#pragma once
// Giving a display the design string it drives along: a string file (.NST)
// the user chose, or a string already in a slot of the program-wide table
// (an imported alignment). The display keeps its own copy; the slot is freed
// again unless another user holds it.
#include <string>

#include "RunTarget.h"

namespace DriveThrough {

// The string a display now holds, as the dialog shows it.
struct ChosenString {
    std::string name;
    double startChainage = 0, endChainage = 0;
};

// The folder the string file dialog starts in: the folder that holds the
// folder of the display's first model; empty without a model.
std::string stringDialogFolder(RunTarget& target);

// Reads the chosen .NST file into the display. A string file lives in a
// folder of its own name inside the job; a file elsewhere is not read (another
// file of that name would be read in its place) and, like a file that does
// not read, brings the message "<name> is not a valid string." titled
// "Drive Through". False on failure, the display keeping its string.
bool openStringFile(const std::string& path, RunTarget& target, ChosenString& chosen);

// Reads the chosen .NST file into a free slot of the string table, as
// openStringFile does, and leaves it there (the slot's number in `slot`).
// False with the same message when it does not read.
bool readStringFile(const std::string& path, int& slot);

// Copies the string of the slot into the display and frees the slot.
ChosenString takeStringFromSlot(int slot, RunTarget& target);

}  // namespace DriveThrough
