// Importing DXF drawings of about 100 MB (3D faces, and polyface meshes, as
// text; the faces also as binary) against a plain pair loop over the same
// bytes: lines split with memchr, codes and coordinates read with
// std::from_chars. The import should take at most 1.5 times the plain loop,
// the pair reader alone at most 1.2 times, and the binary twin no longer than
// the text file. The runs go in rounds; the summary gives the median of the
// per-round ratios.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchPlainPairs.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "DxfPairReader.h"
#include "MappedFile.h"
#include "ThreeDRend.h"

namespace {

#define DXF_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

std::string tempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("kvr_dxf_" + name + std::to_string(getpid()) + ".dxf")).string();
}

// A drawing writer for text or binary (two-byte codes) pairs.
class Writer {
public:
    explicit Writer(bool binary) : binary_(binary) {
        if (binary) out_.append(kvr::dxf::BinarySentinel);
    }
    void text(int code, const char* value) {
        if (binary_) {
            putCode(code);
            out_ += value;
            out_ += '\0';
        } else {
            char line[64];
            const int n = std::snprintf(line, sizeof line, "%3d\r\n", code);
            out_.append(line, size_t(n)).append(value).append("\r\n");
        }
    }
    void real(int code, double v) {
        if (binary_) {
            putCode(code);
            out_.append(reinterpret_cast<const char*>(&v), 8);
        } else {
            char line[64];
            const int n = std::snprintf(line, sizeof line, "%3d\r\n%.3f\r\n", code, v);
            out_.append(line, size_t(n));
        }
    }
    void integer(int code, int16_t v) {
        if (binary_) {
            putCode(code);
            out_.append(reinterpret_cast<const char*>(&v), 2);
        } else {
            char line[64];
            const int n = std::snprintf(line, sizeof line, "%3d\r\n%6d\r\n", code, v);
            out_.append(line, size_t(n));
        }
    }
    size_t size() const { return out_.size(); }
    const std::string& bytes() const { return out_; }

private:
    void putCode(int code) {
        const int16_t c = int16_t(code);
        out_.append(reinterpret_cast<const char*>(&c), 2);
    }
    bool binary_;
    std::string out_;
};

