// Printing to a PDF file goes through the file layer: the PDF is written
// under a hidden name and put in place whole, so a print that fails, is
// killed or loses its power leaves the old PDF.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include "PrinterObject.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using kvr::test::TempDir;
using kvr::test::writeBytes;

TEST(PrinterPdfFaults, APrintedPdfIsOldOrNew) {
    TempDir dir;
    const auto s = kvr::test::checkSaveUnderFaults(
        {dir.path(), {"plan.pdf"}, true, [&] { writeBytes(dir / "plan.pdf", "%PDF old plan"); },
         [&] {
             kvr::ui::PrinterObject printer;
             printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
             printer.qprinter().setOutputFileName(QString::fromStdString((dir / "plan.pdf").string()));
             printer.painter().drawLine(0, 0, 500, 500);
             const bool printed = printer.EndDoc();
             // The printer names the file chosen again, not the hidden one.
             EXPECT_EQ(printer.qprinter().outputFileName().toStdString(), (dir / "plan.pdf").string());
             return printed;
         },
         // A PDF carries its time of making: a whole new one counts as new.
         [](const std::string&, const std::string& bytes) {
             const bool whole = bytes.rfind("%PDF-", 0) == 0 && bytes.find("%%EOF") != std::string::npos;
             return whole ? std::string("a whole new PDF") : bytes;
         }});
    EXPECT_GT(s.runs, 0);
}
