#pragma once
// The printer as the drawing code addresses it, over a QPrinter: page extent
// in twips, a scale that starts as twips from the paper's corner, lines in
// scale units, the current font, paper size and orientation by their
// numbers, a device context for pixel drawing, new page and end of document.
// The document starts with the first drawing call. Tests print to PDF by
// giving the QPrinter an output file name.
#include <cstdint>
#include <memory>

#include <QString>

#include "DrawingSurface.h"

class QPrinter;
class QPainter;

namespace kvr::io {
class FileSet;
}

namespace kvr::ui {

// Paper size numbers.
enum PaperSizeCode : int {
    PaperLetter = 1,
    PaperTabloid = 3,
    PaperLedger = 4,
    PaperLegal = 5,
    PaperExecutive = 7,
    PaperA3 = 8,
    PaperA4 = 9,
    PaperA5 = 11,
    PaperB4 = 12,
    PaperB5 = 13,
    PaperA2 = 66,
    PaperUser = 256,
};
enum OrientationCode : int { OrientPortrait = 1, OrientLandscape = 2 };
enum ColorModeCode : int { ColorMonochrome = 1, ColorColour = 2 };

class PrinterObject final : public DrawingSurface {
public:
    PrinterObject();
    ~PrinterObject() override;
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    QPrinter& qprinter() { return *printer_; }

    double Width() const override;
    double Height() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;
    // The device context; starts the document when none is open.
    gdi::DeviceContext& hDC() override;

    QPainter* activePainter() override { return &painter(); }

    int PaperSize() const;
    void setPaperSize(int code);
    int Orientation() const;
    void setOrientation(int code);
    int ColorMode() const;
    void setColorMode(int code);

    void NewPage();
    // Ends the document: the pages drawn are sent. A PDF is written under a
    // hidden name beside the file chosen and then put in its place (the
    // file layer's commit), so a print that fails leaves the old PDF; the
    // failure is reported and false returned.
    bool EndDoc();
    bool documentOpen() const { return painter_ != nullptr; }
    // The painter of the open document (started when none is open).
    QPainter& painter();

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<gdi::PainterDeviceContext> dc_;
    // The PDF being written: the file chosen and its new content's set.
    std::unique_ptr<kvr::io::FileSet> pdf_;
    QString pdfTarget_;
    int pdfError_ = 0;  // why the PDF could not be staged
};

// The program's printer, made on first use. Program-wide state: it is
// dropped (its document ended) when the program's state is reset.
PrinterObject& Printer();

}  // namespace kvr::ui
