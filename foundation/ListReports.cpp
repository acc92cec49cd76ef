#include "ListReports.h"

#include "GlobalState.h"

namespace kvr {

std::string ReportHeadingSuffix;
std::string NoteLineBreak;

}  // namespace kvr

namespace Lib_Listview {

namespace {
std::shared_ptr<ListPrintService>& registeredService() {
    static std::shared_ptr<ListPrintService> s;
    return s;
}
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    registeredService().reset();
    kvr::ReportHeadingSuffix.clear();
    kvr::NoteLineBreak.clear();
});
}  // namespace

std::shared_ptr<ListPrintService> setListPrintService(std::shared_ptr<ListPrintService> service) {
    std::shared_ptr<ListPrintService> old = std::move(registeredService());
    registeredService() = std::move(service);
    return old;
}

bool available() { return registeredService() != nullptr; }

bool printListView(kvr::ui::SpreadGrid& grid, const std::string& title, const std::string& projectHeader,
                   const std::string& subHeader, int16_t layout, int32_t columns) {
    if (!registeredService()) return false;
    return registeredService()->printListView(grid, title, projectHeader, subHeader, layout, columns);
}

}  // namespace Lib_Listview
