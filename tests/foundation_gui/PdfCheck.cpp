#include "PdfCheck.h"

#include <QProcess>
#include <QStringList>

namespace kvr::test {

namespace {
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return p.readAllStandardOutput();
}
}  // namespace

std::string pdfText(const std::filesystem::path& pdf) {
    return run("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"}).toStdString();
}

QImage pdfPage(const std::filesystem::path& pdf, int dpi) {
    const std::string root = pdf.string() + ".page";
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-aaVector", "no", "-f", "1", "-l", "1", "-singlefile",
                     QString::fromStdString(pdf.string()), QString::fromStdString(root)});
    QImage img(QString::fromStdString(root + ".png"));
    return img.convertToFormat(QImage::Format_RGB32);
}

QRect boundingBoxOf(const QImage& image, bool (*test)(QRgb)) {
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (test(line[x])) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    }
    if (maxX < 0) return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

}  // namespace kvr::test
