/*
 * Produces the history report's sheet title and header texts from ReportHeadingSuffix,
 * ContractName, NoteLineBreak, OperatorName and a given time. Each line is framed by CR LF.
 */
#include "HistoryReport.h"

#include "ListReports.h"
#include "ProgramSettings.h"
#include "RtFormat.h"

namespace Lib_History {

std::string historyReportSheetTitle(int activeSheet) {
    // Sheet 2 is Notes and sheet 3 is Search Results, and any other number falls back to the main
    // title.
    switch (activeSheet) {
        case 2:
            return "History Report - Notes";
        case 3:
            return "History Report - Search Results";
        default:
            return "History Report";
    }
}

std::string historyReportTitle(int activeSheet) {
    return "\r\n" + kvr::ReportHeadingSuffix + historyReportSheetTitle(activeSheet) + "\r\n";
}

std::string historyReportProjectHeader() {
    return "\r\n\tProject: " + kvr::ContractName + kvr::NoteLineBreak + "Operator: " + kvr::OperatorName + "\r\n";
}

std::string historyReportSubHeader(double now) {
    return "\r\n\tDate: " + kvr::rt::FormatDate(now, "dd/mm/yyyy hh:nn:ss") + "\r\n";
}

}  // namespace Lib_History
