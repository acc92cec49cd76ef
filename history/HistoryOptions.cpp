/*
 * Keeps, for every event group and type, the Show, Record and Archive switches and the Event
 * colour in HistoryEventOptions, and moves them to and from the group sections of kvr.ini.
 * historyOptionRows fixes one order of rows, group by group with the group row first, and that
 * order pairs file keys, table entries and vectors of values when options are saved, read back or
 * applied. Loading reads each section, picks a line for each row and parses it into the table. A
 * value that does not read leaves the row at its defaults. Every path that reads the type counts
 * first makes sure HistoryEventTypeCounts is filled.
 */
#include "HistoryOptions.h"

#include <unordered_map>

#include "Errors.h"
#include "LIB_API.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace Lib_History {

namespace {

constexpr int32_t LightGreen = 8454016, Cyan = 16776960, Pink = 16744703, White = 16777215, LightGrey = 14671839,
                  PaleCyan = 16777088;
// Indexed by group number, so entry 0 stands for no group and is 0.
constexpr int32_t GroupColours[23] = {0,     LightGreen, Cyan,  Pink,  Pink,       Pink,       Pink,  White,
                                      White, LightGreen, LightGreen, LightGreen, LightGreen, White, LightGrey,
                                      LightGreen, White, White, White, Pink, PaleCyan, White, White};

void ensureTypeCounts() {
    // A zero in slot 1 is taken to mean the counts were never set up.
    if (HistoryEventTypeCounts[1] == 0) InitEventTypeCounts();
}

std::vector<HistoryOptionRow> buildRows() {
    ensureTypeCounts();
    std::vector<HistoryOptionRow> rows;
    for (int16_t g = 1; g <= MaxEventGroup; ++g) {
        // Each group's own row (row 0, no event text) comes before its type rows, which gives the
        // row order every vector of option values follows.
        rows.push_back({g, 0, GroupName(g), {}});
        for (int16_t t = 1; t <= lastOptionRow(g); ++t)
            rows.push_back({g, t, EventTypeText(g, t, true), EventTypeText(g, t, false)});
    }
    return rows;
}

bool readSwitch(std::string_view part) {
    const std::string text = kvr::rt::Trim(part);
    // "TRUE", "false" and similar words read as switches, "0" reads as off, "-1" reads as on, and
    // text such as "yes" raises error 13.
    if (kvr::rt::equalsNoCase(text, "true")) return true;
    if (kvr::rt::equalsNoCase(text, "false")) return false;
    if (!kvr::rt::IsNumeric(text)) throw kvr::rt::Error(13, "Type mismatch");
    return kvr::rt::Val(text) != 0;
}

int32_t readColour(std::string_view part) {
    const std::string text = kvr::rt::Trim(part);
    if (!kvr::rt::IsNumeric(text)) throw kvr::rt::Error(13, "Type mismatch");
    return kvr::rt::CLng(kvr::rt::Val(text));
}

// Every comma splits, empty parts included: "a,,b" gives three parts, and an empty text gives one
// empty part.
std::vector<std::string_view> splitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

HistoryEventOption defaults(int16_t group, bool record) {
    HistoryEventOption o;
    // Switches use -1 for on and 0 for off; optionValueText and isListed treat any value other
    // than 0 as on.
    o.Show = -1;
    o.Record = record ? -1 : 0;
    o.Archive = -1;
    o.Colour = defaultGroupColour(group);
    return o;
}

}  // namespace

const std::vector<HistoryOptionRow>& historyOptionRows() {
    // Built once on first use, after which the layout stays fixed while the program runs.
    static const std::vector<HistoryOptionRow> rows = buildRows();
    return rows;
}

int16_t lastOptionRow(int16_t group) {
    ensureTypeCounts();
    if (group < 1 || group > MaxEventGroup) return 0;
    // A group with 5 type slots has rows 1..4, and a group with 0 or 1 slot still has row 1.
    return static_cast<int16_t>(std::max(1, HistoryEventTypeCounts[static_cast<size_t>(group)] - 1));
}

int32_t defaultGroupColour(int16_t group) { return group >= 1 && group <= MaxEventGroup ? GroupColours[group] : 0; }

std::string optionSection(int16_t group) { return "History_" + GroupName(group); }

std::string historyOptionsFile() { return kvr::ProgramFolder + "kvr.ini"; }

