#pragma once
// Archiving history events: the events of the loaded history before (or
// after) a cutoff minute, whose type's Archive switch is on, move from the
// job's History.bin into an archive file; both files are written whole,
// newest first behind a blank lead record, each with a safety copy of the
// file it replaces. An archive file that already holds events keeps them:
// the new events are merged in (an event it holds already is not repeated),
// so no archive ever loses what an earlier one put there. The archive file
// is written first; History.bin is rewritten only once the archive holds
// the events, so a failure at any write leaves every event in one file or
// both.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HistoryEvent.h"
#include "Progometer.h"

namespace Lib_History {

// 0 "Events Before", 1 "Events After".
enum ArchiveTimeEvent : int16_t { ArchiveBefore = 0, ArchiveAfter = 1 };

// Whether the time stamp lies in a whole minute before (time event 0) or
// after (1) the cutoff's minute, the seconds of both dropped; any other time
// event, the cutoff's own minute and dates outside the valid range are not
// selected.
bool archiveSelectsTime(double stamp, double cutoff, int timeEvent);

// The outcome of an archive pass.
enum class ArchiveOutcome {
    NothingSelected,  // neither file written
    Cancelled,        // the user cancelled through the progress indicator
    Archived,         // both files written, the store reloaded
    Failed,           // reported; every event is still in History.bin or the archive
};

// The archive pass over the loaded history (HistoryEvents). The days,
// hours and minutes, the apply-to-all and remove-sequential switches are
// taken as the dialog hands them and change nothing in the selection.
ArchiveOutcome ArchiveHistory(const std::string& archivePath, bool applyToAll, int16_t removeSequential,
                              int16_t timeEvent, double days, double hours, double minutes, double cutoff,
                              kvr::ui::KVR_Progometer* progress = nullptr);

// The archive file's events after merging `added` (newest first) into what
// it holds: the two sets with no event twice, newest first (events of one
// time keep the order of `held`, then of `added`). `held` is the archive's
// records without its blank ones.
std::vector<HistoryEvent> mergedArchive(std::vector<HistoryEvent> held, const std::vector<HistoryEvent>& added);

// "Current Archive" of [History Options] in the job settings file, or
// JobFolder/History_Backup.bin when none is stored.
std::string currentArchiveName();
void setCurrentArchiveName(const std::string& name);

}  // namespace Lib_History
