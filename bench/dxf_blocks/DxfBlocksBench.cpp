// Reading a generated drawing of about 100 MB (lines, polylines, texts and
// arcs in ENTITIES, 5,000 blocks) with the drawing reader, block files
// included, against a plain pair loop over the same bytes: lines split with
// memchr, codes read with std::from_chars. The pair reader alone should take
// at most 1.2 times the plain loop, the read with its entities converted into
// entity records at most twice. The same read with its records is also
// measured over two drawings of about 50 MB without blocks, one of 3D faces,
// points and 3D polylines and one of lines, points, circles, arcs,
// lightweight polylines and texts, each against the plain loop over its own
// bytes; the mixed one also with every record read back after the read (an
// arc's points are kept as its steps and made when read). The runs go in
// rounds; the summary gives the median of the per-round ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchPlainPairs.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "DXFEntityConverter.h"
#include "DXF_Blocks.h"
#include "DxfPairReader.h"
#include "MappedFile.h"

namespace {

namespace fs = std::filesystem;

#define DXF_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

class Writer {
public:
    void text(int code, const char* value) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%3d\r\n", code);
        out_.append(line, size_t(n)).append(value).append("\r\n");
    }
    void real(int code, double v) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%3d\r\n%.4f\r\n", code, v);
        out_.append(line, size_t(n));
    }
    void integer(int code, int v) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%3d\r\n%6d\r\n", code, v);
        out_.append(line, size_t(n));
    }
    size_t size() const { return out_.size(); }
    const std::string& bytes() const { return out_; }

private:
    std::string out_;
};

void line(Writer& w, double x, double y) {
    w.text(0, "LINE");
    w.text(8, "ROADS");
    w.real(10, x);
    w.real(20, y);
    w.real(11, x + 1.5);
    w.real(21, y + 2.5);
}

struct Drawing {
    std::string folder = (fs::temp_directory_path() / ("kvr_dxf_blocks_" + std::to_string(getpid()))).string();
    std::string file = folder + "/drawing.dxf";
    int64_t blocks = kvr::bench::size(5000, 20);