int64_t targetBytes() { return kvr::bench::size(100'000'000, 200'000); }

// 3D faces on a survey-sized grid, as many as fill the target size or
// `count`; returns the number of faces.
int64_t writeFaces(const std::string& file, bool binary, int64_t count = -1) {
    Writer w(binary);
    w.text(0, "SECTION");
    w.text(2, "ENTITIES");
    int64_t faces = 0;
    for (int64_t i = 0; count < 0 ? int64_t(w.size()) < targetBytes() : i < count; ++i) {
        const double e = 500000.0 + double(i % 1000), n = 6000000.0 + double(i / 1000), z = 40.0 + double(i % 97) * 0.01;
        w.text(0, "3DFACE");
        // The groups a release-2000 drawing gives every face beside its corners.
        w.text(100, "AcDbEntity");
        w.text(8, "GROUND");
        w.integer(370, -1);
        w.text(100, "AcDbFace");
        const double corners[4][2] = {{e, n}, {e + 1, n}, {e + 1, n + 1}, {e, n + 1}};
        for (int k = 0; k < 4; ++k) {
            w.real(10 + k, corners[k][0]);
            w.real(20 + k, corners[k][1]);
            w.real(30 + k, z + k * 0.01);
        }
        w.integer(70, 0);
        ++faces;
    }
    w.text(0, "ENDSEC");
    w.text(0, "EOF");
    std::ofstream(file, std::ios::binary).write(w.bytes().data(), std::streamsize(w.size()));
    return faces;
}

// Polyface meshes of 40 × 25 vertices and their quads; returns the triangles.
int64_t writePolyfaces(const std::string& file) {
    Writer w(false);
    w.text(0, "SECTION");
    w.text(2, "ENTITIES");
    int64_t triangles = 0;
    for (int64_t mesh = 0; int64_t(w.size()) < targetBytes(); ++mesh) {
        const int cols = 40, rows = 25;
        w.text(0, "POLYLINE");
        w.text(8, "GROUND");
        w.integer(66, 1);
        w.integer(70, 64);
        w.integer(71, int16_t(cols * rows));
        w.integer(72, int16_t((cols - 1) * (rows - 1)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                w.text(0, "VERTEX");
                w.real(10, 500000.0 + double(mesh % 50) * 40 + c);
                w.real(20, 6000000.0 + double(mesh / 50) * 25 + r);
                w.real(30, 40.0 + (r + c) * 0.01);
                w.integer(70, 192);
            }
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < cols; ++c) {
                const int a = r * cols + c + 1;
                w.text(0, "VERTEX");
                w.real(10, 0);
                w.real(20, 0);
                w.real(30, 0);
                w.integer(70, 128);
                w.integer(71, int16_t(a));
                w.integer(72, int16_t(a + 1));
                w.integer(73, int16_t(a + cols + 1));
                w.integer(74, int16_t(a + cols));
                triangles += 2;
            }
        w.text(0, "SEQEND");
    }
    w.text(0, "ENDSEC");
    w.text(0, "EOF");
    std::ofstream(file, std::ios::binary).write(w.bytes().data(), std::streamsize(w.size()));
    return triangles;
}

struct Files {
    std::string faces = tempFile("faces"), facesBinary = tempFile("faces_bin"), polyfaces = tempFile("polyfaces");
    int64_t faceTriangles = 2 * writeFaces(faces, false);
    // The binary twin: the same faces.
    int64_t binaryTriangles = 2 * writeFaces(facesBinary, true, faceTriangles / 2);
    int64_t polyfaceTriangles = writePolyfaces(polyfaces);
    ~Files() {
        for (const std::string* f : {&faces, &facesBinary, &polyfaces}) std::filesystem::remove(*f);
    }
};

Files& files() {
    static Files f;
    return f;
}

const std::string& pick(int which) {
    return which == 0 ? files().faces : which == 1 ? files().polyfaces : files().facesBinary;
}

// The plain loop: the file mapped as the import maps it, lines split with
// memchr, codes read with from_chars, the values of codes 10 to 39 read as
// doubles, every value's end trimmed of CR.
void BM_PlainPairLoop(benchmark::State& state) {
    const std::string& name = pick(int(state.range(0)));
    const size_t bytes = std::filesystem::file_size(name);
    for (auto _ : state) {
        const kvr::files::MappedFile file(name);
        double sum = 0;
        const int64_t pairs = kvr::bench::plainPairLoop(file.bytes(), [&](int code, std::string_view value) {
            if (code >= 10 && code <= 39) {
                double d = 0;
                std::from_chars(value.data(), value.data() + value.size(), d);
                sum += d;
            }
            benchmark::DoNotOptimize(value.data());
        });
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(pairs);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
DXF_BENCH(BM_PlainPairLoop)->Arg(0)->Arg(1);

// The pair reader alone over the mapped file: every pair, the coordinates as
// numbers (0 faces, 1 polyfaces, 2 binary faces).
void BM_PairReader(benchmark::State& state) {
    const std::string& name = pick(int(state.range(0)));
    const size_t bytes = std::filesystem::file_size(name);
    for (auto _ : state) {
        const kvr::files::MappedFile file(name);
        kvr::dxf::DxfPairReader r(file.bytes());
        double sum = 0;
        while (r.next()) {
            if (r.code() >= 10 && r.code() <= 39) sum += r.number();
            else benchmark::DoNotOptimize(r.trimmed());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
DXF_BENCH(BM_PairReader)->Arg(0)->Arg(1)->Arg(2);

// The whole import into model arrays: 0 faces, 1 polyfaces, 2 binary faces.
void BM_Import(benchmark::State& state) {
    const int which = int(state.range(0));
    const int64_t expected = which == 0 ? files().faceTriangles : which == 1 ? files().polyfaceTriangles : files().binaryTriangles;
    for (auto _ : state) {
        kvr::TriangleModelArrays m;
        ThreeDRend::importDXF(pick(which), m, nullptr);
        if (m.NumTri != expected) state.SkipWithError("wrong triangle count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(pick(which))));
}
DXF_BENCH(BM_Import)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("faces: %.1f MB, polyfaces: %.1f MB\n", double(std::filesystem::file_size(files().faces)) / 1e6,
                    double(std::filesystem::file_size(files().polyfaces)) / 1e6);
    });
    kvr::bench::printRatio("BM_PairReader/0", "BM_PlainPairLoop/0", "<= 1.2, faces");
    kvr::bench::printRatio("BM_PairReader/1", "BM_PlainPairLoop/1", "<= 1.2, polyfaces");
    kvr::bench::printRatio("BM_Import/0", "BM_PlainPairLoop/0", "<= 1.5, faces");
    kvr::bench::printRatio("BM_Import/1", "BM_PlainPairLoop/1", "<= 1.5, polyfaces");
    kvr::bench::printRatio("BM_Import/2", "BM_Import/0", "<= 1, the binary twin against the text");
    benchmark::Shutdown();
    return 0;
}
