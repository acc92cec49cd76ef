#pragma once
// The list printing service that reports of a grid go through: the report's
// title and header texts, its layout number and the columns to print are
// handed over with the grid, and the service builds the printable columns
// from the grid's header row and cell texts and runs the print dialog. The
// printing windows register the service at start-up; until one is
// registered nothing can be printed this way (available() is false, and the
// callers keep their print commands disabled). The registration is
// program-wide state, dropped when the state is reset.
#include <cstdint>
#include <memory>
#include <string>

namespace kvr::ui {
class SpreadGrid;
}

namespace kvr {

// Marker texts the print dialog turns into its centring code and its
// right-alignment code in a page header. Nothing assigns them: both are empty.
extern std::string ReportHeadingSuffix;
extern std::string NoteLineBreak;

}  // namespace kvr

namespace Lib_Listview {

class ListPrintService {
public:
    virtual ~ListPrintService() = default;
    // Prints columns 1..columns of the sheet the grid addresses (rows 1 to
    // the last) under the three texts, keeping the user's layout under
    // `layout`; true when it printed.
    virtual bool printListView(kvr::ui::SpreadGrid& grid, const std::string& title, const std::string& projectHeader,
                               const std::string& subHeader, int16_t layout, int32_t columns) = 0;
};

// The registered service; returns the one it replaces.
std::shared_ptr<ListPrintService> setListPrintService(std::shared_ptr<ListPrintService> service);
// True when a service is registered.
bool available();
// Hands the report to the registered service; false without one.
bool printListView(kvr::ui::SpreadGrid& grid, const std::string& title, const std::string& projectHeader,
                   const std::string& subHeader, int16_t layout, int32_t columns);

}  // namespace Lib_Listview
