/*
 * Carries out the printer set-up command. showPrinterSetup loads a form through the registered
 * loader and preselects the current printer, orientation, paper size and bin read from a
 * PrinterAccess. It then shows the form modally and, only when DialogOK comes back true, writes
 * the choices back and refreshes the drawing metrics. The loader and the access live in
 * function-local statics: setPrinterSetupForm and setPrinterAccess swap them, and the registered
 * state reset empties both. With no access registered, each show makes a fresh ProgramPrinter over
 * kvr::ui::Printer. Printers are matched on device and port, letter case ignored, and paper bins
 * are mapped to and from QPrinter paper sources.
 */
#include "PrinterSetup.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "DialogState.h"
#include "GdiDeviceContext.h"
#include "GlobalState.h"
#include "LIB_API_Printer.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "RtText.h"

namespace CM_MENU {

namespace {

// The program's printer: a QPrinter named after one of the system's printers.
// The system names printers without ports; a printer's location stands in
// for its port so that "<device> on <port>" tells printers apart as it did.
class ProgramPrinter final : public PrinterAccess {
public:
    // Every printer the system reports, in the system's order, with its location standing as the
    // port.
    std::vector<PrinterIdentity> installedPrinters() const override {
        std::vector<PrinterIdentity> out;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            out.push_back({info.printerName().toStdString(), info.location().toStdString()});
        return out;
    }
    // The port is looked up again by name, so a printer the system no longer lists comes back with
    // an empty port.
    PrinterIdentity currentPrinter() const override {
        const QString name = qprinter().printerName();
        return {name.toStdString(), QPrinterInfo::printerInfo(name).location().toStdString()};
    }
    // Only the device name reaches the QPrinter; the port serves only for matching entries.
    void setCurrentPrinter(const PrinterIdentity& p) override {
        qprinter().setPrinterName(QString::fromStdString(p.device));
    }
    int orientation() const override { return kvr::ui::Printer().Orientation(); }
    void setOrientation(int o) override { kvr::ui::Printer().setOrientation(o); }
    int32_t paperSize() const override { return kvr::ui::Printer().PaperSize(); }
    void setPaperSize(int32_t size) override { kvr::ui::Printer().setPaperSize(size); }
    // Bins are translated from the QPrinter's paper source with paperBinOfSource, and set through
    // the reverse mapping paperSourceOfBin.
    int32_t paperBin() const override { return paperBinOfSource(qprinter().paperSource()); }
    void setPaperBin(int32_t bin) override {
        qprinter().setPaperSource(static_cast<QPrinter::PaperSource>(paperSourceOfBin(bin)));
    }
    void refreshDrawingMetrics() override {
        // The printer's capabilities, read without starting a print job.
        QPrinter& p = qprinter();
        // A device context over the QPrinter itself, built with 256 for a colour printer and 2
        // otherwise; the printable size and twips per pixel measured on it are written straight
        // into PlanDrawContext.
        kvr::gdi::PainterDeviceContext dc(&p, nullptr, p.colorMode() == QPrinter::Color ? 256 : 2);
        LIB_API::getDeviceTwipMetrics(dc, PlanDrawContext.printableWidth, PlanDrawContext.printableHeight,
                                      PlanDrawContext.twipsPerPixelX, PlanDrawContext.twipsPerPixelY);
    }

private:
    static QPrinter& qprinter() { return kvr::ui::Printer().qprinter(); }
};

// Constructed empty on first use, so showPrinterSetup returns at once until a loader is
// registered.
PrinterSetupFormLoader& formLoader() {
    static PrinterSetupFormLoader loader;
    return loader;
}

// Empty unless a test registers one; showPrinterSetup then falls back to programPrinterAccess.
std::shared_ptr<PrinterAccess>& printerAccess() {
    static std::shared_ptr<PrinterAccess> access;
    return access;
}

// Registered during static initialisation; after a reset no form is shown until a loader is
// registered again.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    formLoader() = nullptr;
    printerAccess() = nullptr;
});

// Compares lower-cased copies, so "HP on LPT1" and "hp on lpt1" are the same printer.
bool sameText(const std::string& a, const std::string& b) { return kvr::rt::LCase(a) == kvr::rt::LCase(b); }

bool samePrinter(const PrinterIdentity& a, const PrinterIdentity& b) {
    return sameText(a.device, b.device) && sameText(a.port, b.port);
}

// Runs one step of the set-up; a failing step changes nothing more.
template <class F>
void passOver(F&& f) {
    // Any exception is swallowed, so the caller moves on to its next step.
    try {
        f();
    } catch (...) {
    }
}

// Selects the first entry whose item data is `value`; no match keeps the selection.
void selectByData(const std::vector<int32_t>& data, int32_t value, const std::function<void(int)>& select) {
    const auto it = std::find(data.begin(), data.end(), value);
    if (it != data.end()) select(static_cast<int>(it - data.begin()));
}

}  // namespace

