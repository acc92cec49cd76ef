// Converting the ENTITIES section of a drawing of about 10 MB (lines,
// lightweight polylines, texts and arcs, as text; its entries take some 30
// times the file's bytes, each arc giving a hundred) into entity records,
// against the pair reader alone over the same bytes; the list grown as it
// goes (0) or given room from the file's size first (1). The drawing reader's
// whole read is to stay within 2.5 times the plain pair loop; this is the
// share its entity conversion adds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "DXFEntities.h"
#include "DxfPairReader.h"
#include "MappedFile.h"

namespace {

struct EntityDrawing {
    std::string file =
        (std::filesystem::temp_directory_path() / ("kvr_dxf_entities" + std::to_string(getpid()) + ".dxf")).string();
    int64_t entities = 0;

    EntityDrawing() {
        std::string out = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
        char buf[512];
        auto put = [&](const char* format, auto... values) {
            const int n = std::snprintf(buf, sizeof buf, format, values...);
            out.append(buf, size_t(n));
        };
        const int64_t target = kvr::bench::size(10'000'000, 200'000);
        for (int64_t i = 0; int64_t(out.size()) < target; ++i, ++entities) {
            const double e = 500000.0 + double(i % 1000), n = 6000000.0 + double(i / 1000);
            switch (i % 4) {
            case 0:
                put("  0\r\nLINE\r\n  8\r\nKERB\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n 11\r\n%.3f\r\n 21\r\n%.3f\r\n", e, n,
                    e + 2, n + 1);
                break;
            case 1:
                put("  0\r\nLWPOLYLINE\r\n  8\r\nFENCE\r\n 90\r\n     6\r\n 70\r\n     1\r\n");
                for (int k = 0; k < 6; ++k) put(" 10\r\n%.3f\r\n 20\r\n%.3f\r\n", e + k, n + (k % 2));
                break;
            case 2:
                put("  0\r\nTEXT\r\n  8\r\nLABELS\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n 40\r\n0.5\r\n 50\r\n30\r\n"
                    "  1\r\nMH%lld\r\n",
                    e, n, static_cast<long long>(i));
                break;
            default:
                put("  0\r\nARC\r\n  8\r\nKERB\r\n 10\r\n%.3f\r\n 20\r\n%.3f\r\n 40\r\n2.5\r\n 50\r\n10\r\n 51\r\n100\r\n",
                    e, n);
                break;
            }
        }
        out += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
        std::ofstream(file, std::ios::binary).write(out.data(), std::streamsize(out.size()));
    }
    ~EntityDrawing() { std::filesystem::remove(file); }
};

const EntityDrawing& drawing() {
    static const EntityDrawing d;
    return d;
}

void BM_EntityPairsOnly(benchmark::State& state) {
    const EntityDrawing& d = drawing();
    for (auto _ : state) {
        const kvr::files::MappedFile file(d.file);
        kvr::dxf::DxfPairReader r(file.bytes());
        int64_t pairs = 0;
        while (r.next()) pairs += r.code() >= 0;
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(d.file)));
}
BENCHMARK(BM_EntityPairsOnly)->Unit(benchmark::kMillisecond);

void BM_EntityConversion(benchmark::State& state) {
    const EntityDrawing& d = drawing();
    for (auto _ : state) {
        const kvr::files::MappedFile file(d.file);
        kvr::dxf::DXFEntityLists lists;
        if (state.range(0)) lists.reserveFor(file.bytes().size());
        Lib_Autocad::LayerTable layers;
        kvr::dxf::DXFDrawState drawState;
        kvr::dxf::DXFEntities entities(lists, layers, drawState);
        kvr::dxf::DxfPairReader r(file.bytes());
        while (r.next()) entities.pair(r.code(), r.raw(), r.line());
        entities.endOfSection();
        const int64_t converted = lists.No_Lines + lists.No_Polylines + lists.No_Texts + lists.No_Arcs;
        if (converted != d.entities) state.SkipWithError("wrong entity count");
        state.counters["entries"] = double(lists.No_Entities);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(d.file)));
}
BENCHMARK(BM_EntityConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
