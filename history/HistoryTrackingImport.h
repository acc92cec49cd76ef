#pragma once
// Import of the tracking file "tracking.inf": each entry of its [tracking]
// section (key: a file name; value: date and time, user, description,
// separated by commas) becomes a Note appended to the job's History.bin.
// The whole section is read, however long. A history file that cannot be
// read, or is not a history file, stops the import (nothing is written); an
// entry with too few fields, a first field that is no date or a NUL in its
// line is set aside, the good entries before and after it are imported, the
// ones set aside are named in one message, and the file's record index counts
// only the records written. The user is asked whether to delete the tracking
// file only after an import that wrote its events; when entries with values
// were not imported (set aside, or refused by the name lists), the question
// says so and Yes writes the file anew holding its [tracking] header line and
// just those entries, their lines as read (bytes and line ends), in file
// order: all the next import needs, and nothing it would take twice.
#include <string>
#include <vector>

namespace Lib_History {

struct TrackingEntry {
    std::string key;
    std::string value;
    std::string line;  // as the file holds it: Windows-1252, with its line end
};
struct TrackingSection {
    std::string header;  // the "[tracking]" line as the file holds it
    std::vector<TrackingEntry> entries;
};
// The entries of the first [tracking] section in file order, one a key line
// (nothing for a missing file or section); each line splits at its first "=".
TrackingSection readTrackingSection(const std::string& trackingFile);

// The full path a key stands for, by its extension (after the first ".",
// letter case ignored): "gpf" in the coordinate folder, "pdf" in the
// field-data folder, "tun", "sec" and "mpr" in the design-string folder, a
// name without extension as the design string's own ".nst" (else ".stg")
// file in its folder there; the key itself when that file does not exist,
// for any other extension, and for a key holding a folder part (no key
// leads out of the job's folders).
std::string resolveTrackingKey(const std::string& key);

// The outcome of an import.
enum class TrackingImport {
    NothingToImport,  // no tracking file, or no entries: nothing shown
    Imported,         // the entries with values appended (bad ones reported)
    Stopped,          // reported; History.bin unchanged
};

// Imports the tracking file into the job's History.bin, reloads the store
// and, after an import, asks whether to delete the tracking file.
TrackingImport ImportTrackingIntoHistoryFile(const std::string& trackingFile);

}  // namespace Lib_History
