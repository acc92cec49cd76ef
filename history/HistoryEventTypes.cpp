/*
 * Turns event groups and types into display text and back, and tracking codes of the older files
 * into text and back. The group names and each group's type texts are fixed arrays or lists
 * indexed by number, so a lookup is a range check followed by an index. EventTypeText picks the
 * list by group and falls back to the group name when there is no text. HistoryEventTypeCounts and
 * HistoryEventOptions are program-wide tables that a state-reset hook zeroes. The counts are
 * filled only by InitEventTypeCounts. Tracking texts are matched against each code's own name and
 * a table of extra spellings, in a fixed code order.
 */
#include "HistoryEventTypes.h"

#include <initializer_list>
#include <vector>

#include "GlobalState.h"
#include "RtError.h"
#include "RtText.h"

namespace Lib_History {

namespace {

constexpr const char* GroupNames[23] = {"",     "Add",    "Break", "Change", "Delete", "Drag",    "Edit", "Event",
                                        "Export", "Import", "Insert", "Load", "Merge",  "New",     "Note", "Paste",
                                        "Project", "Save",  "Send",  "Shift",  "Surface", "Undo", "Stations"};

// A list of type texts from type 1 up.
std::string listText(std::initializer_list<const char*> texts, int16_t type) {
    // Type 0, negative types and types past the list's end give empty text; for example
    // ChangeTypeText(4) is "Drawing Units" and ChangeTypeText(5) is "". The cast to size_t runs
    // only after type >= 1 has been checked, so a negative type cannot wrap.
    if (type < 1 || static_cast<size_t>(type) > texts.size()) return {};
    // Type 1 is the list's first element, hence the minus one.
    return *(texts.begin() + (type - 1));
}

// Kept as a named constant; it is the sixth entry of ImportTypeText's list.
constexpr const char* ImportType6 = "From Data Logger";

}  // namespace

// All zero until InitEventTypeCounts fills it.
std::array<int16_t, 23> HistoryEventTypeCounts{};
// Every Show, Record and Archive switch is 0 and every colour 0 until something fills the table.
std::array<HistoryEventOption, HistoryEventOptionCount> HistoryEventOptions{};

namespace {
// On a state reset both tables go back to all zeros; the bool is kept only so that the
// registration runs during static initialisation.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    HistoryEventTypeCounts = {};
    HistoryEventOptions = {};
});
}  // namespace

// The range check keeps the array index within 1..22, so group 0 gives empty text like any
// out-of-range number.
std::string GroupName(int16_t group) {
    return group >= 1 && group <= MaxEventGroup ? GroupNames[group] : std::string();
}

// The loop starts at 1, so an empty text never matches the empty element 0 and gives -1. The first
// group whose name matches wins.
int16_t GroupFromName(std::string_view text) {
    const std::string lower = kvr::rt::LCase(text);
    for (int16_t g = 1; g <= MaxEventGroup; ++g)
        if (kvr::rt::equalsNoCase(lower, GroupNames[g])) return g;
    return -1;
}

std::string AddTypeText(int16_t type) {
    return listText({"Borehole", "Consequential Points", "Features", "Free Text", "Lines", "Shade Area",
                     "Shading Points", "Points"},
                    type);
}
std::string ChangeTypeText(int16_t type) {
    return listText({"Grid", "Line Style", "Selected Feature Codes", "Drawing Units"}, type);
}
std::string DeleteTypeText(int16_t type) {
    return listText({"Consecutive Starts", "Duplicate Points", "Line", "Long Lines", "Points",
                     "Points From Triangle Model", "Selected Text", "Shading Area", "Shading Point", "Text Overwrite",
                     "Selected Points", "Text", "clear grid text"},
                    type);
}
std::string DragTypeText(int16_t type) {
    return listText({"Borehole", "Drag/Rotate Free Text", "Point", "Shading Point"}, type);
}
std::string EditTypeText(int16_t type) {
    return listText({"Features Library", "Normalise Observation", "Parallel Text", "Re-Number Points", "Rotate",
                     "Scale Drawing Units", "Swap Triangles", "Text", "Triangulate", "Cross Section Intersections",
                     "Sort Cross Sections", "Add Layer"},
                    type);
}
std::string ImportTypeText(int16_t type) {
    return listText({"Background", "From CAD", "File", "Points from CAD", "Spot Heights", ImportType6, "From GSI",
                     "From Moss"},
                    type);
}
std::string ShiftTypeText(int16_t type) {
    return listText({"By Chainage And Offset", "By Coordinates", "Line", "Observations", "Points", "Selected Text",
                     "Stretch Points", "Text", "Text On Line", "Tilt", "Transform", "Traverse Adjustment",
                     "Selected Points", "Least squares transformation"},
                    type);
}
std::string SurfaceTypeText(int16_t type) {
    return listText({"Attached To Line", "By Crossing Line", "By Lasso", "By Line", "Change Surface",
                     "Within Breaklines", "Within Contiguous Surface", "Change Surface by Chainage and Offset"},
                    type);
}
// Entry 25 is empty, so type 25 has no text of its own and EventTypeText shows just "Undo" for it.
std::string UndoTypeText(int16_t type) {
    return listText({"add line",
                     "add point",
                     "analyze lines",
                     "break line",
                     "change code",
                     "change surface attached to line",
                     "change surface by line",
                     "change surface chainage and offset",
                     "change surface in lasso",
                     "delete line",
                     "delete points",
                     "drag point",
                     "importing surfaces",
                     "insert row",
                     "paste",
                     "removing point from triangles",
                     "shift by chainage and offset",
                     "shift coords",
                     "shift line",
                     "shift selection",
                     "shifting text on line",
                     "stretch coordinates",
                     "swap triangles",
                     "typing in grid",
                     "",
                     "change triangles within contiguous surface",
                     "change triangles within breaklines",
                     "least squares transformation",
                     "Change Drawing Unit"},
                    type);
}
std::string StationsTypeText(int16_t type) {
    return listText({"Add Station", "Insert Station", "Delete Station", "Recompute Resection"}, type);
}

