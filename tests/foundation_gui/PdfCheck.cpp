#include "PdfCheck.h"

#include <QProcess>
#include <QRegularExpression>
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

PdfWords pdfWords(const std::filesystem::path& pdf) {
    const QString html = QString::fromUtf8(
        run("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(pdf.string()), "-"}));
    PdfWords out;
    static const QRegularExpression page(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re");
    if (const auto m = page.match(html); m.hasMatch()) {
        out.pageWidth = m.captured(1).toDouble();
        out.pageHeight = m.captured(2).toDouble();
    }
    static const QRegularExpression word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        out.words.push_back({text.toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return out;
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
