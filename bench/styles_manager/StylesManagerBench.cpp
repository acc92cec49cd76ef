// The Line and Point Styles Manager listing a symbol file of 5,000
// definitions with their samples. The target: within 2 times
// BM_QPainterStrokes, which draws the same strokes with QPainter into as many
// images of the sample's size (a line style's pattern repeated across the
// image, as the sample shows it; a symbol's strokes once).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "FeatureSymbols.h"
#include "ProgramSettings.h"
#include "RtNumber.h"
#include "ScriptedInteraction.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"
#include "frmLineStyle_Manager.h"

namespace {

namespace fs = std::filesystem;

// A symbol file of n definitions: every third a point symbol of 8 strokes
// (an octagon), the others dash patterns of 1 to 4 strokes.
const std::string& symbolFile(int64_t n) {
    static std::string name;
    static int64_t made = -1;
    if (made == n) return name;
    const fs::path folder = kvr::bench::programFolder("styles");
    name = (folder / "FEATDATA.DAT").string();
    std::string text;
    for (int64_t i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            text += "\".SYM" + std::to_string(i) + "\"\r\n8\r\n";
            for (int k = 0; k < 8; ++k) {
                const double a = k * M_PI / 4, b = (k + 1) * M_PI / 4;
                // Numbers with a full stop whatever the locale the application took.
                text += kvr::rt::CStr(0.5 * std::cos(a)) + "," + kvr::rt::CStr(0.5 * std::sin(a)) + "," +
                        kvr::rt::CStr(0.5 * std::cos(b)) + "," + kvr::rt::CStr(0.5 * std::sin(b)) + "\r\n";
            }
        } else {
            const int dashes = 1 + int(i % 4);
            text += "\"-LINE" + std::to_string(i) + "\"\r\n" + std::to_string(dashes) + "\r\n";
            for (int k = 0; k < dashes; ++k) {
                const double x = double(k) / dashes;
                text += std::to_string(x) + ",0," + std::to_string(x + 0.5 / dashes) + ",0\r\n";
            }
        }
    }
    FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    made = n;
    return name;
}

void BM_QPainterStrokes(benchmark::State& state) {
    const std::string& file = symbolFile(kvr::bench::size(state.range(0), 200));
    FeatFile::FeatureSymbolTables t;
    FeatFile::ReadFeatDataFile(file, t);
    const int w = kvr::twips::toPixelsX(5475), h = kvr::twips::toPixelsY(375);
    for (auto _ : state) {
        for (int d = 1; d <= t.lastfeat; ++d) {
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(QColor(0, 0, 255));
            const int first = t.firstRow(d), count = t.LinesPerFeatureDef[size_t(d)];
            const bool line = t.FeatureDefNames[size_t(d)][0] == '-';
            const int copies = line ? 14 : 1;
            const double unit = line ? w / 13.5 : h * 0.8;
            for (int c = 0; c < copies; ++c)
                for (int r = first; r < first + count; ++r) {
                    const auto& s = t.FeatureDefLines[size_t(r)];
                    const double ox = line ? c * unit : w / 2.0, oy = h / 2.0;
                    p.drawLine(QPointF(ox + s[0] * unit, oy - s[1] * unit), QPointF(ox + s[2] * unit, oy - s[3] * unit));
                }
            p.end();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_QPainterStrokes)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ManagerList(benchmark::State& state) {
    const std::string& file = symbolFile(kvr::bench::size(state.range(0), 200));
    for (auto _ : state) {
        frmLineStyle_Manager m;
        m.setFeatFile(file);
        benchmark::DoNotOptimize(m.fpSpread1->MaxRows());
    }
}
BENCHMARK(BM_ManagerList)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
