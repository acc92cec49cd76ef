#pragma once
// Saved print layouts: each report kind keeps, in an INI section of one of
// the suite's settings files in the program folder, every column's header
// texts, width, visibility and position, and whether the printout was fitted
// to the page width ("Fit To Print" in the section named by the layout key
// followed by "_Settings").
//
// A column's entry is its Name = header texts joined by "|", the width
// written "0.000" with a full stop, "-1" or "0" for printed, and its
// IndexKey, the four joined by ",". Every header row keeps its slot (an
// empty first heading is written as an empty text before the "|"), and a
// "\", ",", "|" or "=" in a name or heading, and blanks at either end of a
// name, are written as "\" and two hex digits so that they read back; a "\"
// not followed by two hex digits reads as itself, as older files hold it.
#include <cstdint>
#include <string>

#include "Lib_Print.h"
#include "PrintColumn.h"

namespace Lib_Print {

// The section and file (ProgramFolder and the file name) of a report kind.
void getPrintLayoutKey(int32_t kind, std::string& layoutKey, std::string& iniFile);
// Applies a stored layout to the job; true when the section holds an entry.
// The fit flag is set from "Fit To Print" when that is stored.
bool Load_PrintLayout(kvr::printing::PrintJob& job, const std::string& layoutKey, const std::string& iniFile,
                      PrintColumnList* list, const std::string& colZeroTitle, bool& fitWidth);
// Stores the job's layout (kind 0 or more and a layout key, else nothing),
// replacing the section as a whole and keeping every other line of the file.
void Save_PrintLayout(int32_t kind, const kvr::printing::PrintJob& job, const std::string& layoutKey,
                      const std::string& iniFile, const std::string& colZeroTitle, bool fitToPrint);
// The first column (in the table's own order) whose trimmed name equals the
// name, letter case ignored: its IndexKey, and true.
bool ExistsPrintColumns(const kvr::printing::PrintJob& job, const std::string& name, std::string& indexKey);

// The layout value of a column, and its fields read back.
std::string layoutValue(const kvr::printing::PrintColumn& column);
std::string escapeLayoutText(const std::string& text, bool name);
std::string unescapeLayoutText(const std::string& text);

}  // namespace Lib_Print
