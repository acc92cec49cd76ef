/*
 * Implements the printer set-up dialog and the two adapters around it. SystemDriver answers the
 * dialog's driver queries from QPrinterInfo and from the program's printer access. Form exposes
 * the dialog's combo boxes to the set-up command by index and by item data. The constructor builds
 * the widgets and fills the printer list from driver_->printers(). PrinterList_Click runs on each
 * non-spontaneous show and on each user activation: it splits the entry text back into device and
 * port, refills the size and source lists and preselects orientation, size and source. OK and
 * Cancel record DialogOK before ending the dialog.
 */
#include "NTisShit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "DialogState.h"
#include "Errors.h"
#include "Interaction.h"
#include "PrinterObject.h"

namespace kvr::printing {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The system's printers: a printer's location stands for its port, as the
// set-up command's printer access names them.
class SystemDriver final : public PrinterDriver {
public:
    // Each printer starts in portrait with the system's default page size and the bin for
    // automatic source. Its location becomes the port, so the list text built in the constructor
    // reads "device on location".
    std::vector<Printer> printers() const override {
        std::vector<Printer> out;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
            Printer p;
            p.device = info.printerName().toStdString();
            p.port = info.location().toStdString();
            p.orientation = 1;
            // windowsId gives the same numeric code that papers() stores as size item data, so
            // selectByData can find this default in the size list.
            p.paperSize = info.defaultPageSize().windowsId();
            p.paperBin = CM_MENU::paperBinOfSource(QPrinter::Auto);
            out.push_back(std::move(p));
        }
        return out;
    }
    // This comes from the program's printer access, not from QPrinterInfo, so preselection can
    // tell whether a list entry is the printer the program already uses.
    Printer current() const override {
        auto access = CM_MENU::programPrinterAccess();
        Printer p;
        const CM_MENU::PrinterIdentity id = access->currentPrinter();
        p.device = id.device;
        p.port = id.port;
        p.orientation = access->orientation();
        p.paperSize = access->paperSize();
        p.paperBin = access->paperBin();
        return p;
    }
    // The port is ignored. A device that QPrinterInfo does not know yields an empty optional,
    // which fill treats as a failed query and leaves the size list alone.
    std::optional<std::vector<std::string>> paperNames(const std::string& device, const std::string&) const override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(q(device));
        if (info.isNull()) return std::nullopt;
        std::vector<std::string> out;
        for (const QPageSize& s : info.supportedPageSizes()) out.push_back(s.name().toStdString());
        return out;
    }
    // This walks supportedPageSizes in the same order as paperNames, so name i and code i describe
    // the same page size.
    std::optional<std::vector<int32_t>> papers(const std::string& device, const std::string&) const override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(q(device));
        if (info.isNull()) return std::nullopt;
        std::vector<int32_t> out;
        for (const QPageSize& s : info.supportedPageSizes()) out.push_back(s.windowsId());
        return out;
    }
    // The system's print dialogs choose paper sources themselves; the driver
    // lists none, so the source list stays empty and the bin is left alone.
    std::optional<std::vector<std::string>> binNames(const std::string&, const std::string&) const override {
        // The vector is empty but present, so fill with emptyClears true clears the source list
        // instead of treating the query as failed.
        return std::vector<std::string>{};
    }
    std::optional<std::vector<int32_t>> bins(const std::string&, const std::string&) const override {
        return std::vector<int32_t>{};
    }
};

// Runs the form as the set-up command drives it.
class Form final : public CM_MENU::PrinterSetupForm {
public:
    // dialog_ is parented to HostForm, and its constructor already loads the printer list.
    explicit Form(std::shared_ptr<PrinterDriver> driver) : dialog_(std::move(driver), QApplicationParent()) {}
    std::vector<std::string> printerEntries() const override {
        std::vector<std::string> out;
        for (int i = 0; i < dialog_.PrinterList->count(); ++i) out.push_back(dialog_.PrinterList->itemText(i).toStdString());
        return out;
    }
    int selectedPrinter() const override { return dialog_.PrinterList->currentIndex(); }
    // setCurrentIndex does not emit activated, the only printer-list signal the dialog connects,
    // so the handler is called directly to refill the lists.
    void selectPrinter(int index) override {
        dialog_.PrinterList->setCurrentIndex(index);
        dialog_.PrinterList_Click();
    }
    // Anything but a checked landscape button reads as portrait (1), including neither button
    // being checked.
    int orientation() const override { return dialog_.OrientOpt[2]->isChecked() ? 2 : 1; }
    void selectOrientation(int option) override {
        // click() runs orientClicked as a user click would, so the pictures swap. Values other
        // than 1 and 2 are ignored.
        if (option == 1 || option == 2) dialog_.OrientOpt[option]->click();
    }
    std::vector<int32_t> sizeItemData() const override { return data(dialog_.SizeList); }
    int selectedSize() const override { return dialog_.SizeList->currentIndex(); }
    void selectSize(int index) override { dialog_.SizeList->setCurrentIndex(index); }
    std::vector<int32_t> sourceItemData() const override { return data(dialog_.SourceList); }
    int selectedSource() const override { return dialog_.SourceList->currentIndex(); }
    void selectSource(int index) override { dialog_.SourceList->setCurrentIndex(index); }
    void showModal() override { dialog_.exec(); }

private:
    static QWidget* QApplicationParent() { return kvr::HostForm; }
    // Returns the item data in list order. An item whose data is not an int yields 0.
    static std::vector<int32_t> data(const QComboBox* list) {
        std::vector<int32_t> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->itemData(i).toInt());
        return out;
    }
    NTisShit dialog_;
};

}  // namespace

