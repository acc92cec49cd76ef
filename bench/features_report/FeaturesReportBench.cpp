// The printed feature codes report of 10,000 codes (200 under CI) to a PDF
// file, beside its baseline: the same texts and symbol strokes, page by page,
// drawn with QPainter on a QPdfWriter (the target: at most 2 times the
// baseline).
// - FeatureCodesReport: features_editor::printFeatureCodesReport on the
//   program's printer writing a PDF;
// - BaselinePdfWriter: QPainter on a QPdfWriter at the same resolution, the
//   same pages, texts and strokes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "FeatFileSort.h"
#include "FeatureCodesReport.h"
#include "Interaction.h"
#include "PrinterObject.h"
#include "ScriptedInteraction.h"

using namespace features_editor;

namespace {

// A report host whose printing flag and row progress calls do nothing, so the timing holds only
// the report's own work.
class QuietHost : public FeatureCodesReportHost {
public:
    void setPrinting(bool) override {}
    void showRow(bool, int) override {}
};

struct Codes {
    FeatFile::FeatureSymbolTables symbols;
    FeatureCodesReportInput input;
};

const Codes& codes() {
    // Built once on first use and shared by both benchmarks; even indices become line rows
    // referencing "-SOLID" and odd ones point rows using ".TREE", so n = 200 gives 100 of each;
    // line rows carry seven cells, point rows six.
    static const Codes c = [] {
        Codes r;
        r.symbols.FeatureDefNames = {"", "-SOLID", ".TREE"};
        r.symbols.LinesPerFeatureDef = {0, 1, 4};
        r.symbols.FeatureDefLines = {{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};
        r.symbols.lastfeat = 2;
        const int64_t n = kvr::bench::size(10000, 200);
        for (int64_t i = 0; i < n; ++i) {
            const std::string code = "C" + std::to_string(i);
            if (i % 2 == 0) {
                r.input.lineRows.push_back(GridRow{{code, "-SOLID", "", "Walls", "0.5", "None", "Yes"}, 255});
                r.input.lineReferences.push_back("-SOLID");
                r.input.lineThickness.push_back(0.5f);
            } else {
                r.input.pointRows.push_back(GridRow{{code, ".TREE", "", "Trees", "0.25", "Yes"}, 65280});
                r.input.pointThickness.push_back(0.25f);
            }
        }
        r.input.layerNames = {"Walls", "Trees"};
        r.input.featuresFileName = "/job/features.ini";
        r.input.symbols = &r.symbols;
        return r;
    }();
    return c;
}

// Set by FeatureCodesReport and read by BaselinePdfWriter to spread its rows over the same number
// of pages; it stays 1 if the baseline runs first.
int reportPages = 1;

void FeatureCodesReport(benchmark::State& state) {
    QTemporaryDir dir;
    // The program's shared printer is switched to PDF output in a temporary folder on A4, so the
    // report writes a file; the baseline later reads this printer's resolution to match it.
    auto& printer = kvr::ui::Printer();
    printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
    printer.qprinter().setOutputFileName(dir.filePath("report.pdf"));
    printer.qprinter().setPageSize(QPageSize(QPageSize::A4));
    QuietHost host;
    for (auto _ : state) {
        const ReportResult r = printFeatureCodesReport(codes().input, host);
        // Clamped to at least 1 because the baseline divides by it.
        reportPages = std::max(1, r.pages);
        benchmark::DoNotOptimize(r.pages);
    }
    state.counters["pages"] = reportPages;
}
BENCHMARK(FeatureCodesReport)->Unit(benchmark::kMillisecond);

void BaselinePdfWriter(benchmark::State& state) {
    QTemporaryDir dir;
    const Codes& c = codes();
    const int total = int(c.input.lineRows.size() + c.input.pointRows.size());
    // Ceiling division, so every row lands on a page: 10,000 rows over 3 pages gives 3,334 per
    // page, with the last page holding 3,332.
    const int perPage = (total + reportPages - 1) / reportPages;
    const int resolution = kvr::ui::Printer().qprinter().resolution();
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath("baseline.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(resolution);
        QPainter p(&writer);
        p.setFont(QFont("Courier New", 10));
        // The page height is split into perPage + 4 row heights: the title on row 1, the frame
        // from row 2 with headings at 2.5, and data rows from row 3 onward.
        const double row = writer.height() / double(perPage + 4);
        const double w = writer.width();
        for (int i = 0; i < total; ++i) {
            const int onPage = i % perPage;
            // A new page starts each time the row index wraps to 0 on a page, except for the very
            // first row, which uses the writer's first page.
            if (i > 0 && onPage == 0) writer.newPage();
            if (onPage == 0) {
                p.drawText(QPointF(0, row), "KVR Feature Codes");
                p.drawRect(QRectF(0, 2 * row, w, perPage * row));
                // Eight headings and column lines at ninths of the width, drawn once per page.
                for (int j = 1; j <= 8; ++j) {
                    p.drawText(QPointF(j * w / 9, 2.5 * row), "Heading");
                    p.drawLine(QPointF(j * w / 9, 2 * row), QPointF(j * w / 9, (perPage + 2) * row));
                }
            }
            // Rows are taken lines first, then points; an index past the line rows is shifted down
            // by their count to index pointRows.
            const bool point = i >= int(c.input.lineRows.size());
            const GridRow& g = point ? c.input.pointRows[size_t(i) - c.input.lineRows.size()] : c.input.lineRows[size_t(i)];
            const double y = (onPage + 3) * row;
            // Points get a green pen and four strokes offset by 5 each, lines a blue pen and one
            // stroke, all with pen width 6.
            p.setPen(QPen(QColor(0, point ? 255 : 0, point ? 0 : 255), 6));
            const int strokes = point ? 4 : 1;
            for (int s = 0; s < strokes; ++s) p.drawLine(QPointF(10 + s * 5, y), QPointF(row * 0.8 + s * 5, y - row / 2));
            p.setPen(Qt::black);
            // Seven texts per row: cells 0, 1, 3 and 4, the colour number, then "Point" and cell 5
            // for points or cells 5 and 6 for lines, since point rows have only six cells.
            const std::string texts[7] = {g.cells[0], g.cells[1], g.cells[3], g.cells[4], std::to_string(g.colour),
                                          point ? "Point" : g.cells[5], g.cells[point ? 5 : 6]};
            for (int k = 0; k < 7; ++k) p.drawText(QPointF((k + 1) * w / 9, y), QString::fromStdString(texts[k]));
            // The colour's description is drawn a third of a row below the row, in column 6.
            p.drawText(QPointF(6 * w / 9, y + row / 3), QString::fromStdString(FeatFile::DescribeColour(g.colour)));
        }
        // Ending the painter finishes the PDF file inside the timed loop.
        p.end();
        benchmark::DoNotOptimize(writer.height());
    }
}
BENCHMARK(BaselinePdfWriter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
