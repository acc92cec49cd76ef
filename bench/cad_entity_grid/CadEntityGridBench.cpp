// The CAD Entity Editor's grid for a drawing of 200,000 entities: filled from
// CadEntityEditTable and sorted by the Layer column. The target: within 2
// times BM_StandardItemModel, which fills a QStandardItemModel with the same
// texts (and the Colour column's backgrounds) and sorts it by that column.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <string>

#include "BenchSupport.h"
#include "BenchWidgets.h"
#include "CADEntityGridLogic.h"
#include "CadDialogGrid.h"
#include "CadEntityEditTable.h"
#include "SpreadGrid.h"

namespace {

using Lib_CADLayers::CAD_Layer_Data;
// Entity kinds, taken in turn by index modulo 6, so each kind covers a sixth of the table.
const char* const Kinds[] = {"LINE", "POLYLINE", "ARC", "INSERT", "TEXT", "CIRCLE"};

// CadEntityEditTable of n entities on 50 layers, a third of them by layer.
void makeTable(int64_t n) {
    // Size of the table last built; starting at -1 makes the first call build, and a repeated call
    // with the same n reuses the table for every benchmark.
    static int64_t made = -1;
    if (made == n) return;
    // emplace replaces any table already built for another size.
    Lib_CADLayers::CadEntityEditTable.emplace();
    Lib_CADLayers::CadEntityEditTable->reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        CAD_Layer_Data e;
        const std::string kind = Kinds[i % 6];
        char handle[16];
        // Handles are hexadecimal from 0x100 up, e.g. entity 0 gets "100" and entity 255 gets
        // "1FF".
        std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(0x100 + i));
        // Every fourth entity (i % 4 == 0) is DASHED, the rest BYLAYER; the layer is (i * 7919) %
        // 50, so entity 1 lands on "Layer 19"; each entity with i % 3 == 0 gets colour -1 (by
        // layer), the others a 24-bit value masked from a multiplicative hash.
        e.Add_Entity(handle, kind, i % 4 ? "BYLAYER" : "DASHED", "Layer " + std::to_string((i * 7919) % 50),
                     i % 3 ? static_cast<int32_t>((i * 2654435761u) & 0xFFFFFF) : -1, 0, static_cast<int16_t>(i % 5), 0,
                     0, 0, 0, false);
        Lib_CADLayers::CadEntityEditTable->addFirst(Lib_CADLayers::entityEditKey(kind, handle), e);
    }
    made = n;
}

// Answers every prompt at once, so no menu or colour dialog can stop the load.
class NoUi final : public dwg_import::CadDialogUi {
public:
    int popupMenu(const std::vector<dwg_import::MenuEntry>&) override { return 0; }
    std::optional<int32_t> chooseColour(int32_t) override { return std::nullopt; }
};

void BM_StandardItemModel(benchmark::State& state) {
    const int64_t n = kvr::bench::size(state.range(0), 2000);
    makeTable(n);
    for (auto _ : state) {
        // Model and items are made inside the loop, so each iteration times the fill as well as
        // the sort.
        QStandardItemModel model(0, 8);
        QList<QStandardItem*> items;
        for (const auto& [key, e] : Lib_CADLayers::CadEntityEditTable->items()) {
            // A negative colour means by layer; it decides the texts of columns 5 and 6 and the
            // colour column's background.
            const bool byLayer = e.Colour < 0;
            const QString texts[8] = {QString::fromStdString(Lib_CADLayers::cadFeatureCode(e.KeyType, e.Handle)),
                                      QString::fromStdString(e.KeyType),
                                      QString::fromStdString(e.Handle),
                                      QString::fromStdString(e.layerName).toUpper(),
                                      QString::fromStdString(e.LineType).toUpper(),
                                      byLayer ? QStringLiteral("ByLayer") : QString(),
                                      byLayer ? QStringLiteral("On") : QStringLiteral("Off"),
                                      QString::fromStdString(dwg_import::CADEntityGridLogic::breakText(e.Break))};
            // The list is emptied for each row because appendRow hands the items to the model,
            // which then owns them.
            items.clear();
            for (int c = 0; c < 8; ++c) {
                auto* item = new QStandardItem(texts[c]);
                // Only column 5 gets a background: White for by-layer entities, otherwise the
                // entity's own colour.
                if (c == 5) item->setBackground(dwg_import::gridColour(byLayer ? dwg_import::White : e.Colour));
                items << item;
            }
            model.appendRow(items);
        }
        // Column 3 holds the upper-cased layer names.
        model.sort(3);
        // Reading the first item keeps the fill and sort from being optimised away.
        benchmark::DoNotOptimize(model.item(0, 0));
    }
    state.counters["entities"] = static_cast<double>(n);
}
BENCHMARK(BM_StandardItemModel)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_EntityGridFillAndSort(benchmark::State& state) {
    const int64_t n = kvr::bench::size(state.range(0), 2000);
    makeTable(n);
    NoUi ui;
    for (auto _ : state) {
        // Grid, adapter and logic are rebuilt each iteration, so load and sort are timed together,
        // as in the baseline.
        kvr::ui::SpreadGrid grid;
        dwg_import::GridAdapter<kvr::ui::SpreadGrid> access(grid);
        dwg_import::CADEntityGridLogic logic(access, ui);
        logic.load();
        grid.sortAllRows(dwg_import::CADEntityGridLogic::ColLayer, kvr::grid::SortOrder::Ascending);
        // Reading a cell after the sort keeps the work observable.
        benchmark::DoNotOptimize(grid.Text(1, 1));
    }
    state.counters["entities"] = static_cast<double>(n);
}
BENCHMARK(BM_EntityGridFillAndSort)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return kvr::bench::runWidgetBenchmarks(argc, argv); }
