#pragma once
// The printer set-up command the editors' File menus, the print dialogs and
// the history toolbar share: the user chooses printer, orientation, paper
// size and paper bin in the printer set-up form, and the choices go to the
// program's printer. The form belongs to the printing windows and the printer
// to the platform; both are reached through the interfaces below, which the
// program registers at start-up (the printer's own by default).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CM_MENU {

// A printer as the set-up form lists it: "<device> on <port>".
struct PrinterIdentity {
    std::string device;
    std::string port;
};

// Splits a printer-list entry at its first " on " (letter case ignored) into
// device and port; the four characters belong to neither. A text without
// " on " is all device, and `found` is false.
PrinterIdentity splitPrinterEntry(const std::string& entry, bool* found = nullptr);

// The printer set-up form as the command drives it.
class PrinterSetupForm {
public:
    virtual ~PrinterSetupForm() = default;
    // The printer list: its entries and the selected one (-1 for none).
    // Selecting an entry makes the form list that printer's paper sizes and
    // bins.
    virtual std::vector<std::string> printerEntries() const = 0;
    virtual int selectedPrinter() const = 0;
    virtual void selectPrinter(int index) = 0;
    // The orientation option selected: 1 portrait, 2 landscape.
    virtual int orientation() const = 0;
    virtual void selectOrientation(int option) = 0;
    // The paper size list and the paper bin list: the item data of each
    // entry (size and bin numbers), the selected entry, selecting one.
    virtual std::vector<int32_t> sizeItemData() const = 0;
    virtual int selectedSize() const = 0;
    virtual void selectSize(int index) = 0;
    virtual std::vector<int32_t> sourceItemData() const = 0;
    virtual int selectedSource() const = 0;
    virtual void selectSource(int index) = 0;
    // Shows the form modally; DialogOK is true when the user accepted.
    virtual void showModal() = 0;
};

// The program's printer as the set-up reads and changes it.
class PrinterAccess {
public:
    virtual ~PrinterAccess() = default;
    virtual std::vector<PrinterIdentity> installedPrinters() const = 0;
    virtual PrinterIdentity currentPrinter() const = 0;
    virtual void setCurrentPrinter(const PrinterIdentity& printer) = 0;
    // 1 portrait, 2 landscape.
    virtual int orientation() const = 0;
    virtual void setOrientation(int orientation) = 0;
    virtual int32_t paperSize() const = 0;
    virtual void setPaperSize(int32_t size) = 0;
    virtual int32_t paperBin() const = 0;
    virtual void setPaperBin(int32_t bin) = 0;
    // Refreshes the printer fields of PlanDrawContext from the printer.
    virtual void refreshDrawingMetrics() = 0;
};

// The form the command loads for each set-up; nothing is shown until one is
// registered. Returns the loader it replaces; the reset clears it.
using PrinterSetupFormLoader = std::function<std::unique_ptr<PrinterSetupForm>()>;
PrinterSetupFormLoader setPrinterSetupForm(PrinterSetupFormLoader loader);

// The printer the command changes: the program's printer (kvr::ui::Printer)
// unless another is registered (tests). Returns the one it replaces.
std::shared_ptr<PrinterAccess> setPrinterAccess(std::shared_ptr<PrinterAccess> access);
// The program's printer, as the default access gives it.
std::shared_ptr<PrinterAccess> programPrinterAccess();

// Paper bin numbers of the set-up lists against the platform's paper sources.
int32_t paperBinOfSource(int source);
int paperSourceOfBin(int32_t bin);

// Lets the user choose printer, orientation, paper size and bin. Cancel
// changes nothing. Every step passes over its own failure.
void showPrinterSetup();

}  // namespace CM_MENU