std::string optionValueText(const HistoryEventOption& o) {
    auto word = [](int16_t v) { return std::string(v != 0 ? "True" : "False"); };
    // Show on, Record off, Archive on and colour 255 give "True,False,True,255".
    return word(o.Show) + "," + word(o.Record) + "," + word(o.Archive) + "," + std::to_string(o.Colour);
}

HistoryEventOption parseOptionValue(std::string_view value, int32_t defaultColour) {
    const std::vector<std::string_view> parts = splitCommas(value);
    // A value with fewer than four parts gives the defaults, and parts after the fourth are
    // ignored.
    HistoryEventOption o{-1, -1, -1, defaultColour};
    if (parts.size() < 4) return o;
    // Each part can raise error 13 through readSwitch or readColour, so a bad value never yields a
    // half-read option.
    o.Show = readSwitch(parts[0]) ? -1 : 0;
    o.Record = readSwitch(parts[1]) ? -1 : 0;
    o.Archive = readSwitch(parts[2]) ? -1 : 0;
    o.Colour = readColour(parts[3]);
    return o;
}

void Load_History_DisplayOptions() { Load_History_DisplayOptions(historyOptionsFile()); }

void Load_History_DisplayOptions(const std::string& file) {
    ensureTypeCounts();
    Errors::StepRunner runner("Load_History_DisplayOptions");
    for (int16_t g = 1; g <= MaxEventGroup; ++g) {
        std::vector<std::string> keys, values;
        int32_t count = 0;
        // A section that cannot be read stops the whole load, and the groups after it keep their
        // options.
        if (!runner.step([&] { LIB_API::getIniSection(optionSection(g), keys, values, count, file); })) return;
        const int16_t last = lastOptionRow(g);
        // Load and Save stay unrecorded by default only when their section is empty. Rows of a
        // section that has lines but no key for them are recorded.
        const bool recordByDefault = g != GroupLoad && g != GroupSave;
        // The first line of each key (keys compare without regard to case).
        std::unordered_map<std::string, int32_t> lineOf;
        for (int32_t i = count - 1; i >= 0; --i) lineOf[kvr::rt::LCase(kvr::rt::Trim(keys[static_cast<size_t>(i)]))] = i;
        for (int16_t t = 0; t <= last; ++t) {
            HistoryEventOption& target = EventOption(g, t);
            if (count <= 0) {
                target = defaults(g, recordByDefault);
                continue;
            }
            // Defaults go in before the parse, so a parse that fails inside the step leaves this
            // row at the defaults.
            target = defaults(g, true);
            int32_t line = -1;
            if (count == 1) {
                // A section of one line serves every row of its group, whatever its key.
                line = 0;
            } else {
                const std::string key = t == 0 ? GroupName(g) : EventTypeText(g, t, true);
                if (auto it = lineOf.find(kvr::rt::LCase(key)); it != lineOf.end()) line = it->second;
            }
            if (line < 0) continue;
            const std::string& value = values[static_cast<size_t>(line)];
            runner.step([&] { target = parseOptionValue(value, defaultGroupColour(g)); });
            // Once the runner reports it should leave, the remaining rows and groups are not read.
            if (runner.left()) return;
        }
    }
}

bool Save_History_DisplayOptions(const std::vector<HistoryEventOption>& rows, const std::string& file) {
    const auto& layout = historyOptionRows();
    std::vector<kvr::ini::ProfileChange> changes;
    // Rows pair with the layout by position, and a shorter vector leaves the rows after it out of
    // the change list.
    for (size_t k = 0; k < layout.size() && k < rows.size(); ++k)
        changes.push_back({optionSection(layout[k].group), layout[k].key, optionValueText(rows[k])});
    // All changes go through one call, so a key two rows share ends with the later row's value.
    return kvr::ini::WritePrivateProfileStrings(changes, file);
}

std::vector<HistoryEventOption> currentOptionRows() {
    std::vector<HistoryEventOption> out;
    for (const HistoryOptionRow& r : historyOptionRows()) out.push_back(EventOption(r.group, r.row));
    return out;
}

void applyOptionRows(const std::vector<HistoryEventOption>& rows) {
    const auto& layout = historyOptionRows();
    // Values pair with the layout by position, and rows past the shorter of the two are left
    // unchanged.
    for (size_t k = 0; k < layout.size() && k < rows.size(); ++k) EventOption(layout[k].group, layout[k].row) = rows[k];
}

}  // namespace Lib_History
