// The CAD drawing reader over a DXF of 1,000,000 entities (about 100 MB:
// lines, points, circles, arcs, lightweight polylines and texts, each with a
// handle and a layer), text and binary, and over a text DXF of as many faces,
// points and 3D polylines: reading into records against the pair reader's
// pass over the same bytes (target: at most 2 times; the binary read no
// slower than the text one); the memory a read takes at its peak against
// the bytes of its entities packed (target: at most 2 times); and its
// preview of the lines, arcs and polylines drawn into a 2,000 x 1,500
// picture against QPainter polylines through the same vertices (target: at
// most 1.3 times). KVR_BENCH_ENTITIES sets another number of entities.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchProcStatus.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "CadEntityBlockDrawing.h"
#include "CadSource.h"
#include "DxfPairReader.h"
#include "LIB_DRAW.h"
#include "PictureBox.h"
#include "PreviewDWG.h"

namespace {

#define READER_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

// The drawing written twice from the same pairs: as text and as binary.
struct Drawing {
    std::string text, binary;
    int64_t entities = 0;
    // The entities packed: a kind, layer and colour (8 bytes) and a handle
    // (8) each, 24 bytes a point, 8 a further number, a text's bytes.
    int64_t packedBytes = 0;
    void str(int code, const std::string& v) {
        char buf[16];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n", code)));
        text += v;
        text += '\n';
        const int16_t c = int16_t(code);
        binary.append(reinterpret_cast<const char*>(&c), 2);
        binary += v;
        binary += '\0';
    }
    void num(int code, double v) {
        char buf[64];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n%.3f\n", code, v)));
        const int16_t c = int16_t(code);
        binary.append(reinterpret_cast<const char*>(&c), 2);
        binary.append(reinterpret_cast<const char*>(&v), 8);
    }
    void i16(int code, int16_t v) {
        char buf[32];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n%d\n", code, v)));
        const int16_t c = int16_t(code);
        binary.append(reinterpret_cast<const char*>(&c), 2);
        binary.append(reinterpret_cast<const char*>(&v), 2);
    }
    void i32(int code, int32_t v) {
        char buf[32];
        text.append(buf, size_t(std::snprintf(buf, sizeof buf, "%3d\n%d\n", code, v)));
        const int16_t c = int16_t(code);
        binary.append(reinterpret_cast<const char*>(&c), 2);
        binary.append(reinterpret_cast<const char*>(&v), 4);
    }
    static int64_t count() {
        const char* given = std::getenv("KVR_BENCH_ENTITIES");
        return kvr::bench::size(given ? std::atoll(given) : 1'000'000, 2'000);
    }
    void packed(int points, int numbers, size_t textBytes = 0) {
        packedBytes += 16 + 24 * points + 8 * numbers + int64_t(textBytes);
    }
    struct Faces {};
    // Faces, points and 3D polylines (a face in three of every five).
    explicit Drawing(Faces) {
        binary.assign(kvr::dxf::BinarySentinel);
        str(0, "SECTION"), str(2, "ENTITIES");
        entities = count();
        char h[32];
        for (int64_t i = 0; i < entities; ++i) {
            const double e = 500000.0 + double(i % 1000), n = 6000000.0 + double(i / 1000), z = 10.0 + double(i % 7);
            std::snprintf(h, sizeof h, "%llX", 0x100ULL + static_cast<unsigned long long>(i));
            switch (i % 5) {
            case 3: str(0, "POINT"), str(5, h), str(8, "LEVELS"), num(10, e), num(20, n), num(30, z), packed(1, 0); break;
            case 4:
                str(0, "POLYLINE"), str(5, h), str(8, "BREAKS"), i16(66, 1), i16(70, 8);
                for (int k = 0; k < 4; ++k) {
                    str(0, "VERTEX"), str(8, "BREAKS");
                    num(10, e + k), num(20, n + (k % 2)), num(30, z + 0.25 * k), i16(70, 32);
                }
                str(0, "SEQEND"), str(8, "BREAKS");
                packed(4, 0);
                break;
            default:
                str(0, "3DFACE"), str(5, h), str(8, "SURFACE");
                num(10, e), num(20, n), num(30, z), num(11, e + 1), num(21, n), num(31, z + 0.5);
                num(12, e + 1), num(22, n + 1), num(32, z + 1), num(13, e + 1), num(23, n + 1), num(33, z + 1);
                packed(3, 0);
                break;
            }
        }
        str(0, "ENDSEC"), str(0, "EOF");
    }
    Drawing() {
        binary.assign(kvr::dxf::BinarySentinel);
        str(0, "SECTION"), str(2, "ENTITIES");
        entities = count();
        char h[32];
        for (int64_t i = 0; i < entities; ++i) {
            const double e = 500000.0 + double(i % 1000), n = 6000000.0 + double(i / 1000);
            std::snprintf(h, sizeof h, "%llX", 0x100ULL + static_cast<unsigned long long>(i));
            switch (i % 6) {
            case 0:
                str(0, "LINE"), str(5, h), str(8, "KERB");
                num(10, e), num(20, n), num(30, 10.5), num(11, e + 2), num(21, n + 1), num(31, 11.5);
                packed(2, 0);
                break;
            case 1:
                str(0, "POINT"), str(5, h), str(8, "LEVELS"), num(10, e), num(20, n), num(30, 12.25);
                packed(1, 0);
                break;
            case 2:
                str(0, "CIRCLE"), str(5, h), str(8, "TREES"), num(10, e), num(20, n), num(40, 1.5);
                packed(1, 1);
                break;
            case 3:
                str(0, "ARC"), str(5, h), str(8, "KERB");
                num(10, e), num(20, n), num(40, 2.5), num(50, 10), num(51, 100);
                packed(1, 3);
                break;
            case 4:
                str(0, "LWPOLYLINE"), str(5, h), str(8, "FENCE"), i32(90, 3), i16(70, 0);
                num(10, e), num(20, n), num(10, e + 1), num(20, n + 1), num(10, e + 1), num(20, n);
                packed(3, 0);
                break;
            default: {
                const std::string label = "MH" + std::to_string(i);
                str(0, "TEXT"), str(5, h), str(8, "LABELS"), num(10, e), num(20, n), num(40, 0.5), str(1, label);
                packed(1, 1, label.size());
                break;
            }
            }
        }
        str(0, "ENDSEC"), str(0, "EOF");
    }
};

const Drawing& drawing() {
    static const Drawing d;
    return d;
}

const Drawing& faces() {
    static const Drawing d(Drawing::Faces{});
    return d;
}

void done(benchmark::State& state, const std::string& bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["entities"] = double(drawing().entities);
}

// The peak memory (resident, kB) one read of the drawing adds, measured
// from the process's high-water mark reset just before it; -1 when the
// system does not tell. The heap's free pages go back to the system first,
// so that a read does not fill memory another read or the making of the
// drawings left resident.
long readPeakKb(const std::string& bytes) {
    std::string copy = bytes;  // as the mapped file: not the read's own memory
    malloc_trim(0);
    long before = kvr::bench::statusKb("VmRSS:");
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    } else {
        return -1;
    }
    {
        Lib_DWGImport::PreviewDWG reader;
        kvr::cad::CadSource source(std::move(copy), "bench.dxf");
        reader.ReadDrawing(source, false, {});
        const long peak = kvr::bench::statusKb("VmHWM:");
        if (peak < 0 || before < 0) return -1;
        return peak - before;
    }
}

void printPeak(const char* what, const Drawing& d) {
    const long kb = readPeakKb(d.text);
    if (kb < 0) return;
    std::printf("%s: peak memory of a read %.1f MB, its entities packed %.1f MB, ratio %.2f (target <= 2)\n", what,
                double(kb) / 1024.0, double(d.packedBytes) / 1048576.0, double(kb) * 1024.0 / double(d.packedBytes));
}

void pairPass(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        kvr::dxf::DxfPairReader r(bytes);
        int64_t pairs = 0;
        while (r.next()) pairs += r.code() >= 0;
        benchmark::DoNotOptimize(pairs);
    }
    done(state, bytes);
}

