#pragma once
// Two read-only queries over the loaded history of the job: the events of
// the files whose name contains a text, and the details of a file's latest
// file event (Note, Load, Save, Merge, Import or Export).
#include <cstdint>
#include <string>
#include <vector>

#include "HistoryEvent.h"

namespace Lib_History {

// Copies the events whose file name contains the text (letter case ignored,
// "\\" and "/" alike) into slots 1..n of `results` (slot 0 blank), in
// history order; returns n.
// An empty text resets `results` to one blank slot; a text found in no file
// name leaves `results` as it was. Mode, flag and minutes take no part.
int32_t SearchToHistoryFile(const std::string& text, std::vector<HistoryEvent>& results, int32_t mode, int16_t flag,
                            int32_t minutes);

// The details of the latest file event of the file: one whose recorded name
// is the given name, or ends in a folder separator and the given name
// (letter case ignored); empty when there is none. The history file
// argument is not used (the loaded history is the job's).
std::string Get_History_Tracking(const std::string& fileName, int16_t flag, const std::string& historyFile);

}  // namespace Lib_History
