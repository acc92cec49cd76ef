#pragma once
// Reading back what was printed to a PDF: its text (pdftotext) and its pages
// as pictures (pdftoppm).
#include <QImage>
#include <QRect>
#include <filesystem>
#include <string>
#include <vector>

namespace kvr::test {

// The text of the PDF, laid out as on the page.
std::string pdfText(const std::filesystem::path& pdf);
// A word of page 1 and its box, in points from the page's top-left corner.
struct PdfWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct PdfWords {
    double pageWidth = 0, pageHeight = 0;
    std::vector<PdfWord> words;
};
PdfWords pdfWords(const std::filesystem::path& pdf);
// Page 1 rendered at `dpi`, without smoothing of lines.
QImage pdfPage(const std::filesystem::path& pdf, int dpi);
// The bounding box of the pixels that pass `test`; empty when none do.
QRect boundingBoxOf(const QImage& image, bool (*test)(QRgb));

inline bool isDark(QRgb c) { return qGray(c) < 128; }
inline bool isRed(QRgb c) { return qRed(c) > 160 && qGreen(c) < 100 && qBlue(c) < 100; }
inline bool isBlue(QRgb c) { return qBlue(c) > 160 && qRed(c) < 100 && qGreen(c) < 100; }

}  // namespace kvr::test
