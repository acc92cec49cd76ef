#pragma once
// What the printed reports use of the printing windows, which live above the
// report code: the text-styles and margins dialogs, the printing indicator
// and the page footer. The printing windows register their implementation at
// start-up; until one is registered, the dialogs and the indicator are not
// available (available() is false, and the callers keep their commands
// disabled) and no footer is drawn. The registration is program-wide state,
// dropped when the state is reset.
#include <memory>

namespace PrintingWindows {

// The small window that shows which page a long printout has reached.
class PrintIndicator {
public:
    virtual ~PrintIndicator() = default;
    // Writes the page number into the page label.
    virtual void setPage(int page) = 0;
    // Hides the chainage label and value (reports without chainages).
    virtual void hideChainage() = 0;
    // Redraws the window.
    virtual void refresh() = 0;
};

class Services {
public:
    virtual ~Services() = default;
    // "Text Styles": OK copies the edited styles into the print-font tables.
    virtual void showFonts() = 0;
    // "Margins": OK sets PageMargins, FooterChoice and FooterText.
    virtual void showMargins() = 0;
    // Loads the printing indicator (not shown); unloaded when released.
    virtual std::unique_ptr<PrintIndicator> loadPrintIndicator() = 0;
    // Draws the page footer on the printer with the top of its band at y
    // twips from the top of the printable page; errors are ignored.
    virtual void printReportFooter(float y) = 0;
};

// The registered implementation; returns the one it replaces.
std::shared_ptr<Services> setServices(std::shared_ptr<Services> services);
// True when an implementation is registered.
bool available();
// The registered implementation, or null.
Services* services();

}  // namespace PrintingWindows

namespace Lib_RenderMisc {

// The page footer through the registered printing windows; nothing without them.
void printReportFooter(float y);

}  // namespace Lib_RenderMisc
