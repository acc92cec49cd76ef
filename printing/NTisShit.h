#pragma once
// The printer set-up window "Printer Set-up": the printer, the paper size,
// the paper source and the orientation. It fills its lists from the printer
// driver and records whether OK was pressed (DialogOK); reading the choices
// and giving them to the printer is the set-up command's (CM_MENU::
// showPrinterSetup, which loads it through the form registered at start-up).
//
// The driver is reached through PrinterDriver so that tests can script it;
// the program's driver asks the system's printers (QPrinterInfo) and a
// QPrinter set to each.
#include <QDialog>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "PrinterSetup.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace kvr::printing {

// What the window asks of the printer driver. A query that fails answers
// nothing (an empty optional); entry i of a name list belongs to entry i of
// the matching code list, and a name may be empty.
class PrinterDriver {
public:
    struct Printer {
        std::string device, port;
        int orientation = 1;  // 1 portrait, 2 landscape
        int32_t paperSize = 0;
        int32_t paperBin = 0;
    };
    virtual ~PrinterDriver() = default;
    // The system's printers in their order, each with its own settings.
    virtual std::vector<Printer> printers() const = 0;
    // The program's current printer with its settings.
    virtual Printer current() const = 0;
    virtual std::optional<std::vector<std::string>> paperNames(const std::string& device, const std::string& port) const = 0;
    virtual std::optional<std::vector<int32_t>> papers(const std::string& device, const std::string& port) const = 0;
    virtual std::optional<std::vector<std::string>> binNames(const std::string& device, const std::string& port) const = 0;
    virtual std::optional<std::vector<int32_t>> bins(const std::string& device, const std::string& port) const = 0;
};

// A small picture of a portrait (1) or landscape (2) page.
QPixmap orientationPicture(int orientation);

// The system's printers and the program's printer.
std::shared_ptr<PrinterDriver> systemPrinterDriver();

class NTisShit : public QDialog {
    Q_OBJECT
public:
    explicit NTisShit(std::shared_ptr<PrinterDriver> driver, QWidget* parent = nullptr);

    QComboBox* PrinterList = nullptr;
    QComboBox* SizeList = nullptr;
    QComboBox* SourceList = nullptr;
    QRadioButton* OrientOpt[3] = {nullptr, nullptr, nullptr};  // 1 portrait, 2 landscape
    QLabel* OrientImage[3] = {nullptr, nullptr, nullptr};

    // Fills the size and source lists for the printer of the list's text and
    // preselects orientation, size and source (the list's click handler).
    void PrinterList_Click();

    void OKButton_Click();
    void CancelButton_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void orientClicked(int index);
    PrinterDriver::Printer preselection(const std::string& device, const std::string& port) const;
    void selectByData(QComboBox* list, int32_t value, bool firstWhenNone);

    std::shared_ptr<PrinterDriver> driver_;
    std::vector<PrinterDriver::Printer> printers_;
};

// The set-up form over the window, as the set-up command drives it.
std::unique_ptr<CM_MENU::PrinterSetupForm> loadPrinterSetupForm(std::shared_ptr<PrinterDriver> driver);

}  // namespace kvr::printing
