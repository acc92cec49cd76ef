/*
 * Builds the history list's two texts for one HistoryEvent. The event text comes from the type
 * tables, with fallbacks. The details text either passes the details string through or, for some
 * group and type pairs, splits it at commas with Fields and rebuilds the values as a sentence.
 * Each builder reads fields by fixed position and stops early when there are too few.
 */
#include "EventDetailsText.h"

#include "HistoryEventTypes.h"
#include "MATHSLIB.h"
#include "RtError.h"
#include "RtFormat.h"
#include "RtNumber.h"

namespace Lib_History {

namespace {

const std::string CrLf = "\r\n";

// The details string split at every comma; a field past the end reads empty.
class Fields {
public:
    // Empty text gives one empty field and a trailing comma adds one, so "1,2," has 3 fields. The
    // views point into the caller's text, which must outlive the object.
    explicit Fields(std::string_view text) {
        size_t start = 0;
        for (;;) {
            const size_t comma = text.find(',', start);
            if (comma == std::string_view::npos) {
                parts_.push_back(text.substr(start));
                return;
            }
            parts_.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    }
    size_t count() const { return parts_.size(); }
    std::string_view raw(size_t i) const { return i < parts_.size() ? parts_[i] : std::string_view(); }
    bool empty(size_t i) const { return raw(i).empty(); }
    // The field's leading number; 0 when it has none or it is out of range.
    double number(size_t i) const {
        try {
            return kvr::rt::Val(raw(i));
        } catch (const kvr::rt::Error&) {
            return 0.0;
        }
    }
    std::string F(size_t i) const { return detailNumber(number(i)); }
    // Any nonzero leading number, negative too, is a set switch. An empty or non-numeric field is
    // off.
    bool on(size_t i) const { return number(i) != 0; }

private:
    std::vector<std::string_view> parts_;
};

// Field 0 is not read. Fields 1–3 are the old position and 4–6 the new one. "d,1,2,3,4,5,6" gives
// "Drag Point from Original Eastings 1.000 …", a line break, then "Drag Point to New Eastings
// 4.000 …". With four fields only the first line appears.
std::string dragSentence(const Fields& f) {
    if (f.count() < 2) return {};
    std::string t = "Drag Point from ";
    if (!f.empty(1)) t += "Original Eastings " + f.F(1) + " ";
    if (!f.empty(2)) t += "Original Northing " + f.F(2) + " ";
    if (!f.empty(3)) t += "Original Level " + f.F(3);
    if (f.count() < 5) return t;
    t += CrLf + "Drag Point to ";
    if (!f.empty(4)) t += "New Eastings " + f.F(4) + " ";
    if (f.count() < 6) return t;
    if (!f.empty(5)) t += "New Northing " + f.F(5) + " ";
    if (f.count() < 7) return t;
    if (!f.empty(6)) t += "New Level " + f.F(6);
    return t;
}

std::string rotationSentence(const Fields& f) {
    // A zero or unreadable angle in field 2 gives no sentence. Field 5 above zero means clockwise,
    // and fields 0 and 1 are the centre.
    if (f.number(2) == 0) return {};
    return "Rotated " + detailBearing(f.number(2)) + (f.number(5) > 0 ? " Clockwise" : " Anti Clockwise") +
           " Around" + " East " + f.F(0) + " North " + f.F(1);
}

std::string transformLines(const Fields& f) {
    std::string t;
    // Twenty or more fields carry six points of three raw fields each, starting at field 10,
    // printed as typed. Points past the last field print empty values.
    if (f.count() > 19) {
        const char* names[6] = {"Old 1", "Old 2", "Old 3", "New 1", "New 2", "New 3"};
        for (size_t p = 0; p < 6; ++p) {
            const size_t at = 10 + 3 * p;
            t += std::string(names[p]) + ", X=" + std::string(f.raw(at)) + ", Y=" + std::string(f.raw(at + 1)) +
                 ", Z=" + std::string(f.raw(at + 2)) + CrLf;
        }
    }
    // Switches 0, 1, 5, 7 and 9 each add a line. The shift reads fields 2–4, the rotation field 6
    // and the scale field 8.
    if (f.on(0)) t += "Selected Points Only" + CrLf;
    if (f.on(1))
        t += "Shift, X= " + std::string(f.raw(2)) + ", Y= " + std::string(f.raw(3)) + ", Z= " + std::string(f.raw(4)) +
             CrLf;
    if (f.on(5)) t += "Rotate by " + detailBearing(f.number(6)) + CrLf;
    if (f.on(7)) t += "Scale by " + std::string(f.raw(8)) + CrLf;
    if (f.count() < 10) return t;
    if (f.on(9)) t += "Tilt" + CrLf;
    return t;
}

std::string shiftSentence(int16_t type, const Fields& f) {
    // With fewer than two fields, no type gives a sentence.
    if (f.count() < 2) return {};
    std::string t;
    switch (type) {
    case 2:
        t = "Shifted by ";
        if (!f.empty(0)) t += "Eastings " + f.F(0) + " ";
        if (!f.empty(1)) t += "Northing " + f.F(1) + " ";
        if (!f.empty(2)) t += "Level " + f.F(2);
        return t;
    case 4:
        t = "Shifted by ";
        if (!f.empty(0)) t += "Target Height " + f.F(0) + " ";
        if (!f.empty(1)) t += "Slope Distance " + f.F(1) + " ";
        if (f.number(2) == 0) return t;
        t += "Vertical Angle " + detailBearing(f.number(2));
        t += f.number(6) != 0 ? " Vertical Angle Clockwise" : " Vertical Angle Anti Clockwise";
        return t;
    case 7:
        t = "Stretch ";
        if (!f.empty(0)) t += "East Origin " + f.F(0) + " ";
        if (!f.empty(1)) t += "North Origin " + f.F(1) + " ";
        if (!f.empty(2)) t += "Scalefactor " + f.F(2);
        return t;
    // Type 10 prints every value even when empty, as 0.000. Field 4 is not read.
    case 10:
        return "Shifted by East Origin " + f.F(0) + " North Origin " + f.F(1) + " Gradient N->S " + f.F(2) +
               " Gradient E->W " + f.F(3) + " Gradient Type " + gradientTypeName(f.number(5));
    case 11: return transformLines(f);
    default: return {};
    }
}

// Exactly nine fields show only the ninth, so "a,b,c,d,e,f,g,h,moved" shows "moved". Any other
// count shows the whole string.
std::string generalRule(const std::string& details) {
    const Fields f(details);
    if (f.count() == 9) return std::string(f.raw(8));
    return details;
}

}  // namespace

std::string detailNumber(double value) { return kvr::rt::Format(value, "0.000"); }

std::string detailBearing(double radians) { return MATHSLIB::formatBearing(radians, 0, 0, "00.0"); }

std::string gradientTypeName(double type) {
    if (type == 1) return "m:Km (x/y * 1000)";
    if (type == 2) return "mm:Km (x/y) * 1000000";
    if (type == 3) return "y/x";
    if (type == 4) return "% (y/x*100)";
    return "1:n (x/y)";
}

void eventTexts(const HistoryEvent& e, std::string& eventText, std::string& detailsText) {
    eventText.clear();
    detailsText.clear();
    eventText = EventTypeText(e.EventGroup, e.EventType, true);
    // Without a table text, the details are tried as a tracking event name, then shown as they
    // are, and last the group number.
    if (eventText.empty()) eventText = TrackingEventName(TrackingEventFromText(e.Details));
    if (eventText.empty()) eventText = !e.Details.empty() ? e.Details : std::to_string(e.EventGroup);

    // Change, Delete and Edit set details only for their one listed type. Drag type 3 and every
    // Shift type build sentences, and other groups use the nine-field rule.
    switch (e.EventGroup) {
    case GroupChange:
        if (e.EventType == 4) detailsText = "Factor " + std::string(Fields(e.Details).raw(0));
        return;
    case GroupDelete:
        if (e.EventType == 4) detailsText = "Over " + std::string(Fields(e.Details).raw(0));
        return;
    case GroupDrag:
        detailsText = e.EventType == 3 ? dragSentence(Fields(e.Details)) : generalRule(e.Details);
        return;
    case GroupEdit:
        if (e.EventType == 5) detailsText = rotationSentence(Fields(e.Details));
        return;
    case GroupShift: detailsText = shiftSentence(e.EventType, Fields(e.Details)); return;
    default: detailsText = generalRule(e.Details); return;
    }
}

void EventDetailsText(int32_t position, const std::vector<HistoryEvent>& events, std::string& eventText,
                      std::string& detailsText) {
    eventText.clear();
    detailsText.clear();
    // Both texts are cleared before the check, so a caller catching error 9 finds them empty.
    if (position < 0 || static_cast<size_t>(position) >= events.size())
        throw kvr::rt::Error(9, "Subscript out of range");
    eventTexts(events[static_cast<size_t>(position)], eventText, detailsText);
}

}  // namespace Lib_History