    Drawing() {
        fs::create_directories(folder + "/data");
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
        const int64_t target = kvr::bench::size(100'000'000, 200'000);
        Writer w;
        w.text(0, "SECTION");
        w.text(2, "TABLES");
        w.text(0, "TABLE");
        w.text(2, "LAYER");
        for (const char* name : {"0", "ROADS", "TEXT", "KERBS"}) {
            w.text(0, "LAYER");
            w.text(2, name);
            w.integer(70, 0);
            w.integer(62, 3);
            w.text(6, "CONTINUOUS");
        }
        w.text(0, "ENDTAB");
        w.text(0, "ENDSEC");
        w.text(0, "SECTION");
        w.text(2, "BLOCKS");
        for (int64_t b = 0; b < blocks; ++b) {
            w.text(0, "BLOCK");
            w.text(8, "0");
            const std::string name = "Symbol " + std::to_string(b);
            w.text(2, name.c_str());
            w.integer(70, 0);
            w.real(10, 0);
            w.real(20, 0);
            for (int k = 0; k < 6; ++k) line(w, k, -k);
            w.text(0, "ENDBLK");
            w.text(8, "0");
        }
        w.text(0, "ENDSEC");
        w.text(0, "SECTION");
        w.text(2, "ENTITIES");
        for (int64_t i = 0; int64_t(w.size()) < target; ++i) {
            const double x = 500000.0 + double(i % 1000), y = 6000000.0 + double(i / 1000);
            switch (i % 4) {
            case 0: line(w, x, y); break;
            case 1:
                w.text(0, "LWPOLYLINE");
                w.text(8, "KERBS");
                w.integer(90, 8);
                w.integer(70, 1);
                for (int k = 0; k < 8; ++k) {
                    w.real(10, x + k);
                    w.real(20, y + (k % 2));
                }
                break;
            case 2:
                w.text(0, "TEXT");
                w.text(8, "TEXT");
                w.real(10, x);
                w.real(20, y);
                w.real(40, 2.5);
                w.text(1, "Chainage 120+450");
                w.real(50, 30);
                break;
            default:
                w.text(0, "ARC");
                w.text(8, "ROADS");
                w.real(10, x);
                w.real(20, y);
                w.real(40, 12.5);
                w.real(50, 10);
                w.real(51, 80);
                break;
            }
        }
        w.text(0, "ENDSEC");
        w.text(0, "EOF");
        std::ofstream(file, std::ios::binary).write(w.bytes().data(), std::streamsize(w.size()));
    }
    ~Drawing() { fs::remove_all(folder); }
};

Drawing& drawing() {
    static Drawing d;
    return d;
}

// The drawings of about 50 MB without blocks: 0 faces, points and 3D
// polylines (a face in three of every five entities), 1 mixed.
struct EntitiesDrawing {
    std::string file;
    explicit EntitiesDrawing(int kind) {
        file = drawing().folder + (kind == 0 ? "/faces.dxf" : "/mixed.dxf");
        const int64_t target = kvr::bench::size(50'000'000, 100'000);
        Writer w;
        w.text(0, "SECTION");
        w.text(2, "ENTITIES");
        char h[32];
        for (int64_t i = 0; int64_t(w.size()) < target; ++i) {
            const double e = 500000.0 + double(i % 1000), n = 6000000.0 + double(i / 1000);
            std::snprintf(h, sizeof h, "%llX", 0x100ULL + static_cast<unsigned long long>(i));
            if (kind == 0) {
                const double z = 10.0 + double(i % 7);
                switch (i % 5) {
                case 3:
                    w.text(0, "POINT"), w.text(5, h), w.text(8, "LEVELS");
                    w.real(10, e), w.real(20, n), w.real(30, z);
                    break;
                case 4:
                    w.text(0, "POLYLINE"), w.text(5, h), w.text(8, "BREAKS"), w.integer(66, 1), w.integer(70, 8);
                    for (int k = 0; k < 4; ++k) {
                        w.text(0, "VERTEX"), w.text(8, "BREAKS");
                        w.real(10, e + k), w.real(20, n + (k % 2)), w.real(30, z + 0.25 * k), w.integer(70, 32);
                    }
                    w.text(0, "SEQEND"), w.text(8, "BREAKS");
                    break;
                default:
                    w.text(0, "3DFACE"), w.text(5, h), w.text(8, "SURFACE");
                    w.real(10, e), w.real(20, n), w.real(30, z), w.real(11, e + 1), w.real(21, n), w.real(31, z + 0.5);
                    w.real(12, e + 1), w.real(22, n + 1), w.real(32, z + 1);
                    w.real(13, e + 1), w.real(23, n + 1), w.real(33, z + 1);
                    break;
                }
                continue;
            }
            switch (i % 6) {
            case 0:
                w.text(0, "LINE"), w.text(5, h), w.text(8, "KERB");
                w.real(10, e), w.real(20, n), w.real(30, 10.5), w.real(11, e + 2), w.real(21, n + 1), w.real(31, 11.5);
                break;
            case 1: w.text(0, "POINT"), w.text(5, h), w.text(8, "LEVELS"), w.real(10, e), w.real(20, n), w.real(30, 12.25); break;
            case 2: w.text(0, "CIRCLE"), w.text(5, h), w.text(8, "TREES"), w.real(10, e), w.real(20, n), w.real(40, 1.5); break;
            case 3:
                w.text(0, "ARC"), w.text(5, h), w.text(8, "KERB");
                w.real(10, e), w.real(20, n), w.real(40, 2.5), w.real(50, 10), w.real(51, 100);
                break;
            case 4:
                w.text(0, "LWPOLYLINE"), w.text(5, h), w.text(8, "FENCE"), w.integer(90, 3), w.integer(70, 0);
                w.real(10, e), w.real(20, n), w.real(10, e + 1), w.real(20, n + 1), w.real(10, e + 1), w.real(20, n);
                break;
            default: {
                const std::string label = "MH" + std::to_string(i);
                w.text(0, "TEXT"), w.text(5, h), w.text(8, "LABELS"), w.real(10, e), w.real(20, n), w.real(40, 0.5);
                w.text(1, label.c_str());
                break;
            }
            }
        }
        w.text(0, "ENDSEC");
        w.text(0, "EOF");
        std::ofstream(file, std::ios::binary).write(w.bytes().data(), std::streamsize(w.size()));
    }
};

const std::string& entitiesDrawing(int kind) {
    static const EntitiesDrawing faces(0), mixed(1);
    return kind == 0 ? faces.file : mixed.file;
}

// The plain loop: the file mapped, lines split with memchr, codes read with
// from_chars, every value's end trimmed of CR.
void plainPairLoopOver(benchmark::State& state, const std::string& name) {
    for (auto _ : state) {
        const kvr::files::MappedFile file(name);
        int64_t codes = 0;
        const int64_t pairs = kvr::bench::plainPairLoop(file.bytes(), [&](int code, std::string_view value) {
            codes += code;
            benchmark::DoNotOptimize(value.data());
        });
        benchmark::DoNotOptimize(codes);
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(name)));
}

void BM_PlainPairLoop(benchmark::State& state) { plainPairLoopOver(state, drawing().file); }
DXF_BENCH(BM_PlainPairLoop);

// The pair reader alone over the same bytes.
void BM_PairReader(benchmark::State& state) {
    const std::string& name = drawing().file;
    for (auto _ : state) {
        const kvr::files::MappedFile file(name);
        kvr::dxf::DxfPairReader r(file.bytes());
        int64_t codes = 0;
        while (r.next()) codes += r.code();
        benchmark::DoNotOptimize(codes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(name)));
}
DXF_BENCH(BM_PairReader);

// The reader: tables, block list and block files; the written files are
// deleted outside the timing.
void BM_ReadDXFFile(benchmark::State& state) {
    const std::string& name = drawing().file;
    for (auto _ : state) {
        DXF_Blocks blocks;
        DXFDrawingLists lists;
        blocks.ReadDXFFile(name, lists, nullptr, nullptr);
        state.PauseTiming();
        if (lists.No_Blocks != drawing().blocks || int64_t(blocks.BlockFiles().written().size()) != drawing().blocks)
            state.SkipWithError("wrong block count");
        blocks.DeleteBlockFiles();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(name)));
}
DXF_BENCH(BM_ReadDXFFile);

