#pragma once
// Reading a whole GENIO file into the road-design string tables: string
// points (with their 6- or 12-dimension geometry), named points and section
// points. Strings can be left out by label, points without a level dropped
// and points outside a window left out. The read shows progress, can be
// cancelled, asks before reading past an end-of-model marker and asks for
// the alignment name of sections that come without one.
#include <optional>
#include <string>
#include <vector>

#include "Progometer.h"
#include "genio2.h"

namespace ThreeDRend {

struct MossReadOptions {
    kvr::ui::KVR_Progometer* progress = nullptr;
    // Points whose level is -999 are not stored.
    bool skipNoLevel = false;
    // Labels of strings and sections not to read.
    std::vector<std::string> skipLabels;
    // Receives the label of every new string.
    std::vector<std::string>* stringList = nullptr;
    // Only points inside the window (bounds that are given) are stored.
    bool inWindowOnly = false;
    std::optional<double> xMax, yMax, xMin, yMin;
    // The bearing question; empty asks with the program's option dialog.
    genio2::BearingQuestion askBearing;
};

// Reads the file into the tables. `alignmentName` names section points that
// come without one; it returns the name the user typed when asked.
void readMossFile(const std::string& fileName, std::string& alignmentName, const MossReadOptions& options = {});

// True when the label matches an entry of the list: an entry with "*" at its
// second character or later matches labels that begin with the text before
// it; any other entry matches the label equal to it, both trimmed.
bool isLabelInList(const std::vector<std::string>& list, const std::string& label);

// The program's bearing question (the option dialog).
int askBearingFormatWithDialog(const std::string& title, const std::string& message,
                               const std::vector<std::string>& options, int preset);

}  // namespace ThreeDRend
