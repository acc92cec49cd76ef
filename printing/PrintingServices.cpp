/*
 * Connects the printing windows to the report code. The Services object opens the text-styles and
 * margins dialogs over the active window, loads the printing indicator and draws the page footer
 * on the printer. registerPrintingWindows installs that object, a printer set-up form loader over
 * the system printer driver, and the list printing service.
 */
#include "PrintingServices.h"

#include <QApplication>

#include <memory>

#include "FontsDlg.h"
#include "ListPrint.h"
#include "MarginsDialogue.h"
#include "NTisShit.h"
#include "PrintIndicator.h"
#include "PrinterSetup.h"
#include "PrintingWindows.h"
#include "ReportFooter.h"

namespace kvr::printing {

namespace {

class Services final : public PrintingWindows::Services {
public:
    void showFonts() override {
        FontsDlg dialog(QApplication::activeWindow());
        dialog.exec();
    }
    void showMargins() override {
        MarginsDialogue dialog(QApplication::activeWindow());
        dialog.exec();
    }
    std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator() override {
        return kvr::printing::loadPrintIndicator();
    }
    void printReportFooter(float y) override { Lib_RenderMisc::printFooterOnPrinter(y); }
};

}  // namespace

void registerPrintingWindows() {
    PrintingWindows::setServices(std::make_shared<Services>());
    // The lambda runs at every set-up, so each show gets a newly loaded form.
    CM_MENU::setPrinterSetupForm([] { return loadPrinterSetupForm(systemPrinterDriver()); });
    registerListPrinting();
}

}  // namespace kvr::printing
