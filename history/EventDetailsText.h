#pragma once
// The two texts the history list shows for an event: the event text (what
// happened) and the details text. Most details strings are free text shown
// as they are; nine kinds of editing event keep comma-separated values
// (coordinates, levels, angles, factors, switches) that become a sentence.
// Numbers print with "." and three decimals whatever the locale; angles go
// through the job's angle unit (BearingFormat).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HistoryEvent.h"

namespace Lib_History {

// Sets both texts of the event at `position` of `events` (emptied first).
// A position outside the list raises error 9.
void EventDetailsText(int32_t position, const std::vector<HistoryEvent>& events, std::string& eventText,
                      std::string& detailsText);

// The same for one event.
void eventTexts(const HistoryEvent& event, std::string& eventText, std::string& detailsText);

// The renderings the sentences use: F "0.000", B a bearing in the job's angle
// unit (seconds "00.0", no degree sign or quotes), G the gradient type name.
std::string detailNumber(double value);
std::string detailBearing(double radians);
std::string gradientTypeName(double type);

}  // namespace Lib_History
