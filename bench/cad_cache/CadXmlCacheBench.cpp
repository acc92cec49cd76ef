// The CAD XML cache of 1,000,000 entity styles and 1,000 blocks of 100
// entities: written (document built, saved to a file) against the same
// pugixml document built in a plain loop and saved (neither flushed to
// disk: the model's save flushes all its files together); read (blocks and entity
// styles) against parsing it with pugixml and converting its numbers with
// std::from_chars. Each is to take at most 2 times its plain counterpart.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <string>

#include "AtomicWrite.h"
#include "FileSet.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "CadXmlCache.h"

namespace fs = std::filesystem;
using namespace Lib_DWGImport;

namespace {

// Every benchmark here is registered through this macro so that each case and its plain
// counterpart report in the same way. MeasureProcessCPUTime adds up the CPU time of all the
// process's threads, and UseRealTime makes the wall clock the time that is reported and used to
// choose iteration counts.
#define CACHE_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

// The fixture shared by all four benchmarks: entity styles, blocks of LINE entities, and a scratch
// folder for the cache files.
struct Tables {
    BlockTable blocks;
    Lib_CADLayers::EntityTable styles;
    fs::path folder;
    Tables() {
        // The folder name carries the process id, so two runs at the same time do not write into
        // each other's files.
        folder = fs::temp_directory_path() / ("kvr-cache-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const int64_t n = kvr::bench::size(1'000'000, 2'000);
        styles.reserve(size_t(n));
        for (int64_t i = 0; i < n; ++i) {
            char h[24];
            // Handles are hexadecimal from 0x100 upward, so i = 0 gives "100" and i = 255 gives
            // "1FF", and no two styles share one.
            std::snprintf(h, sizeof h, "%llX", static_cast<unsigned long long>(0x100 + i));
            Lib_CADLayers::CAD_Layer_Data d;
            // Eastings cycle over 1000 values and the northing steps once every 1000 entries. For
            // example, i = 1234 gives e = 500234.125 and nn = 6000001.25.
            const double e = 500000.125 + double(i % 1000), nn = 6000000.25 + double(i / 1000);
            d.Add_Entity(h, i % 2 ? "LINE" : "POLYLINE", "DASHED", "KERB", int32_t(i % 256), 2, 1, e, nn, e + 2.5, nn + 1.75,
                         true);
            // The table key is the KeyType followed by the Handle, read back after Add_Entity has
            // set both.
            const std::string key = d.KeyType + d.Handle;
            styles.addFirst(key, std::move(d));
        }
        const int64_t blockCount = kvr::bench::size(1'000, 10), perBlock = kvr::bench::size(100, 10);
        for (int64_t b = 0; b < blockCount; ++b) {
            const std::string name = "BLOCK" + std::to_string(b);
            DWG_Block_Module& block = blocks.add(name);
            block.setEntity_Name(name);
            for (int64_t k = 0; k < perBlock; ++k) {
                Mod_DWG m;
                m.KeyType = "LINE";
                // Handles start at 1 in every block, so they are unique only within a block; each
                // block keys its own Entities table.
                m.setHandle(std::to_string(k + 1));
                m.p_LayerName = "KERB";
                m.p_Colour = 3;
                m.sizePointLists(2);
                m.appendPoint(double(k) * 0.5, 1.25, 10.5);
                m.appendPoint(double(k) * 0.5 + 2, 3.75, 11.5);
                // The bounding box is set by hand to the extent of the two points appended above.
                m.p_Min_X = double(k) * 0.5, m.p_Max_X = double(k) * 0.5 + 2, m.p_Min_Y = 1.25, m.p_Max_Y = 3.75;
                block.Entities.addFirst(m.Handle(), std::move(m));
            }
            block.p_Count = int32_t(perBlock);
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~Tables() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string file(const char* name) const { return (folder / name).string(); }
};

// This is built on its first call. Each benchmark and the size line in main call it before any
// timing starts, so building the fixture is never timed.
Tables& tables() {
    static Tables t;
    return t;
}

void BM_CacheWrite(benchmark::State& state) {
    const std::string file = tables().file("site.CAD");
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!Build_CAD_Document(doc, &tables().blocks, nullptr, &tables().styles)) state.SkipWithError("not built");
        // Staged as the model's save stages it; the save's commit flushes
        // every file of the model together.
        kvr::io::FileSet set;
        // A true result from stageBytes counts as a failure. The staged bytes are discarded
        // afterwards, so nothing is committed and each iteration stages the file afresh.
        if (set.stageBytes(file, Cache_Document_Bytes(doc))) state.SkipWithError("not saved");
        set.discard();
    }
}
CACHE_BENCH(BM_CacheWrite);

// The baseline lays out the same document shape by hand. It has a kvr root, a DataEntity section
// with one EntityData per style, and a blocks section of Block nodes whose entities hold Point
// text.
void BM_PlainPugixmlWrite(benchmark::State& state) {
    const std::string file = tables().file("plain.CAD");
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("kvr");
        pugi::xml_node c = root.append_child("DataEntity");
        for (const auto& [key, d] : tables().styles.items()) {
            pugi::xml_node e = c.append_child("EntityData");
            e.append_attribute("Handle") = d.Handle.c_str();
            e.append_attribute("KeyType") = d.KeyType.c_str();
            e.append_attribute("Linetype") = d.LineType.c_str();
            e.append_attribute("LayerName") = d.layerName.c_str();
            e.append_attribute("Colour") = d.Colour;
            e.append_attribute("LineWidth") = d.LineWidth;
            e.append_attribute("Breakline") = d.Break;
            e.append_attribute("MinX") = d.minX;
            e.append_attribute("MinY") = d.minY;
            e.append_attribute("MaxX") = d.maxX;
            e.append_attribute("MaxY") = d.maxY;
        }
        pugi::xml_node bs = root.append_child("blocks");
        char text[128];
        for (const auto& [key, b] : tables().blocks.items()) {
            pugi::xml_node be = bs.append_child("Block");
            be.append_attribute("Name") = b.Entity_Name().c_str();
            be.append_attribute("Units") = b.Entity_Unit();
            for (const auto& [h, m] : b.Entities.items()) {
                pugi::xml_node e = be.append_child(m.KeyType.c_str());
                e.append_attribute("Handle") = m.Handle().c_str();
                e.append_attribute("Layer") = m.p_LayerName.c_str();
                e.append_attribute("Colour") = m.p_Colour;
                e.append_attribute("MinX") = m.p_Min_X;
                e.append_attribute("MinY") = m.p_Min_Y;
                e.append_attribute("MaxX") = m.p_Max_X;
                e.append_attribute("MaxY") = m.p_Max_Y;
                // Point lists are 1-based and run from 1 to NoPoints.
                for (int32_t i = 1; i <= m.NoPoints; ++i) {
                    std::snprintf(text, sizeof text, "X=%.15g Y=%.15g Z=%.15g", m.X_Data(i), m.Y_Data(i), m.Z_Data(i));
                    e.append_child("Point").append_child(pugi::node_pcdata).set_value(text);
                }
            }
        }
        // Raw format with an empty indent writes no indentation or line breaks.
        if (!doc.save_file(file.c_str(), "", pugi::format_raw)) state.SkipWithError("not saved");
    }
}
CACHE_BENCH(BM_PlainPugixmlWrite);

// The cache is written once, on the first call, and both read benchmarks then parse the same file.
const std::string& savedCache() {
    static const std::string file = [] {
        const std::string f = tables().file("read.CAD");
        pugi::xml_document doc;
        Build_CAD_Document(doc, &tables().blocks, nullptr, &tables().styles);
        kvr::io::replaceFileContents(f, Cache_Document_Bytes(doc));
        return f;
    }();
    return file;
}

// Read_CAD_Cache fills the optionals. The check compares the number of styles and blocks read back
// with the numbers built.
void BM_CacheRead(benchmark::State& state) {
    const std::string& file = savedCache();
    for (auto _ : state) {
        std::optional<BlockTable> blocks;
        std::optional<LinetypeTable> linetypes;
        std::optional<Lib_CADLayers::EntityTable> styles;
        Read_CAD_Cache(file, blocks, linetypes, styles);
        if (styles->size() != tables().styles.size() || blocks->size() != tables().blocks.size())
            state.SkipWithError("lost");
    }
}
CACHE_BENCH(BM_CacheRead);

void BM_PlainPugixmlRead(benchmark::State& state) {
    const std::string& file = savedCache();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) state.SkipWithError("not parsed");
        double sum = 0;
        // For a non-numeric string such as a layer name, from_chars fails and leaves v at 0, so
        // only numbers add to the sum.
        const auto number = [&](const char* t) {
            double v = 0;
            std::from_chars(t, t + std::strlen(t), v);
            sum += v;
        };
        // The walk goes down from kvr's sections to their items and the items' attributes, then to
        // each item's children with their attributes, then to those children's own children and
        // their text.
        for (pugi::xml_node c : doc.child("kvr").children())
            for (pugi::xml_node item : c.children()) {
                for (pugi::xml_attribute a : item.attributes()) number(a.value());
                for (pugi::xml_node e : item.children()) {
                    for (pugi::xml_attribute a : e.attributes()) number(a.value());
                    for (pugi::xml_node p : e.children()) {
                        const char* t = p.child_value();
                        // Scanning the text "X=1.5 Y=2 Z=-3" skips to each digit or minus sign and
                        // takes the token up to the next space, giving 1.5, 2 and -3. Trailing
                        // text with no number yields an empty token, which adds 0.
                        while (*t) {
                            while (*t && (*t < '0' || *t > '9') && *t != '-') ++t;
                            const char* s = t;
                            while (*t && *t != ' ') ++t;
                            number(s);
                        }
                    }
                }
            }
        benchmark::DoNotOptimize(sum);
    }
}
CACHE_BENCH(BM_PlainPugixmlRead);

}  // namespace

// Asking for the sizes inside the callback also builds the fixture before any benchmark runs.
int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 3, [] {
        std::printf("cache: %lld entity styles, %lld blocks\n", static_cast<long long>(tables().styles.size()),
                    static_cast<long long>(tables().blocks.size()));
    });
    // Each ratio is reported against the target text shown, with the cache case over its plain
    // pugixml counterpart.
    kvr::bench::printRatio("BM_CacheWrite", "BM_PlainPugixmlWrite", "<= 2, the cache written");
    kvr::bench::printRatio("BM_CacheRead", "BM_PlainPugixmlRead", "<= 2, the cache read");
    benchmark::Shutdown();
    return 0;
}