// Groups with no case here (Load, Merge, New, Note, Paste, Save) and numbers outside 1..22 leave
// the text empty. Break, Event, Insert and Send give their fixed text for every type, type 0
// included.
std::string EventTypeText(int16_t group, int16_t type, bool withGroup) {
    std::string text;
    switch (group) {
    case GroupAdd: text = AddTypeText(type); break;
    case GroupBreak: text = "Line"; break;
    case GroupChange: text = ChangeTypeText(type); break;
    case GroupDelete: text = DeleteTypeText(type); break;
    case GroupDrag: text = DragTypeText(type); break;
    case GroupEdit: text = EditTypeText(type); break;
    case GroupEvent: text = "Unknown"; break;
    case GroupExport: text = listText({"Pack file", "To"}, type); break;
    case GroupImport: text = ImportTypeText(type); break;
    case GroupInsert: text = "Grid"; break;
    case GroupProject: text = listText({"Create New", "Change Settings", "Register Existing"}, type); break;
    case GroupSend: text = "To"; break;
    case GroupShift: text = ShiftTypeText(type); break;
    case GroupSurface: text = SurfaceTypeText(type); break;
    case GroupUndo: text = UndoTypeText(type); break;
    case GroupStations: text = StationsTypeText(type); break;
    default: break;
    }
    const std::string group_ = GroupName(group);
    // For example group 11 (Load), or Undo type 25, returns the group name alone; an unknown group
    // returns "".
    if (text.empty()) return group_;
    if (!withGroup) return text;
    // The group name is left off when the type text already begins with it, letter case ignored.
    // Otherwise, for example, Delete type 3 gives "Delete-Line" and Undo type 1 gives "Undo-add
    // line".
    if (kvr::rt::findNoCase(text, group_) == 0) return text;
    return group_ + "-" + text;
}

// Element 0 is unused. Each count includes type 0: Add's 9 is type 0 plus AddTypeText's eight
// texts, Undo's 30 is type 0 plus 29 texts, and Stations' 5 is type 0 plus 4 texts.
void InitEventTypeCounts() {
    HistoryEventTypeCounts = {0, 9, 2, 5, 14, 5, 14, 1, 3, 9, 1, 1, 1, 1, 1, 1, 4, 1, 1, 15, 9, 30, 5};
}

// Element index is type × 23 + group; for example group 4, type 3 is element 73. The bounds check
// keeps the index at most 35 × 23 + 22 = 827, the last of the 828 elements.
HistoryEventOption& EventOption(int group, int type) {
    if (group < 0 || group > MaxEventGroup || type < 0 || type > MaxEventType)
        throw kvr::rt::Error(9, "Subscript out of range");
    return HistoryEventOptions[static_cast<size_t>(type * 23 + group)];
}

