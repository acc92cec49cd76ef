/*
 * Implements the test host: a widget holding a picture box and a drawing reader, which keeps the
 * entity kinds picked in the import options window and applies them each time it opens a drawing.
 * Opening replaces the reader, so fitting, drawing, picking and printing all work on whatever
 * drawing was opened last. worldAt and pixelOf map between picture pixels and world coordinates
 * through the surface's scale, and the picking and click members build on worldAt. Printing fills
 * the shared PlanDrawContext before the reader prints into it.
 */
#include "CadReaderHost.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>

#include "CadSource.h"
#include "LIB_API_Printer.h"
#include "LIB_DRAW.h"
#include "PlanDrawContext.h"
#include "PrinterObject.h"
#include "ReadBlockEntities.h"

namespace kvr::cad::test {

CadReaderHost::CadReaderHost(int width, int height, QWidget* parent)
    : QWidget(parent), surface_(std::make_unique<kvr::plan::PictureBox>(width, height)),
      reader_(std::make_unique<Lib_DWGImport::PreviewDWG>()) {
    setFixedSize(width, height);
    setWindowTitle("CAD drawing");
}

CadReaderHost::~CadReaderHost() = default;

bool CadReaderHost::askOptions(const std::function<void(Lib_DWGImport::DWGImportDialog*)>& drive) {
    Lib_DWGImport::DWGImportDialog dialog(this);
    if (drive) drive(&dialog);
    dialog.exec();
    // On Cancel choices_ keeps its earlier values, which default to every kind.
    if (!dialog.OK_Pressed()) return false;
    choices_ = {dialog.IncludeLines(), dialog.IncludeArcs(),  dialog.IncludeEllipse(),
                dialog.IncludeSplines(), dialog.IncludeText(), dialog.IncludeBlocks()};
    return true;
}

bool CadReaderHost::open(const std::string& path, bool paperSpace) {
    // Replacing the reader destroys the previous one, so its layer visibility, selection and block
    // definitions do not carry over to the new drawing.
    reader_ = std::make_unique<Lib_DWGImport::PreviewDWG>();
    Lib_DWGImport::PreviewDWG& r = *reader_;
    // Arcs and ellipses are set as option 2 while splines and text use 1; the same arc and ellipse
    // options go into the block read, so blocks and drawing are read alike.
    r.IncludeArcs = choices_.arcs ? 2 : 0;
    r.IncludeEllipse = choices_.ellipses ? 2 : 0;
    r.IncludeSpline = choices_.splines ? 1 : 0;
    r.IncludeText = choices_.text ? 1 : 0;
    r.setShow_Lines(choices_.lines);
    r.setShow_Blocks(choices_.blocks);
    Lib_DWGImport::BlockReadOptions options;
    options.arcOption = r.IncludeArcs;
    options.ellipseOption = r.IncludeEllipse;
    options.importText = choices_.text;
    if (choices_.blocks) {
        // The block definitions go in before the read (the reader takes
        // inserts of the blocks it holds). A file the reader will refuse
        // or not find brings none.
        try {
            kvr::cad::CadSource source = kvr::cad::CadSource::open(path);
            if (source.readAll()) Lib_DWGImport::ReadBlockDefinitions(source, *r.mod_dispBlockDWG, options);
        } catch (...) {
        }
    }
    return r.Open_Autocad_File(path, paperSpace, options.arcOption, options.ellipseOption, choices_.lines, nullptr,
                               nullptr, nullptr, choices_.text);
}

void CadReaderHost::showAllLayers(bool visible) {
    for (int32_t i = 1; i <= reader_->Number_Of_Layers(); ++i) reader_->setLayer_Visible(i, visible);
}

bool CadReaderHost::fitToDrawing() {
    reader_->ReturnMaxMin(minX_, maxX_, minY_, maxY_);
    // Inverted extents mean nothing is shown; scaling to them would give a negative width.
    if (minX_ > maxX_ || minY_ > maxY_) return false;
    LIB_DRAW::scaleToFit(*surface_, minX_, maxX_, minY_, maxY_, 0.05);
    return true;
}

void CadReaderHost::draw(int32_t pointColour, int32_t singleColour) {
    surface_->Cls();
    reader_->DrawDXF(*surface_, pointColour, singleColour);
    update();
    setFocus();
}

// Linear map, e.g. ScaleLeft 1000, ScaleWidth 200, ClientWidth 400: pixel x 100 gives 1000 + 100 *
// 200 / 400 = 1050; pixelOf inverts this and rounds.
QPointF CadReaderHost::worldAt(QPointF pixel) const {
    const auto& s = *surface_;
    return {s.ScaleLeft() + pixel.x() * s.ScaleWidth() / s.ClientWidth(),
            s.ScaleTop() + pixel.y() * s.ScaleHeight() / s.ClientHeight()};
}

QPoint CadReaderHost::pixelOf(double x, double y) const {
    const auto& s = *surface_;
    return {int(std::lround((x - s.ScaleLeft()) * s.ClientWidth() / s.ScaleWidth())),
            int(std::lround((y - s.ScaleTop()) * s.ClientHeight() / s.ScaleHeight()))};
}

bool CadReaderHost::nearestAt(QPoint pixel, std::string& handle, int32_t& vertex, bool selectLines) {
    const QPointF w = worldAt(pixel);
    handle = "-1";
    vertex = -1;
    return reader_->FindNearestEntity(w.x(), w.y(), false, handle, vertex, selectLines);
}

void CadReaderHost::printToPdf(const std::string& pdfFile, double rotation, int32_t singleColour) {
    auto& printer = kvr::ui::Printer();
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(QString::fromStdString(pdfFile));
    // The page size and twips per pixel come from the printer before any plan value is set from
    // them.
    LIB_API::getDeviceTwipMetrics(printer.hDC(), PlanDrawContext.printableWidth, PlanDrawContext.printableHeight,
                                  PlanDrawContext.twipsPerPixelX, PlanDrawContext.twipsPerPixelY);
    double minX, maxX, minY, maxY;
    reader_->ReturnMaxMin(minX, maxX, minY, maxY);
    if (minX <= maxX && minY <= maxY) {
        // The extents fitted to the page with a tenth to spare, Northing up.
        const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
        const double pageW = printer.Width(), pageH = printer.Height();
        const double scale = std::min(pageW / w, pageH / h) / 1.1;
        PlanDrawContext.planScale = scale;
        PlanDrawContext.planOriginX = (minX + maxX) / 2 - pageW / 2 / scale;
        PlanDrawContext.planOriginY = (minY + maxY) / 2 + pageH / 2 / scale;
        PlanDrawContext.viewMinX = PlanDrawContext.planOriginX;
        PlanDrawContext.viewMaxX = PlanDrawContext.planOriginX + pageW / scale;
        PlanDrawContext.viewMaxY = PlanDrawContext.planOriginY;
        PlanDrawContext.viewMinY = PlanDrawContext.planOriginY - pageH / scale;
        reader_->PrintDXF((minX + maxX) / 2, (minY + maxY) / 2, rotation, singleColour);
    }
    // The document is ended even when nothing was printed.
    LIB_API::endPrinterDoc();
}

void CadReaderHost::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // draw calls update, which brings this copy of the surface's image to the window.
    p.drawImage(0, 0, surface_->image());
}

void CadReaderHost::mousePressEvent(QMouseEvent* e) {
    // The clicked handle and vertex are recorded first; the selection chosen by clickSelects then
    // does its own pick at the same pixel.
    nearestAt(e->position().toPoint(), clickedHandle, clickedVertex);
    selectOnClick(e->position().toPoint());
}

}  // namespace kvr::cad::test
