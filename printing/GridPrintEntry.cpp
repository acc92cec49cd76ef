#include "GridPrintEntry.h"

#include "DialogState.h"
#include "Interaction.h"

namespace Lib_Print {

bool KVR_Grid_Print_Using_Dictionary(kvr::printing::PrintJob&, const std::string&, const std::string&,
                                     const std::string&, bool, bool, bool, const std::string&, int32_t, int32_t,
                                     int16_t, int16_t, const std::vector<std::vector<std::string>>&, int16_t,
                                     int16_t, bool, int32_t, const QImage*, bool) {
    // The print and export dialog comes with the next commits; until then
    // nothing is printed and the caller is told so.
    kvr::ui::msgBox("The print dialog is not available yet.", kvr::ui::vbOKOnly, "Printing");
    kvr::DialogOK = kvr::vbFalse;
    return false;
}

}  // namespace Lib_Print
