// Reading and writing a large version-2 coordinate file (1,000,000 points
// with notes, 4,000,000 with KVR_BENCH_LARGE set), each beside a baseline: the
// reader against splitting the same bytes into lines and parsing the three
// coordinates with std::from_chars; the writer against formatting every
// point's label, code and coordinates with std::to_chars and writing them, and
// against writing ready-made bytes. Prints the median and spread of the
// repetitions of each and the median of the per-round ratios.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchGpfRead.h"
#include "BenchReporting.h"
#include "BenchStats.h"
#include "BenchSupport.h"
#include "CoordinateFileReader.h"
#include "AtomicWrite.h"
#include "CoordinateFileWriter.h"
#include "FileSet.h"
#include "Interaction.h"
#include "PointNotes.h"
#include "TextFileBytes.h"

namespace fs = std::filesystem;

namespace {

struct Model {
    kvr::PagedArray<std::string> labels, codes;
    kvr::PagedArray<double> X, Y, Z;
    kvr::PagedArray<int32_t> keys;
    DirectXHelper::PointNoteTable notes;
    int32_t noteCount = 0;
    int32_t count = 0;
};

// A model of n survey points: codes of a few kinds, a note on every third
// point and a second note (holding a comma) on every tenth.
const Model& model() {
    static Model m = [] {
        Model m;
        const int64_t n = kvr::bench::size(std::getenv("KVR_BENCH_LARGE") ? 4'000'000 : 1'000'000);
        const char* codes[] = {"TP", "KERB ST", "MH1", "TREE 5 OAK", "BLD"};
        std::mt19937_64 rng(1);
        std::uniform_real_distribution<double> d(0, 2000);
        for (auto* a : {&m.X, &m.Y, &m.Z}) a->redim(kvr::pageOf(n));
        m.labels.redim(kvr::pageOf(n));
        m.codes.redim(kvr::pageOf(n));
        m.keys.redim(kvr::pageOf(n));
        for (int32_t i = 1; i <= n; ++i) {
            m.labels[i] = std::to_string(i);
            m.codes[i] = codes[i % 5];
            m.X[i] = 500000.0 + d(rng);
            m.Y[i] = 6000000.0 + d(rng);
            m.Z[i] = 40.0 + d(rng) / 100.0;
            m.keys[i] = i;
            if (i % 3 == 0) BIGPDFIN::SetPointNote(m.notes, m.noteCount, i, "cover " + std::to_string(i % 97), 1);
            if (i % 10 == 0) BIGPDFIN::SetPointNote(m.notes, m.noteCount, i, "wet, soft", 2);
        }
        m.count = static_cast<int32_t>(n);
        return m;
    }();
    return m;
}

bool writeModel(const std::string& file) {
    const Model& m = model();
    bool ok = false;
    DTM_BIGGPF::WriteGPFFile(file, m.labels, m.codes, m.X, m.Y, m.Z, m.keys, m.count, false, m.notes, m.noteCount,
                             nullptr, ok, 2);
    return ok;
}

const std::string& sourceFile() {
    static std::string file = [] {
        const std::string f = (kvr::bench::folder() / "source.gpf").string();
        if (!writeModel(f)) std::abort();
        return f;
    }();
    return file;
}

const std::string& sourceBytes() {
    static std::string bytes = kvr::gpf::readWholeFile(sourceFile());
    return bytes;
}

void BM_ReadGPF(benchmark::State& state) {
    kvr::bench::readGpfEachIteration(state, sourceFile(), model().count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sourceBytes().size()));
}

// One point whose line holds n note fields: the time grows with n, not n².
void BM_ReadWideNotesLine(benchmark::State& state) {
    const int64_t width = state.range(0);
    const std::string file = (kvr::bench::folder() / ("wide" + std::to_string(width) + ".gpf")).string();
    {
        std::string text = ";KVR GROUND PLOT FILE VERSION 2\r\n1,\"A\",1,2,3";
        for (int64_t k = 1; k <= width; ++k) text += ",n" + std::to_string(k);
        text += "\r\n";
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        kvr::PagedArray<std::string> labels;
        kvr::PagedArray<double> X, Y, Z;
        DirectXHelper::PointNoteTable notes;
        kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
        int32_t n = 0, noteCount = 0, columns = 0;
        bool ok = false, ce = false;
        BIGGPFIN::ReadGPFFile(file, labels, X, Y, Z, n, true, notes, noteCount, columns, records, nullptr, ok, ce);
        if (!ok || noteCount != width) state.SkipWithError("read failed");
    }
    state.SetComplexityN(width);
}
BENCHMARK(BM_ReadWideNotesLine)
    ->Unit(benchmark::kMillisecond)
    ->Arg(kvr::bench::tiny() ? 1000 : 16000)
    ->Arg(kvr::bench::tiny() ? 4000 : 64000)
    ->Complexity(benchmark::oN);

