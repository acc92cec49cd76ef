#pragma once
// The history report's texts: the title of the shown sheet and the two
// header lines handed to the list printing service with the grid.
#include <string>

namespace Lib_History {

// The report's layout number: the print service keeps the user's last
// layout of the report under it ("Last Print History Layout").
inline constexpr int HistoryReportLayout = 46;

// "History Report", "History Report - Notes" or "History Report - Search
// Results" for sheets 1, 2 and 3 (1 for any other).
std::string historyReportSheetTitle(int activeSheet);
// CR LF, ReportHeadingSuffix, the sheet's title, CR LF.
std::string historyReportTitle(int activeSheet);
// CR LF, TAB, "Project: ", ContractName, NoteLineBreak, "Operator: ",
// OperatorName, CR LF.
std::string historyReportProjectHeader();
// CR LF, TAB, "Date: ", the date and time ("dd/mm/yyyy hh:nn:ss"), CR LF.
std::string historyReportSubHeader(double now);

}  // namespace Lib_History
