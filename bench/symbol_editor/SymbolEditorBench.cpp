// The symbol editor's reader and writer of a symbol file of 5,000 symbols and
// 200,000 strokes, each against splitting the same lines at commas with
// std::from_chars / std::to_chars; and a redraw of a 20,000-stroke symbol
// from the segment table against one QPainter::drawLines of its segments;
// a pick and a snap on a 100,000-stroke symbol against a redraw of it; Paste
// of 10,000 rows and its Undo against filling the table with those rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <charconv>
#include <random>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "CanvasView.h"
#include "FeaturesDefinitionEditor.h"
#include "ProgramSettings.h"
#include "SymbolTools.h"
#include <QClipboard>
#include <QComboBox>
#include <filesystem>
#include "KvrGrid.h"
#include "PictureBox.h"
#include "SymbolCanvas.h"
#include "SymbolFile.h"

using namespace symbol_editor;

namespace {

// 5,000 symbols of 40 strokes each (tiny: 25 of 40).
const std::string& bigFile() {
    static const std::string text = [] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> d(-10, 10);
        const int64_t symbols = kvr::bench::size(5000, 25);
        std::string t;
        char buf[32];
        for (int64_t s = 0; s < symbols; ++s) {
            t += "\".S" + std::to_string(s) + "\"\r\n40\r\n";
            for (int k = 0; k < 40; ++k) {
                for (int c = 0; c < 4; ++c) {
                    const auto r = std::to_chars(buf, buf + sizeof buf, d(rng), std::chars_format::general, 15);
                    t.append(buf, r.ptr);
                    t += c < 3 ? ',' : '\r';
                }
                t += '\n';
            }
        }
        return t;
    }();
    return text;
}

void BM_ReadSymbolFile(benchmark::State& state) {
    int32_t strokes = 0;
    for (auto _ : state) {
        EditorDocument doc;
        parseSymbolFile(bigFile(), doc);
        benchmark::DoNotOptimize(doc.strokeX1.data());
        strokes = doc.nextFreeSlot();
    }
    state.counters["strokes"] = double(strokes);
}

// The baseline: the same lines split at commas, numbers by std::from_chars.
void BM_ReadBaseline(benchmark::State& state) {
    const std::string& t = bigFile();
    for (auto _ : state) {
        std::vector<double> values;
        std::vector<std::string> names;
        size_t pos = 0;
        while (pos < t.size()) {
            const size_t end = t.find('\r', pos);
            const std::string_view line(t.data() + pos, end - pos);
            if (line.front() == '"') names.emplace_back(line.substr(1, line.size() - 2));
            else {
                size_t s = 0;
                while (s <= line.size()) {
                    const size_t comma = std::min(line.find(',', s), line.size());
                    double v = 0;
                    std::from_chars(line.data() + s, line.data() + comma, v);
                    values.push_back(v);
                    s = comma + 1;
                }
            }
            pos = end + 2;
        }
        benchmark::DoNotOptimize(values.data());
    }
}

