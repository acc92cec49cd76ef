#pragma once
// The one call through which the program prints a grid report: a finished
// print job with the report's headings and options opens a fresh print and
// export dialog, which either prints at once or lets the user arrange,
// preview, print or export the report. The answer is true only when the
// report was printed; it is also left in DialogOK.
//
// The job stays the caller's: the dialog changes its columns in place
// (order, widths, visibility, headings) while it is open.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "PrintColumn.h"

namespace Lib_Print {

// groupHeaders is indexed [group][line] from 0. `ignored` is not used
// (callers give an empty text). picture, when given, is drawn in the top row
// of the report laid out as a sheet.
bool KVR_Grid_Print_Using_Dictionary(kvr::printing::PrintJob& job, const std::string& title,
                                     const std::string& project, const std::string& subHeader, bool showTitle,
                                     bool showProject, bool showSubHeader, const std::string& ignored,
                                     int32_t dataRows, int32_t columnCount, int16_t headerRowsPerColumn,
                                     int16_t columnsPerGroup,
                                     const std::vector<std::vector<std::string>>& groupHeaders, int16_t groupCount,
                                     int16_t groupLines, bool printNow, int32_t reportKind,
                                     const QImage* picture, bool initPrinting);

}  // namespace Lib_Print
