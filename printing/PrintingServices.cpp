#include "PrintingServices.h"

#include <QApplication>

#include <memory>

#include "FontsDlg.h"
#include "MarginsDialogue.h"
#include "NTisShit.h"
#include "PrinterSetup.h"
#include "PrintingWindows.h"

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
    std::unique_ptr<PrintingWindows::PrintIndicator> loadPrintIndicator() override { return nullptr; }
    void printReportFooter(float) override {}
};

}  // namespace

void registerPrintingWindows() {
    PrintingWindows::setServices(std::make_shared<Services>());
    CM_MENU::setPrinterSetupForm([] { return loadPrinterSetupForm(systemPrinterDriver()); });
}

}  // namespace kvr::printing