void readerRead(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        // The program reads a drawing from its mapped file: the copy of the
        // bytes a source made in memory holds is not the read.
        state.PauseTiming();
        std::string copy = bytes;
        state.ResumeTiming();
        Lib_DWGImport::PreviewDWG reader;
        kvr::cad::CadSource source(std::move(copy), "bench.dxf");
        reader.ReadDrawing(source, false, {});
        if (reader.EntityCount() != Drawing::count()) state.SkipWithError("entities lost");
        benchmark::DoNotOptimize(reader.Collect->size());
        state.PauseTiming();
        reader.tearDown();  // releasing a million records is not the read
        state.ResumeTiming();
    }
    done(state, bytes);
}

void BM_PairReaderPassText(benchmark::State& s) { pairPass(s, drawing().text); }
void BM_ReaderReadText(benchmark::State& s) { readerRead(s, drawing().text); }
void BM_PairReaderPassBinary(benchmark::State& s) { pairPass(s, drawing().binary); }
void BM_ReaderReadBinary(benchmark::State& s) { readerRead(s, drawing().binary); }
void BM_PairReaderPassFaces(benchmark::State& s) { pairPass(s, faces().text); }
void BM_ReaderReadFaces(benchmark::State& s) { readerRead(s, faces().text); }
READER_BENCH(BM_PairReaderPassFaces);
READER_BENCH(BM_ReaderReadFaces);
READER_BENCH(BM_PairReaderPassText);
READER_BENCH(BM_ReaderReadText);
READER_BENCH(BM_PairReaderPassBinary);
READER_BENCH(BM_ReaderReadBinary);

