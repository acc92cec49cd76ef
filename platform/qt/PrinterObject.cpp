#include "PrinterObject.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <cmath>
#include <filesystem>

#include "AtomicWrite.h"
#include "FileSet.h"
#include "GlobalState.h"
#include "Interaction.h"

namespace kvr::ui {

namespace {

struct PaperEntry {
    int code;
    QPageSize::PageSizeId id;
};
constexpr PaperEntry Papers[] = {
    {PaperLetter, QPageSize::Letter}, {PaperTabloid, QPageSize::Tabloid}, {PaperLedger, QPageSize::Ledger},
    {PaperLegal, QPageSize::Legal},   {PaperExecutive, QPageSize::Executive}, {PaperA3, QPageSize::A3},
    {PaperA4, QPageSize::A4},         {PaperA5, QPageSize::A5},           {PaperB4, QPageSize::B4},
    {PaperB5, QPageSize::B5},         {PaperA2, QPageSize::A2},
};

int numColorsOf(const QPrinter& p) { return p.colorMode() == QPrinter::Color ? 256 : 2; }

}  // namespace

PrinterObject::PrinterObject() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // Coordinates start at the paper's corner.
    printer_->setFullPage(true);
    printer_->setColorMode(QPrinter::Color);
}

PrinterObject::~PrinterObject() { EndDoc(); }

double PrinterObject::Width() const {
    return printer_->pageLayout().fullRectPoints().width() * 20.0;
}
double PrinterObject::Height() const {
    return printer_->pageLayout().fullRectPoints().height() * 20.0;
}
int PrinterObject::ClientWidth() const { return printer_->width(); }
int PrinterObject::ClientHeight() const { return printer_->height(); }
double PrinterObject::TwipsPerPixelX() const { return 1440.0 / printer_->logicalDpiX(); }
double PrinterObject::TwipsPerPixelY() const { return 1440.0 / printer_->logicalDpiY(); }

QPainter& PrinterObject::painter() {
    if (!painter_) {
        // A PDF goes to a hidden file beside the one chosen until it is whole.
        if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty()) {
            pdfTarget_ = printer_->outputFileName();
            pdf_ = std::make_unique<kvr::io::FileSet>();
            std::filesystem::path staged;
            pdfError_ = pdf_->stage(pdfTarget_.toStdString(), staged);
            // A PDF that cannot be staged gets a name that cannot be opened:
            // the printer refuses the document, as the printing reports, and
            // the file chosen is never written directly.
            printer_->setOutputFileName(pdfError_ ? pdfTarget_ + QStringLiteral("/")
                                                  : QString::fromStdString(staged.string()));
        }
        painter_ = std::make_unique<QPainter>();
        painter_->begin(printer_.get());
        if (dc_) dc_->setPainter(painter_.get());
    }
    return *painter_;
}

gdi::DeviceContext& PrinterObject::hDC() {
    painter();
    if (!dc_) dc_ = std::make_unique<gdi::PainterDeviceContext>(printer_.get(), painter_.get(), numColorsOf(*printer_));
    dc_->setNumColors(numColorsOf(*printer_));
    return *dc_;
}

int PrinterObject::PaperSize() const {
    const QPageSize::PageSizeId id = printer_->pageLayout().pageSize().id();
    for (const auto& e : Papers)
        if (e.id == id) return e.code;
    return PaperUser;
}

void PrinterObject::setPaperSize(int code) {
    for (const auto& e : Papers)
        if (e.code == code) {
            printer_->setPageSize(QPageSize(e.id));
            return;
        }
}

int PrinterObject::Orientation() const {
    return printer_->pageLayout().orientation() == QPageLayout::Landscape ? OrientLandscape : OrientPortrait;
}

void PrinterObject::setOrientation(int code) {
    printer_->setPageOrientation(code == OrientLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

int PrinterObject::ColorMode() const {
    return printer_->colorMode() == QPrinter::Color ? ColorColour : ColorMonochrome;
}

void PrinterObject::setColorMode(int code) {
    printer_->setColorMode(code == ColorMonochrome ? QPrinter::GrayScale : QPrinter::Color);
}

void PrinterObject::NewPage() {
    painter();
    printer_->newPage();
}

bool PrinterObject::EndDoc() {
    if (!painter_) return true;
    const bool written = painter_->end();
    painter_.reset();
    if (dc_) dc_->setPainter(nullptr);
    if (!pdf_) return written;
    std::unique_ptr<kvr::io::FileSet> set = std::move(pdf_);
    printer_->setOutputFileName(pdfTarget_);
    if (pdfError_) return false;  // the printer refused the document
    std::string why = pdfError_ ? kvr::io::failureText(pdfError_) : "it could not be written";
    if (written && !pdfError_) {
        const kvr::io::FileSet::Result r = set->commit();
        if (r.committed) return true;
        why = r.reason();
    }
    set->discard();
    msgBox("The PDF file " + pdfTarget_.toStdString() + " was not written: " + why + ". The file is as it was.",
           vbExclamation);
    return false;
}

namespace {
std::unique_ptr<PrinterObject>& programPrinter() {
    static std::unique_ptr<PrinterObject> printer;
    return printer;
}
const bool registered = kvr::rt::registerStateReset([] { programPrinter().reset(); });
}  // namespace

PrinterObject& Printer() {
    auto& p = programPrinter();
    if (!p) p = std::make_unique<PrinterObject>();
    return *p;
}

}  // namespace kvr::ui
