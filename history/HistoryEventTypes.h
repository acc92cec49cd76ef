#pragma once
// The vocabulary of history events: group names, the type texts of each
// group, the text shown for an event type, the number of types per group,
// the switch table that decides whether events of a type are recorded,
// shown and archived, and the event codes of the older tracking files.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Lib_History {

// Event groups (HistoryEvent::EventGroup).
enum HistoryEventGroup : int16_t {
    GroupNone = 0,
    GroupAdd = 1, GroupBreak, GroupChange, GroupDelete, GroupDrag, GroupEdit, GroupEvent, GroupExport,
    GroupImport, GroupInsert, GroupLoad, GroupMerge, GroupNew, GroupNote, GroupPaste, GroupProject,
    GroupSave, GroupSend, GroupShift, GroupSurface, GroupUndo, GroupStations,
};
inline constexpr int MaxEventGroup = 22;
inline constexpr int MaxEventType = 35;

// The name of a group 1..22; empty for any other number.
std::string GroupName(int16_t group);
// The group whose name equals the text, letter case ignored; -1 when none.
int16_t GroupFromName(std::string_view text);

// The text of a type: the type's text in its group, the group's name where
// the type has none; with `withGroup` the group's name and "-" go before a
// type text that does not already begin with it.
std::string EventTypeText(int16_t group, int16_t type, bool withGroup);

// The type texts of the groups that have lists; empty for a type without one.
std::string AddTypeText(int16_t type);
std::string ChangeTypeText(int16_t type);
std::string DeleteTypeText(int16_t type);
std::string DragTypeText(int16_t type);
std::string EditTypeText(int16_t type);
std::string ImportTypeText(int16_t type);
std::string ShiftTypeText(int16_t type);
std::string SurfaceTypeText(int16_t type);
std::string UndoTypeText(int16_t type);
std::string StationsTypeText(int16_t type);

// Type slots per group (type 0 included), indexed 1..22 (element 0 unused).
extern std::array<int16_t, 23> HistoryEventTypeCounts;
void InitEventTypeCounts();

// The switches of one event type (16-bit truth values: 0 false, -1 true).
struct HistoryEventOption {
    int16_t Show = 0;
    int16_t Record = 0;
    int16_t Archive = 0;
    int32_t Colour = 0;  // 0x00BBGGRR
};
// One element per group 0..22 and type 0..35, element type x 23 + group.
// Every switch is off until the history options fill the table.
inline constexpr int HistoryEventOptionCount = 23 * 36;
extern std::array<HistoryEventOption, HistoryEventOptionCount> HistoryEventOptions;
// The element of a group and type; raises error 9 (subscript out of range)
// for a group outside 0..22 or a type outside 0..35.
HistoryEventOption& EventOption(int group, int type);

// The text of a tracking event code 1..110; empty for any other code.
std::string TrackingEventName(int16_t code);
// The code whose text (or one of its accepted texts) equals the text,
// letter case ignored, searching codes 1..81, then 110, then 82..109; 0
// when none does.
int16_t TrackingEventFromText(std::string_view text);

}  // namespace Lib_History
