// Importing a LandXML TIN of a million points and two million faces, against
// a baseline that parses the same file with pugixml and converts the same
// numbers with std::from_chars into flat arrays. The target: the import
// takes at most twice the baseline.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <pugixml.hpp>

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

void BM_LandXmlTinImport(benchmark::State& state) {
    const TinFile& f = file();
    for (auto _ : state) {
        KVR_LandXML reader;
        reader.setFileName(f.path);
        kvr::TriangleModelArrays m;
        reader.ImportLandXML_TIN(m);
        if (m.NumPts != f.points || m.NumTri != f.faces) state.SkipWithError("wrong counts");
        benchmark::DoNotOptimize(m.EdTri(1, 1));
    }
    state.SetItemsProcessed(state.iterations() * (f.points + f.faces));
}
BENCHMARK(BM_LandXmlTinImport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same file parsed by pugixml, every number converted with from_chars.
void BM_PugixmlFromCharsBaseline(benchmark::State& state) {
    const TinFile& f = file();
    const auto numbers = [](const char* text, auto* out, int count) {
        const char* p = text;
        const char* end = text + std::char_traits<char>::length(text);
        for (int i = 0; i < count; ++i) {
            while (p < end && *p == ' ') ++p;
            p = std::from_chars(p, end, out[i]).ptr;
        }
    };
    for (auto _ : state) {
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
        if (int64_t(ids.size()) != f.points || int64_t(tri.size()) != 3 * f.faces) state.SkipWithError("wrong counts");
        benchmark::DoNotOptimize(tri.data());
    }
    state.SetItemsProcessed(state.iterations() * (f.points + f.faces));
}
BENCHMARK(BM_PugixmlFromCharsBaseline)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