// A reader holding the drawing with its line-like layers shown.
Lib_DWGImport::PreviewDWG& readDrawing() {
    static Lib_DWGImport::PreviewDWG* reader = [] {
        auto* r = new Lib_DWGImport::PreviewDWG;
        kvr::cad::CadSource source(drawing().text, "bench.dxf");
        r->ReadDrawing(source, false, {});
        for (int32_t i = 1; i <= r->Number_Of_Layers(); ++i)
            r->setLayer_Visible(i, r->Layer_Name(i) == "KERB" || r->Layer_Name(i) == "FENCE");
        r->setShow_Points(false);
        r->setShow_Text(false);
        return r;
    }();
    return *reader;
}

constexpr int W = 2000, H = 1500;
constexpr double MinX = 499990, MaxX = 501010, MinY = 5999990, MaxY = 6001010;

void BM_PreviewDraw(benchmark::State& state) {
    Lib_DWGImport::PreviewDWG& reader = readDrawing();
    kvr::plan::PictureBox picture(W, H);
    LIB_DRAW::scaleToFit(picture, MinX, MaxX, MinY, MaxY, 0);
    for (auto _ : state) {
        picture.Cls();
        reader.DrawDXF(picture, 0, -1);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
}
READER_BENCH(BM_PreviewDraw);

void BM_QPainterPolylines(benchmark::State& state) {
    Lib_DWGImport::PreviewDWG& reader = readDrawing();
    // The same vertices, mapped as the picture maps them.
    std::vector<std::vector<QPointF>> lines;
    const double sx = W / (MaxX - MinX), sy = H / (MaxY - MinY);
    for (const auto& [k, r] : reader.Collect->items()) {
        if (r.KeyType != "LINE" && r.KeyType != "ARC" && r.KeyType != "POLYLINE") continue;
        std::vector<QPointF> pts;
        for (int32_t i = 1; i <= r.NoPoints; ++i) pts.emplace_back((r.X_Data(i) - MinX) * sx, (MaxY - r.Y_Data(i)) * sy);
        lines.push_back(std::move(pts));
    }
    QImage image(W, H, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        for (const auto& pts : lines) p.drawPolyline(pts.data(), int(pts.size()));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
READER_BENCH(BM_QPainterPolylines);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Lib_DWGImport::registerCadEntityDrawing();
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("drawing: %.1f MB text, %.1f MB binary, %lld entities; faces drawing %.1f MB\n",
                    double(drawing().text.size()) / 1e6, double(drawing().binary.size()) / 1e6,
                    static_cast<long long>(drawing().entities), double(faces().text.size()) / 1e6);
        // Before any timed read, while the heap holds nothing of one.
        printPeak("mixed drawing", drawing());
        printPeak("faces drawing", faces());
    });
    kvr::bench::printRatio("BM_ReaderReadFaces", "BM_PairReaderPassFaces", "<= 2, faces read");
    kvr::bench::printRatio("BM_ReaderReadText", "BM_PairReaderPassText", "<= 2, text read");
    kvr::bench::printRatio("BM_ReaderReadBinary", "BM_PairReaderPassBinary", "<= 2, binary read");
    kvr::bench::printRatio("BM_ReaderReadBinary", "BM_ReaderReadText", "<= 1, binary against text");
    kvr::bench::printRatio("BM_PreviewDraw", "BM_QPainterPolylines", "<= 1.3, preview");
    benchmark::Shutdown();
    return 0;
}