namespace {

// Indexed by code, with element 0 empty, so a code 1..110 reads its name directly. Code 58 is
// "Change Surface By Line" and code 59 is "change triangles by line".
constexpr const char* TrackingNames[111] = {
    "",
    "Load File", "Save File", "Import File", "Export File", "Shift Points", "Rotate Points", "Stretch Points", "Tilt",
    "Triangulate", "Area Volume", "Volume", "Level Sheet", "Project Updated", "Send File", "Load as Background File",
    "Pack File", "Undo", "Grid Change", "Change Surface", "swap triangles", "Drag Point", "Drag Borehole", "Add Point",
    "Add Free Text", "add borehole", "Insert", "Shift Coords", "Shift Observations", "Shift Text", "Delete Line",
    "Change Line", "Add line", "Add Point Feature", "Remodel", "Delete Text", "Change Selected Codes", "Paste",
    "Add Points", "Discontinuity", "Transformation", "Normalise", "Traverse", "Break Line", "Duplicates",
    "Drag Shading Point", "Shade Area", "Add Shading Point", "Delete Shading Point", "Delete Shaded Area",
    "Create New Project", "Register Existing Project", "Tracking", "Delete Selected Points", "Note Added",
    "Merge Files", "Import Selected Background", "Import CAD Background", "Change Surface By Line",
    "change triangles by line", "change surface within lasso region", "change surface attached to line",
    "change triangle surface", "changing code of selection", "Delete Point", "Drag/Rotate Free Text", "Editing Text",
    "Consequential points", "Removing consecutive starts", "Re-number Points", "Shifting text on line",
    "Removing point from triangles", "Shift selection", "shift by chainage and offset", "shift line", "analyze lines",
    "removing text overwrite", "editing feature", "delete selected text", "shift selected text",
    "setting parallel text", "adding dxf points", "change drawing units", "undo add line", "undo add point",
    "undo analyze lines", "undo break line", "undo change code", "undo change surface attached to line",
    "undo change surface by line", "undo change surface chainage and offset", "undo change surface in lasso",
    "undo delete line", "undo delete points", "undo drag point", "undo importing surfaces", "undo insert row",
    "undo paste", "undo removing point from triangles", "undo shift by chainage and offset", "undo shift coords",
    "undo shift line", "undo shift selection", "undo shifting text on line", "undo stretch coordinates",
    "undo swap triangles", "undo typing in grid", "undo change triangle surface",
    "undo change triangles within breaklines", "undo change triangles within contiguous surface", "explode block"};

// Texts accepted besides a code's own name.
struct ExtraText {
    // A code may appear more than once, once for each extra spelling it accepts.
    int16_t code;
    const char* text;
};
constexpr ExtraText ExtraTexts[] = {
    {10, "area"},
    {12, "level"},
    {13, "project"},
    {15, "background"},
    {20, "swap surface"},
    {20, "swap surfaces"},
    {64, "delete points"},
    {58, "change triangles by line"},
    {58, "change triangle by line"},
    {59, "change suface by line"},
    {60, "change triangles within lasso region"},
    {61, "change triangles attached to line"},
    {83, "undo add lines"},
    {84, "undo add points"},
    {87, "undo changing code of selection"},
    {88, "undo change triangles attached to line"},
    {89, "undo change triangles by line"},
    {89, "undo change triangle by line"},
    {90, "undo change triangles chainage and offset"},
    {91, "undo change triangles in lasso"},
    {93, "undo delete point"},
    {93, "undo delete selected points"},
    {97, "undo paste in grid"},
    {105, "undo swap surface"},
    {105, "undo swap surfaces"},
};

// A linear scan of ExtraTexts for every code tried. Code 59 is found only through its extra text,
// because its own name is listed as an extra text of 58, so "change triangles by line" gives 58.
bool codeAccepts(int16_t code, std::string_view lower) {
    // Code 59's own name is accepted by 58, which comes first.
    if (code != 59 && kvr::rt::equalsNoCase(lower, TrackingNames[code])) return true;
    for (const ExtraText& e : ExtraTexts)
        if (e.code == code && kvr::rt::equalsNoCase(lower, e.text)) return true;
    return false;
}

}  // namespace

// The range check keeps the array index within 1..110.
std::string TrackingEventName(int16_t code) {
    return code >= 1 && code <= 110 ? TrackingNames[code] : std::string();
}

int16_t TrackingEventFromText(std::string_view text) {
    const std::string lower = kvr::rt::LCase(text);
    // The search order is built once, on the first call: 1..81, then 110, then 82..109. Because
    // the first code that accepts the text wins, this order decides the code for any text that two
    // codes accept.
    static const std::vector<int16_t> order = [] {
        std::vector<int16_t> o;
        for (int16_t c = 1; c <= 81; ++c) o.push_back(c);
        o.push_back(110);
        for (int16_t c = 82; c <= 109; ++c) o.push_back(c);
        return o;
    }();
    for (int16_t code : order)
        if (codeAccepts(code, lower)) return code;
    // No code accepts the text, including an empty one.
    return 0;
}

}  // namespace Lib_History
