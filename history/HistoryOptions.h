#pragma once
// The history display and recording options: for every event group and type,
// whether its events are shown in the history list, recorded in History.bin
// and moved out by archiving, and the colour of their Event cell. They live
// in the program settings file "kvr.ini", one section "History_<group>" per
// group with one line per row, "key=Show,Record,Archive,Colour", and in the
// table HistoryEventOptions while the program runs.
//
// Rows: each group 1..22 has a group row (row 0) and type rows 1..n, n being
// the group's type slots less one but at least 1: 142 rows in all. A row's
// key is the group name (group row) or the type text joined to its group;
// a type without a text of its own shares the group's key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryEventTypes.h"

namespace Lib_History {

struct HistoryOptionRow {
    int16_t group = 0;
    int16_t row = 0;       // 0 the group row, 1..n the type rows (the event type)
    std::string key;       // the line's key in the group's section
    std::string eventText; // the type text without the group (empty on the group row)
};

// Every row in order, group 1 to 22, row 0 to n.
const std::vector<HistoryOptionRow>& historyOptionRows();
// The last row (n) of a group 1..22.
int16_t lastOptionRow(int16_t group);
// The group's default colour (0x00BBGGRR); 0 outside 1..22.
int32_t defaultGroupColour(int16_t group);
// "History_" and the group name.
std::string optionSection(int16_t group);
// The settings file of the options: "kvr.ini" in ProgramFolder.
std::string historyOptionsFile();

// The value of a line: the three switches as "True" or "False" and the
// colour in decimal, joined by commas.
std::string optionValueText(const HistoryEventOption& option);
// Reads a line's value: with at least four comma-separated parts, the
// switches ("True" or "False" in any letter case, or a number, 0 false) and
// the colour (a whole number); with fewer, every switch on and the default
// colour. A switch or colour that does not read raises error 13.
HistoryEventOption parseOptionValue(std::string_view value, int32_t defaultColour);

// Reads the 22 sections of the file into HistoryEventOptions, every row of
// every group. A group without lines gets the defaults (all on, its colour;
// Load and Save not recorded). A section of one line serves all its group's
// rows; otherwise each row takes the line of its own key (the first such
// line), or all switches on and the group colour when it has none. A value
// that does not read is reported under "Load_History_DisplayOptions" and
// the row keeps the defaults.
void Load_History_DisplayOptions();
void Load_History_DisplayOptions(const std::string& file);

// Writes the options of every row (`rows` in the order of historyOptionRows)
// to the file in one replace: each row's value under its key, in row order,
// so a key two rows share takes the later row's value. False when the file
// could not be written (it is then as it was).
bool Save_History_DisplayOptions(const std::vector<HistoryEventOption>& rows, const std::string& file);

// The options of every row, from HistoryEventOptions, in row order.
std::vector<HistoryEventOption> currentOptionRows();
// Puts row values into HistoryEventOptions.
void applyOptionRows(const std::vector<HistoryEventOption>& rows);

}  // namespace Lib_History
