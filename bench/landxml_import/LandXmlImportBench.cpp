// Importing a LandXML TIN of a million points and two million faces, against
// a baseline that parses the same file with pugixml and converts the same
// numbers with std::from_chars into flat arrays. The targets: the import
// takes at most twice the baseline's time, and its peak memory (each run once
// in a fresh child process) is at most twice the baseline's. The runs are
// run in rounds; the summary gives the median of the per-round ratios.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

#include "BenchProcStatus.h"
#include "BenchReporting.h"
#include "BenchSupport.h"
#include "KVR_LandXML.h"

namespace {

// A grid of side n + 1 by n points (ids from 1001), two faces per cell.
struct TinFile {
    std::string path;
    int64_t points = 0;
    int64_t faces = 0;
    explicit TinFile(int64_t side) {
        path = (std::filesystem::temp_directory_path() / ("kvr_landxml_" + std::to_string(getpid()) + ".xml")).string();
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
               "version=\"1.2\">\n<Surfaces>\n<Surface name=\"Ground\">\n<Definition surfType=\"TIN\">\n<Pnts>\n";
        const int64_t rows = side, cols = side + 1;
        char line[128];
        for (int64_t r = 0; r < rows; ++r)
            for (int64_t c = 0; c < cols; ++c) {
                const int len = std::snprintf(line, sizeof line, "<P id=\"%lld\">%.3f %.3f %.3f</P>\n",
                                              static_cast<long long>(1001 + r * cols + c), 6000000.0 + double(r) * 0.5,
                                              500000.0 + double(c) * 0.5, 40.0 + std::sin(double(r + c)) * 2.0);
                out.write(line, len);
                ++points;
            }
        out << "</Pnts>\n<Faces>\n";
        for (int64_t r = 0; r + 1 < rows; ++r)
            for (int64_t c = 0; c + 1 < cols; ++c) {
                const long long a = 1001 + r * cols + c, b = a + 1, d = a + cols, e = d + 1;
                int len = std::snprintf(line, sizeof line, "<F>%lld %lld %lld</F>\n", a, b, e);
                out.write(line, len);
                len = std::snprintf(line, sizeof line, "<F>%lld %lld %lld</F>\n", a, e, d);
                out.write(line, len);
                faces += 2;
            }
        out << "</Faces>\n</Definition>\n</Surface>\n</Surfaces>\n</LandXML>\n";
    }
    ~TinFile() { std::filesystem::remove(path); }
};

// 1000 rows of 1001 points: 1,001,000 points and 1,998,000 faces.
const TinFile& file() {
    static const TinFile f(kvr::bench::size(1000, 20));
    return f;
}

// Our import; false when the counts are not the file's.
bool importOurs(const TinFile& f) {
    KVR_LandXML reader;
    reader.setFileName(f.path);
    kvr::TriangleModelArrays m;
    reader.ImportLandXML_TIN(m);
    benchmark::DoNotOptimize(m.EdTri(1, 1));
    return m.NumPts == f.points && m.NumTri == f.faces;
}

// The same file parsed by pugixml, every number converted with from_chars.
bool importBaseline(const TinFile& f) {
    const auto numbers = [](const char* text, auto* out, int count) {
        const char* p = text;
        const char* end = text + std::char_traits<char>::length(text);
        for (int i = 0; i < count; ++i) {
            while (p < end && *p == ' ') ++p;
            p = std::from_chars(p, end, out[i]).ptr;
        }
    };
    pugi::xml_document doc;
    doc.load_file(f.path.c_str());
    std::vector<double> xyz;
    std::vector<int32_t> ids, tri;
    xyz.reserve(size_t(f.points) * 3);
    for (pugi::xml_node s : doc.child("LandXML").child("Surfaces").children("Surface")) {
        const pugi::xml_node def = s.child("Definition");
        for (pugi::xml_node p : def.child("Pnts").children("P")) {
            double v[3];
            numbers(p.child_value(), v, 3);
            xyz.insert(xyz.end(), v, v + 3);
            int32_t id = 0;
            const char* a = p.attribute("id").value();
            std::from_chars(a, a + std::char_traits<char>::length(a), id);
            ids.push_back(id);
        }
        for (pugi::xml_node t : def.child("Faces").children("F")) {
            int32_t v[3];
            numbers(t.child_value(), v, 3);
            tri.insert(tri.end(), v, v + 3);
        }
    }
    benchmark::DoNotOptimize(tri.data());
    return int64_t(ids.size()) == f.points && int64_t(tri.size()) == 3 * f.faces;
}

void BM_LandXmlTinImport(benchmark::State& state) {
    const TinFile& f = file();
    for (auto _ : state)
        if (!importOurs(f)) state.SkipWithError("wrong counts");
    state.SetItemsProcessed(state.iterations() * (f.points + f.faces));
}

void BM_PugixmlFromCharsBaseline(benchmark::State& state) {
    const TinFile& f = file();
    for (auto _ : state)
        if (!importBaseline(f)) state.SkipWithError("wrong counts");
    state.SetItemsProcessed(state.iterations() * (f.points + f.faces));
}

#define LANDXML_BENCH(f)                   \
    BENCHMARK(f)                           \
        ->Unit(benchmark::kMillisecond)    \
        ->MeasureProcessCPUTime()          \
        ->UseRealTime()                    \
        ->Iterations(1)
LANDXML_BENCH(BM_LandXmlTinImport);
LANDXML_BENCH(BM_PugixmlFromCharsBaseline);

// The peak resident memory of one run, in a child process of its own, above
// what the child started with; -1 when it cannot be measured.
template <class Run>
double peakMb(Run run) {
    std::fflush(stdout);
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::close(channel[0]);
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);  // the peak starts again from here
            std::fclose(f);
        }
        const long before = kvr::bench::statusKb("VmRSS:");
        const bool right = run();
        const double mb = right ? double(kvr::bench::statusKb("VmHWM:") - before) / 1024.0 : -1;
        (void)!::write(channel[1], &mb, sizeof mb);
        ::_exit(0);
    }
    ::close(channel[1]);
    double mb = -1;
    if (::read(channel[0], &mb, sizeof mb) != sizeof mb) mb = -1;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return mb;
}

}  // namespace

int main(int argc, char** argv) {
    // The memory first, while this process holds little that a child could
    // reuse without raising its resident size. The file is written here, not
    // in a child.
    file();
    const double ours = peakMb([] { return importOurs(file()); });
    const double baseline = peakMb([] { return importBaseline(file()); });
    kvr::bench::runInterleaved(argc, argv, 5, [] {
        std::printf("points: %lld, faces: %lld\n", static_cast<long long>(file().points),
                    static_cast<long long>(file().faces));
    });
    kvr::bench::printRatio("BM_LandXmlTinImport", "BM_PugixmlFromCharsBaseline", "<= 2");
    if (ours > 0 && baseline > 0)
        std::printf("peak memory: import %.1f MB, baseline %.1f MB, ratio %.2f (target <= 2)\n", ours, baseline,
                    ours / baseline);
    benchmark::Shutdown();
    return 0;
}