// The position is found in a lower-cased copy and cut from the original: "Laser ON Port2" gives
// device "Laser" and port "Port2"; "Laser" gives device "Laser", an empty port and found false.
PrinterIdentity splitPrinterEntry(const std::string& entry, bool* found) {
    const std::string lower = kvr::rt::LCase(entry);
    const size_t p = lower.find(" on ");
    if (found) *found = p != std::string::npos;
    if (p == std::string::npos) return {entry, {}};
    return {entry.substr(0, p), entry.substr(p + 4)};
}

// The previous loader is handed back, so a caller can restore it afterwards.
PrinterSetupFormLoader setPrinterSetupForm(PrinterSetupFormLoader loader) {
    PrinterSetupFormLoader old = std::move(formLoader());
    formLoader() = std::move(loader);
    return old;
}

std::shared_ptr<PrinterAccess> setPrinterAccess(std::shared_ptr<PrinterAccess> access) {
    auto old = std::move(printerAccess());
    printerAccess() = std::move(access);
    return old;
}

std::shared_ptr<PrinterAccess> programPrinterAccess() { return std::make_shared<ProgramPrinter>(); }

// Plain sources shift up by one, so source 0 gives bin 1 and source 10 gives bin 11.
int32_t paperBinOfSource(int source) {
    switch (source) {
    case QPrinter::Cassette: return 14;
    case QPrinter::FormSource: return 15;
    case QPrinter::CustomSource: return 256;
    default: return source + 1;  // upper (only one) 1 to large capacity 11
    }
}

// Bin 3 gives source 2; bins 12, 256 or any other unlisted number give CustomSource.
int paperSourceOfBin(int32_t bin) {
    if (bin == 14) return QPrinter::Cassette;
    if (bin == 15) return QPrinter::FormSource;
    if (bin >= 1 && bin <= 11) return bin - 1;
    return QPrinter::CustomSource;
}

void showPrinterSetup() {
    if (!formLoader()) return;
    // A local shared_ptr keeps the access alive for the whole call, even if it is replaced
    // meanwhile.
    std::shared_ptr<PrinterAccess> printer = printerAccess() ? printerAccess() : programPrinterAccess();

    std::unique_ptr<PrinterSetupForm> form;
    // A loader that throws or returns no form ends the command with nothing shown.
    passOver([&] { form = formLoader()(); });
    if (!form) return;
    // Cleared first, so a form closed without accepting counts as Cancel.
    kvr::DialogOK = kvr::vbFalse;  // as the form's load does

    // Preselect the current printer, its orientation, paper size and bin.
    passOver([&] {
        const PrinterIdentity current = printer->currentPrinter();
        const auto entries = form->printerEntries();
        // Entries without " on " are skipped, and the first entry matching the current printer is
        // selected; with no match the form keeps its own selection.
        for (size_t i = 0; i < entries.size(); ++i) {
            bool hasOn = false;
            const PrinterIdentity listed = splitPrinterEntry(entries[i], &hasOn);
            if (!hasOn) continue;
            if (samePrinter(listed, current)) {
                form->selectPrinter(static_cast<int>(i));
                break;
            }
        }
    });
    passOver([&] { form->selectOrientation(printer->orientation()); });
    passOver([&] {
        selectByData(form->sizeItemData(), printer->paperSize(), [&](int i) { form->selectSize(i); });
    });
    passOver([&] {
        selectByData(form->sourceItemData(), printer->paperBin(), [&](int i) { form->selectSource(i); });
    });

    passOver([&] { form->showModal(); });
    // Cancel returns here, before anything is written to the printer.
    if (kvr::DialogOK == kvr::vbFalse) return;

    // The chosen entry is matched against the installed printers so setCurrentPrinter receives the
    // system's own identity; an out-of-range selection or no match leaves the printer as it was.
    passOver([&] {
        const auto entries = form->printerEntries();
        const int sel = form->selectedPrinter();
        if (sel < 0 || sel >= static_cast<int>(entries.size())) return;
        const PrinterIdentity chosen = splitPrinterEntry(entries[sel]);
        for (const auto& installed : printer->installedPrinters())
            if (samePrinter(installed, chosen)) {
                printer->setCurrentPrinter(installed);
                break;
            }
    });
    // Any option other than 2 is written as portrait (1).
    passOver([&] { printer->setOrientation(form->orientation() == 2 ? 2 : 1); });
    // With no size selected (-1), at() throws and the step is passed over, leaving the paper size
    // unchanged.
    passOver([&] { printer->setPaperSize(form->sizeItemData().at(form->selectedSize())); });
    passOver([&] {
        const auto bins = form->sourceItemData();
        // A printer with no bins listed keeps its paper bin.
        if (!bins.empty()) printer->setPaperBin(bins.at(form->selectedSource()));
    });
    form.reset();
    // Runs last, so PlanDrawContext reflects the printer and paper just chosen.
    passOver([&] { printer->refreshDrawingMetrics(); });
}

}  // namespace CM_MENU