void BM_SaveSymbolFile(benchmark::State& state) {
    EditorDocument doc;
    parseSymbolFile(bigFile(), doc);
    for (auto _ : state) {
        std::string out = formatSymbolFile(doc);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_SaveBaseline(benchmark::State& state) {
    EditorDocument doc;
    parseSymbolFile(bigFile(), doc);
    for (auto _ : state) {
        std::string out;
        char buf[32];
        for (int i = 0; i < doc.entryCount(); ++i) {
            out += "\"." + doc.names[size_t(i)] + "\"\r\n" + std::to_string(doc.strokeCount[size_t(i)]) + "\r\n";
            for (int32_t k = doc.firstStroke[size_t(i)]; k < doc.firstStroke[size_t(i)] + doc.strokeCount[size_t(i)];
                 ++k) {
                for (double v : {doc.strokeX1[size_t(k)], doc.strokeY1[size_t(k)], doc.strokeX2[size_t(k)],
                                 doc.strokeY2[size_t(k)]}) {
                    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
                    out.append(buf, r.ptr);
                    out += ',';
                }
                out.back() = '\r';
                out += '\n';
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

std::vector<RowValues> strokes() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> d(-1, 1);
    std::vector<RowValues> r(size_t(kvr::bench::size(20000, 500)));
    for (RowValues& v : r) v = {d(rng), d(rng), d(rng), d(rng)};
    return r;
}

void BM_RedrawFromTable(benchmark::State& state) {
    kvr::ui::KvrGrid grid;
    grid.setColumnHeaders({"Start X", "Start Y", "End X", "End Y"});
    const auto rows = strokes();
    grid.setRows(int(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        const float v[4] = {rows[r].x1, rows[r].y1, rows[r].x2, rows[r].y2};
        for (int c = 0; c < 4; ++c) grid.setCellText(int(r) + 1, c, QString::number(v[c]));
    }
    GridRows table(grid);
    kvr::plan::PictureBox pic(800, 600);
    CanvasView canvas(pic);
    canvas.computeExtents(table);
    for (auto _ : state) {
        canvas.redraw(table);
        benchmark::DoNotOptimize(pic.image().constBits());
    }
}

void BM_RedrawBaseline(benchmark::State& state) {
    const auto rows = strokes();
    QImage image(800, 600, QImage::Format_RGB32);
    std::vector<QLineF> lines;
    for (const RowValues& v : rows)
        lines.emplace_back((v.x1 + 1.1) * 360, (1.1 - v.y1) * 270, (v.x2 + 1.1) * 360, (1.1 - v.y2) * 270);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.drawLines(lines.data(), int(lines.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The segment table filled with n random strokes.
void fillGrid(kvr::ui::KvrGrid& grid, size_t n) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-1, 1);
    grid.setRows(int(n) + 1);
    for (size_t r = 0; r < n; ++r)
        for (int c = 0; c < 4; ++c) grid.setCellText(int(r) + 1, c, QString::number(d(rng)));
}

struct BigSymbol {
    kvr::ui::KvrGrid grid;
    GridRows table{grid};
    kvr::plan::PictureBox pic{800, 600};
    CanvasView canvas{pic};
    BigSymbol() {
        grid.setColumnHeaders({"Start X", "Start Y", "End X", "End Y"});
        fillGrid(grid, size_t(kvr::bench::size(100000, 1000)));
        canvas.computeExtents(table);
        canvas.redraw(table);
    }
};

BigSymbol& bigSymbol() {
    static BigSymbol s;
    return s;
}

// One click of the Select tool and one snapped end of an added stroke.
void BM_PickAndSnap100k(benchmark::State& state) {
    BigSymbol& s = bigSymbol();
    float x = 0.3f, y = -0.2f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nearestRow(s.table, 0.3, -0.2));
        x = 0.3f, y = -0.2f;
        benchmark::DoNotOptimize(SnapToPoint(s.table, 0.05, x, y));
    }
}

void BM_Redraw100k(benchmark::State& state) {
    BigSymbol& s = bigSymbol();
    for (auto _ : state) {
        s.canvas.redraw(s.table);
        benchmark::DoNotOptimize(s.pic.image().constBits());
    }
}

std::string pastedRows() {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> d(-1, 1);
    std::string t;
    for (int64_t r = 0; r < kvr::bench::size(10000, 200); ++r)
        for (int c = 0; c < 4; ++c) t += QString::number(d(rng)).toStdString() + (c < 3 ? "\t" : "\n");
    return t;
}

// The editor shown with a new symbol of one empty row, the table focused.
struct PasteEditor {
    symbol_editor::FeaturesDefinitionEditor e;
    PasteEditor() {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kvr_bench_symbol_paste";
        std::filesystem::create_directories(dir);
        kvr::ProgramFolder = dir.string() + "/";
        e.show();
        std::string name = "P";
        e.AddFeature(name, false);
        QApplication::setActiveWindow(&e);
        e.numbersGrid->setFocus();
        QApplication::processEvents();
    }
    ~PasteEditor() { e.tableChanged = e.fileModified = false; }
};

// Edit > Paste of 10,000 rows into a one-row symbol, and Edit > Undo.
void BM_PasteAndUndo10k(benchmark::State& state) {
    PasteEditor p;
    QApplication::clipboard()->setText(QString::fromStdString(pastedRows()));
    for (auto _ : state) {
        p.e.numbersGrid->setSelection(0, 1, 0, 1);
        p.e.MNU_Edit_Paste_Click();
        p.e.MNU_Edit_Undo_Click();
    }
    state.counters["rows after undo"] = p.e.numbersGrid->Rows() - 1;
}

// The baseline: the same rows written into the editor's table and taken out again.
void BM_FillTable10k(benchmark::State& state) {
    PasteEditor p;
    kvr::ui::KvrGrid& grid = *p.e.numbersGrid;
    const std::string text = pastedRows();
    for (auto _ : state) {
        const QStringList lines = QString::fromStdString(text).split('\n', Qt::SkipEmptyParts);
        grid.setRows(int(lines.size()) + 1);
        for (int r = 0; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split('\t');
            for (int c = 0; c < 4; ++c) grid.setCellText(r + 1, c, cells[c]);
        }
        grid.setRows(2);
    }
}

BENCHMARK(BM_PickAndSnap100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteAndUndo10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTable10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSymbolFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSymbolFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFromTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