// The same read with the ENTITIES section converted into entity records.
void BM_ReadDXFFileWithEntities(benchmark::State& state) {
    const std::string& name = drawing().file;
    for (auto _ : state) {
        DXF_Blocks blocks;
        DXFDrawingLists lists;
        kvr::dxf::DXFEntityLists records;
        records.reserveFor(size_t(fs::file_size(name)));
        kvr::dxf::DXFEntityConverter converter(records);
        blocks.ReadDXFFile(name, lists, &converter, nullptr);
        state.PauseTiming();
        if (lists.No_Blocks != drawing().blocks || records.No_Entities == 0 || records.No_Arcs == 0)
            state.SkipWithError("wrong block or entity count");
        state.counters["records"] = double(records.No_Entities);
        blocks.DeleteBlockFiles();
        records = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(name)));
}
DXF_BENCH(BM_ReadDXFFileWithEntities);

// The plain loop over one of the 50 MB drawings (0 faces, 1 mixed).
void BM_PlainPairLoopOn(benchmark::State& state) { plainPairLoopOver(state, entitiesDrawing(int(state.range(0)))); }
DXF_BENCH(BM_PlainPairLoopOn)->Arg(0)->Arg(1);

// The read with its entity records over one of the 50 MB drawings.
void BM_ReadWithEntitiesOn(benchmark::State& state) {
    const std::string& name = entitiesDrawing(int(state.range(0)));
    for (auto _ : state) {
        DXF_Blocks blocks;
        DXFDrawingLists lists;
        kvr::dxf::DXFEntityLists records;
        records.reserveFor(size_t(fs::file_size(name)));
        kvr::dxf::DXFEntityConverter converter(records);
        blocks.ReadDXFFile(name, lists, &converter, nullptr);
        state.PauseTiming();
        if (records.No_Entities == 0) state.SkipWithError("no entity records");
        state.counters["records"] = double(records.No_Entities);
        records = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(name)));
}
DXF_BENCH(BM_ReadWithEntitiesOn)->Arg(0)->Arg(1);

// The same read of the mixed drawing, every record then read back in order
// (the points of its arcs are made as they are read).
void BM_ReadWithEveryRecordReadBack(benchmark::State& state) {
    const std::string& name = entitiesDrawing(1);
    for (auto _ : state) {
        DXF_Blocks blocks;
        DXFDrawingLists lists;
        kvr::dxf::DXFEntityLists records;
        records.reserveFor(size_t(fs::file_size(name)));
        kvr::dxf::DXFEntityConverter converter(records);
        blocks.ReadDXFFile(name, lists, &converter, nullptr);
        double sum = 0;
        for (int32_t i = 1; i <= records.No_Entities; ++i) {
            const kvr::dxf::DXFEntityRecord e = records.EntityList[size_t(i)];
            sum += double(e.X) + double(e.Y) + double(e.LayerNo);
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        if (records.No_Entities == 0) state.SkipWithError("no entity records");
        records = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(name)));
}
DXF_BENCH(BM_ReadWithEveryRecordReadBack);

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("drawing: %.1f MB, %lld blocks; faces %.1f MB, mixed %.1f MB\n",
                    double(fs::file_size(drawing().file)) / 1e6, static_cast<long long>(drawing().blocks),
                    double(fs::file_size(entitiesDrawing(0))) / 1e6, double(fs::file_size(entitiesDrawing(1))) / 1e6);
    });
    kvr::bench::printRatio("BM_PairReader", "BM_PlainPairLoop", "<= 1.2");
    kvr::bench::printRatio("BM_ReadDXFFileWithEntities", "BM_PlainPairLoop", "<= 2");
    kvr::bench::printRatio("BM_ReadDXFFile", "BM_PlainPairLoop", "the blocks and tables alone");
    kvr::bench::printRatio("BM_ReadWithEntitiesOn/0", "BM_PlainPairLoopOn/0", "<= 2, faces, points and 3D polylines");
    kvr::bench::printRatio("BM_ReadWithEntitiesOn/1", "BM_PlainPairLoopOn/1", "<= 2, mixed");
    kvr::bench::printRatio("BM_ReadWithEveryRecordReadBack", "BM_PlainPairLoopOn/1", "mixed, every record read back");
    benchmark::Shutdown();
    return 0;
}