// Any orientation other than 2 draws portrait. The page is a white rectangle with a black outline
// and a bold "A" on a 40x40 transparent pixmap: 36x26 at (2,8) for landscape, 26x36 at (8,2)
// otherwise.
QPixmap orientationPicture(int orientation) {
    const bool landscape = orientation == 2;
    QPixmap pix(40, 40);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    const QRect page = landscape ? QRect(2, 8, 36, 26) : QRect(8, 2, 26, 36);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setFont(QFont(p.font().family(), 14, QFont::Bold));
    p.drawText(page, Qt::AlignCenter, "A");
    return pix;
}

// Each call makes a new driver.
std::shared_ptr<PrinterDriver> systemPrinterDriver() { return std::make_shared<SystemDriver>(); }

NTisShit::NTisShit(std::shared_ptr<PrinterDriver> driver, QWidget* parent)
    : QDialog(parent), driver_(std::move(driver)) {
    setObjectName("NTisShit");
    setWindowTitle("Printer Set-up");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(375, 213);  // 5625 x 3195 twips
    auto* grid = new QGridLayout(this);
    auto* label1 = new QLabel("&Printer:", this);
    PrinterList = new QComboBox(this);
    PrinterList->setObjectName("PrinterList");
    label1->setBuddy(PrinterList);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(PrinterList, 0, 1, 1, 2);

    auto* frame3 = new QGroupBox("Paper:", this);
    auto* paper = new QGridLayout(frame3);
    auto* label2 = new QLabel("Si&ze:", frame3);
    SizeList = new QComboBox(frame3);
    SizeList->setObjectName("SizeList");
    label2->setBuddy(SizeList);
    auto* label3 = new QLabel("&Source:", frame3);
    SourceList = new QComboBox(frame3);
    SourceList->setObjectName("SourceList");
    label3->setBuddy(SourceList);
    paper->addWidget(label2, 0, 0);
    paper->addWidget(SizeList, 0, 1);
    paper->addWidget(label3, 1, 0);
    paper->addWidget(SourceList, 1, 1);
    grid->addWidget(frame3, 1, 0, 1, 2);

    auto* frame1 = new QGroupBox("Orientation:", this);
    auto* orient = new QGridLayout(frame1);
    OrientOpt[1] = new QRadioButton("P&ortrait", frame1);
    OrientOpt[2] = new QRadioButton("&Landscape", frame1);
    // Only slots 1 and 2 are filled; slot 0 stays null. Both pictures share one cell spanning rows
    // 0 and 1 and stay hidden until a button is clicked; only the landscape picture has a box
    // frame.
    for (int i = 1; i <= 2; ++i) {
        OrientOpt[i]->setObjectName(QString("OrientOpt%1").arg(i));
        OrientImage[i] = new QLabel(frame1);
        OrientImage[i]->setPixmap(orientationPicture(i));
        OrientImage[i]->setVisible(false);
        if (i == 2) OrientImage[i]->setFrameShape(QFrame::Box);
        orient->addWidget(OrientOpt[i], i - 1, 0);
        orient->addWidget(OrientImage[i], 0, 1, 2, 1);
        // i is captured by value, so each button passes its own index.
        connect(OrientOpt[i], &QRadioButton::clicked, this, [this, i] { orientClicked(i); });
    }
    grid->addWidget(frame1, 1, 2);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CancelButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, &NTisShit::OKButton_Click);
    connect(cancel, &QPushButton::clicked, this, &NTisShit::CancelButton_Click);
    // activated fires only on a user choice, not on setCurrentIndex.
    connect(PrinterList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { PrinterList_Click(); });

    // Load: the printers in the system's order.
    kvr::DialogOK = kvr::vbFalse;
    // printers_ keeps the same order as the list entries, so preselection can use the list index
    // to find the listed printer's own settings.
    printers_ = driver_->printers();
    // splitPrinterEntry in PrinterList_Click must be able to split this "device on port" text back
    // into its two parts.
    for (const auto& p : printers_) PrinterList->addItem(q(p.device + " on " + p.port));
}

