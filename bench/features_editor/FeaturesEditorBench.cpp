// Opening a features file of 10,000 codes in the features editor, and
// sorting its grid. The target: opening within 2 times BM_ReaderAndBareGrids,
// which reads the same file with the features-file reader and fills two bare
// QTableWidgets with the same texts; each sort within that bound too.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "FeaturesEditor.h"
#include "FeaturesFileReader.h"
#include "ProgramSettings.h"
#include "ScriptedInteraction.h"

namespace {

namespace fs = std::filesystem;

// A support folder with a symbol file, and a features file of n codes: 60 %
// points, 40 % lines, codes in scrambled order, a few dozen layers.
const std::string& featuresFile(int64_t n) {
    static std::string name;
    static int64_t made = -1;
    if (made == n) return name;
    const fs::path folder = kvr::bench::programFolder("editor");
    FILE* s = std::fopen((folder / "FEATDATA.DAT").c_str(), "wb");
    std::fputs("\".TREE\"\r\n1\r\n0,0,1,1\r\n\"-FENCE\"\r\n1\r\n0,0,1,0\r\n", s);
    std::fclose(s);
    name = (folder / "features.ini").string();
    std::string points = "[Points]\r\n", lines = "[Lines]\r\n";
    for (int64_t k = 0; k < n; ++k) {
        const int64_t i = (k * 7919) % n;
        const std::string code = "C" + std::to_string(i);
        const std::string layer = "Layer" + std::to_string(i % 40);
        if (i % 10 < 6)
            points += code + "=.SYM" + std::to_string(i % 50) + ",255,1,-1,0,0,0.5,0,0,0.6,0.6,0.2,0,\"\"," + layer +
                      ",3,Arial,,0,0,,0,1,,0,\r\n";
        else
            lines += code + "=-DASH,8421504,1,-1,0,0,0.5,0,0,0,0,0,0,0.2,1,\"\"," + layer +
                     ",3,Arial,0,0,0,,1.2,,,0,,,0,0\r\n";
    }
    FILE* f = std::fopen(name.c_str(), "wb");
    const std::string all = points + lines + "[standard]\r\nREC=255,0.2,Symbols\r\n";
    std::fwrite(all.data(), 1, all.size(), f);
    std::fclose(f);
    made = n;
    return name;
}

void BM_ReaderAndBareGrids(benchmark::State& state) {
    const std::string& file = featuresFile(kvr::bench::size(state.range(0), 200));
    for (auto _ : state) {
        features_editor::FeaturesEditorDoc d;
        FeatFile::ReadFeaturesFile(file, d.pointDefs, d.pointDefCount, d.lineDefs, d.lineDefCount,
                                   d.defaultShapeStyles, d.defaultShapeLayers, d.annotationTexts, d.layerNames,
                                   d.layerCount);
        const std::vector<features_editor::GridRow> rows[2] = {d.lineGridRows(), d.pointGridRows()};
        QTableWidget grids[2];
        for (int g = 0; g < 2; ++g) {
            grids[g].setColumnCount(7);
            grids[g].setRowCount(static_cast<int>(rows[g].size()));
            for (int r = 0; r < static_cast<int>(rows[g].size()); ++r)
                for (int c = 0; c < static_cast<int>(rows[g][size_t(r)].cells.size()); ++c)
                    grids[g].setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[g][size_t(r)].cells[size_t(c)])));
        }
        benchmark::DoNotOptimize(grids[1].rowCount());
    }
}
BENCHMARK(BM_ReaderAndBareGrids)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenInEditor(benchmark::State& state) {
    const std::string& file = featuresFile(kvr::bench::size(state.range(0), 200));
    for (auto _ : state) {
        FeaturesEditor e;
        e.setLoadRequest({file, ""});
        e.Form_Activate();
        benchmark::DoNotOptimize(e.grids[1]->rowCount());
    }
}
BENCHMARK(BM_OpenInEditor)->Arg(10000)->Unit(benchmark::kMillisecond);

// Sorting the points grid by each Sort entry in turn (field code, plan feature, layer).
void BM_SortGrid(benchmark::State& state) {
    const std::string& file = featuresFile(kvr::bench::size(state.range(0), 200));
    FeaturesEditor e;
    e.setLoadRequest({file, ""});
    e.Form_Activate();
    int entry = 0;
    for (auto _ : state) {
        entry = (entry + 1) % 3;
        e.MNU_Settings_Sort_Click(entry);
        benchmark::DoNotOptimize(e.grids[1]->rowCount());
    }
}
BENCHMARK(BM_SortGrid)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