// The least a reader can do: read the bytes, find each line and parse its
// three numbers (fields 3 to 5) with std::from_chars.
void BM_BaselineSplitParse(benchmark::State& state) {
    const std::string& file = sourceFile();
    for (auto _ : state) {
        const kvr::gpf::FileBytes bytes = kvr::gpf::readWholeFileBytes(file);
        const char* p = bytes.data.get();
        const char* const end = p + bytes.size;
        double sum = 0;
        int64_t lines = 0;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!nl) nl = end;
            const char* f = p;
            for (int k = 0; k < 2 && f < nl; ++k) {
                const char* c = static_cast<const char*>(std::memchr(f, ',', static_cast<size_t>(nl - f)));
                f = c ? c + 1 : nl;
            }
            for (int k = 0; k < 3 && f < nl; ++k) {
                double v = 0;
                const auto r = std::from_chars(f, nl, v);
                sum += v;
                f = r.ptr + 1;
            }
            ++lines;
            p = nl + 1;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(lines);
        state.PauseTiming();  // as for the reader: freeing is not reading
        const_cast<kvr::gpf::FileBytes&>(bytes).data.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sourceBytes().size()));
}

void BM_WriteGPF(benchmark::State& state) {
    const std::string file = (kvr::bench::folder() / "written.gpf").string();
    model();
    for (auto _ : state)
        if (!writeModel(file)) state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sourceBytes().size()));
}

// A model's save as the program makes it: the coordinate file written under
// its staged name, the triangle and presentation files beside it, and the
// three put in place together (FileSet.h), over the files of the last save.
void BM_SaveModelFiles(benchmark::State& state) {
    const fs::path dir = kvr::bench::folder() / "set";
    fs::create_directories(dir);
    model();
    const std::string tri(sourceBytes().size() / 2, 't');
    for (auto _ : state) {
        kvr::io::FileSet set;
        fs::path gpf, triFile, prs;
        const bool staged = set.stage(dir / "site.gpf", gpf) == 0 && writeModel(gpf.string()) &&
                            set.stage(dir / "site.TRI", triFile) == 0 &&
                            kvr::io::replaceFileContents(triFile, tri) == 0 && set.stage(dir / "site.PRS", prs) == 0 &&
                            kvr::io::replaceFileContents(prs, "[Surfaces]\r\n") == 0;
        if (!staged || !set.commit().committed) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(sourceBytes().size() + tri.size()));
}

// Writing the same bytes: open, write, close (sync: also flushed to disk).
void writeBytes(const std::string& file, const std::string& bytes, bool sync) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) std::abort();
        done += static_cast<size_t>(w);
    }
    if (sync) ::fsync(fd);
    ::close(fd);
}

void BM_BaselineWriteBytes(benchmark::State& state) {
    const std::string file = (kvr::bench::folder() / "bytes.gpf").string();
    const std::string& bytes = sourceBytes();
    for (auto _ : state) writeBytes(file, bytes, false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The least a writer can do: each point's label, code and three coordinates
// (to 4 decimals, by std::to_chars) as a line of text, then written.
void BM_BaselineFormatAndWrite(benchmark::State& state) {
    const std::string file = (kvr::bench::folder() / "formatted.gpf").string();
    const Model& m = model();
    std::string text;
    for (auto _ : state) {
        text.clear();
        text.reserve(sourceBytes().size());
        char number[64];
        for (int32_t i = 1; i <= m.count; ++i) {
            text += m.labels[i];
            text += ',';
            text += m.codes[i];
            for (double v : {m.X[i], m.Y[i], m.Z[i]}) {
                const auto r = std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 4);
                text += ',';
                text.append(number, r.ptr);
            }
            text += '\n';
        }
        writeBytes(file, text, false);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_BaselineWriteBytesSynced(benchmark::State& state) {
    const std::string file = (kvr::bench::folder() / "bytes.gpf").string();
    const std::string& bytes = sourceBytes();
    for (auto _ : state) writeBytes(file, bytes, true);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Each is run several times, interleaved with the others, and compared by the
// median of its repetitions; the spread shows how steady they were.
#define GPF_BENCH(f) \
    BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()
GPF_BENCH(BM_ReadGPF);
GPF_BENCH(BM_BaselineSplitParse);
GPF_BENCH(BM_WriteGPF);
GPF_BENCH(BM_SaveModelFiles);
GPF_BENCH(BM_BaselineFormatAndWrite);
GPF_BENCH(BM_BaselineWriteBytes);
GPF_BENCH(BM_BaselineWriteBytesSynced);

}  // namespace

int main(int argc, char** argv) {
    kvr::bench::runInterleaved(argc, argv, 9, [] {
        std::printf("points: %d, file: %.1f MB\n", static_cast<int>(model().count), sourceBytes().size() / 1e6);
    });
    kvr::bench::printRatio("BM_ReadGPF", "BM_BaselineSplitParse", "<= 2");
    kvr::bench::printRatio("BM_WriteGPF", "BM_BaselineFormatAndWrite", "<= 3");
    kvr::bench::printRatio("BM_WriteGPF", "BM_BaselineWriteBytes", "ready-made bytes");
    kvr::bench::printRatio("BM_WriteGPF", "BM_BaselineWriteBytesSynced", "both flushed to disk");
    kvr::bench::printRatio("BM_SaveModelFiles", "BM_WriteGPF", "the set of three against the coordinate file alone");
    std::error_code ec;
    fs::remove_all(kvr::bench::folder(), ec);
    benchmark::Shutdown();
    return 0;
}
