#pragma once
// Loading a job's history into the event store: from History.bin, or by
// converting the version 12 Tracking.bin, or not at all; and the hooks that
// join the history to the rest of the program.
#include "Progometer.h"

namespace Lib_History {

// Writes the held events, empties the store and loads the history of
// JobFolder (nothing when no job is open).
void LoadFolderHistory(kvr::ui::KVR_Progometer* progress = nullptr);

// Empties the store: no events, both name lists empty.
void ClearHistory();

// Writes every held event: those recorded without a file name under their
// job folder's name, and those whose append failed, each to its own job's
// history. What still cannot be written is reported once. Returns the number
// of events still held.
int writeHeldEvents();

// Registers the job's history loader with the job settings reader (it reads
// the history options first, so they hold before any event is recorded,
// listed or archived) and the file lookup with the file dialog services.
void registerSubsystem();

}  // namespace Lib_History