void NTisShit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore. Only program-driven
    // shows, such as exec, refill the lists.
    if (!event->spontaneous()) PrinterList_Click();  // the lists always match the printer
}

// 3 - index names the other slot (1 gives 2, 2 gives 1), so exactly the clicked orientation's
// picture is visible.
void NTisShit::orientClicked(int index) {
    OrientImage[index]->setVisible(true);
    OrientImage[3 - index]->setVisible(false);
}

// The program's current settings win when the entry is the current printer. Otherwise the listed
// printer's defaults are used. An out-of-range list index, such as -1 on an empty list, falls back
// to the current settings.
PrinterDriver::Printer NTisShit::preselection(const std::string& device, const std::string& port) const {
    const PrinterDriver::Printer current = driver_->current();
    if (current.device == device && current.port == port) return current;
    const int i = PrinterList->currentIndex();
    if (i >= 0 && i < static_cast<int>(printers_.size())) return printers_[static_cast<size_t>(i)];
    return current;
}

// Selects the first item whose data equals value. If none matches, it selects item 0 when
// firstWhenNone is set and the list is not empty; otherwise the current index is unchanged.
void NTisShit::selectByData(QComboBox* list, int32_t value, bool firstWhenNone) {
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() == value) {
            list->setCurrentIndex(i);
            return;
        }
    if (firstWhenNone && list->count() > 0) list->setCurrentIndex(0);
}

void NTisShit::PrinterList_Click() {
    // The hourglass cursor lasts until the handler returns.
    kvr::ui::HourglassCursor hourglass;
    Errors::StepRunner run("Printer Set-up");
    bool found = false;
    const CM_MENU::PrinterIdentity id = CM_MENU::splitPrinterEntry(PrinterList->currentText().toStdString(), &found);
    // When the text cannot be split, the lists keep their contents.
    if (!found) return;

    // Names and codes stay paired by their place in the driver's lists; an
    // entry without a name is left out. A failed query leaves the list alone.
    // A printer that reports no paper sizes keeps the size list; one that
    // reports no sources lists none, so that the set-up leaves the bin alone.
    auto fill = [&](QComboBox* list, const std::optional<std::vector<std::string>>& names,
                    const std::optional<std::vector<int32_t>>& codes, bool emptyClears) {
        if (!names || !codes) return false;
        if (names->empty()) {
            if (emptyClears) list->clear();
            return false;
        }
        list->clear();
        for (size_t i = 0; i < names->size(); ++i) {
            // For example, names {"A4","","Letter"} with codes {9,1} add only A4 with 9: the empty
            // name is skipped, and Letter has no code at index 2.
            if ((*names)[i].empty() || i >= codes->size()) continue;
            list->addItem(q((*names)[i]), static_cast<int>((*codes)[i]));
        }
        return true;
    };
    PrinterDriver::Printer pre;
    // When a step reports failure, the handler ends and the later lists stay as they were.
    if (!run.step([&] { pre = preselection(id.device, id.port); })) return;
    if (!run.step([&] {
            if (fill(SizeList, driver_->paperNames(id.device, id.port), driver_->papers(id.device, id.port), false)) {
                // The orientation and size are preselected only when the size list was actually
                // refilled. click() also swaps the orientation picture.
                OrientOpt[pre.orientation == 2 ? 2 : 1]->click();
                selectByData(SizeList, pre.paperSize, true);
            }
        }))
        return;
    run.step([&] {
        if (fill(SourceList, driver_->binNames(id.device, id.port), driver_->bins(id.device, id.port), true)) {
            OrientOpt[pre.orientation == 2 ? 2 : 1]->click();
            // The size is chosen again after the sources load, together with the source's own
            // preselection.
            selectByData(SizeList, pre.paperSize, true);
            selectByData(SourceList, pre.paperBin, true);
        }
    });
}

// DialogOK is set before done(), so the set-up command sees it as soon as exec returns Accepted.
void NTisShit::OKButton_Click() {
    kvr::DialogOK = kvr::vbTrue;
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

// reject() ends exec with Rejected after DialogOK is cleared.
void NTisShit::CancelButton_Click() {
    kvr::DialogOK = kvr::vbFalse;
    reject();
}

// Each call builds a new Form, so the dialog lists the printers anew.
std::unique_ptr<CM_MENU::PrinterSetupForm> loadPrinterSetupForm(std::shared_ptr<PrinterDriver> driver) {
    return std::make_unique<Form>(std::move(driver));
}

}  // namespace kvr::printing
