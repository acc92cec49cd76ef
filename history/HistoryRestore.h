#pragma once
// Restoring a history backup: the history files of the current format in
// the job folder (not History.bin or Tracking.bin), offered by their names
// in lower case with the current archive preselected, and the chosen one's
// events merged back into History.bin without repeating an event the
// loaded history holds.
#include <string>
#include <vector>

namespace Lib_History {

struct RestoreChoices {
    std::vector<std::string> names;  // lower case, in name order
    std::vector<std::string> paths;  // the files themselves
    int selected = -1;               // the current archive, else 0; -1 for an empty list
};
// The candidates in the job folder (no subfolders).
RestoreChoices restoreCandidates();

// Merges the backup into the job's History.bin (created when missing) and
// reloads the store. False, after telling the user, when the merge failed;
// History.bin is then as it was.
bool restoreHistoryFile(const std::string& backup);

}  // namespace Lib_History
