// A job of 100,000 control stations ("controls.stn" and "controls.mor")
// read into a control-station legend of the stations inside a box, against a
// baseline that reads the same lines and splits them with LIB_STRG's field
// splitter. The legend should take at most twice the baseline.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "JobSettings.h"
#include "KVRLegend.h"
#include "LIB_STRG.h"
#include "PictureBox.h"
#include "RtFile.h"
#include "RtNumber.h"

namespace {

namespace fs = std::filesystem;

int64_t stationCount() { return kvr::bench::size(100000); }

// The job folder, written once: stations on a 1 m grid 1,000 wide from
// (500000, 6000000), with a history line for every station.
const fs::path& job() {
    static const fs::path folder = [] {
        const fs::path f = fs::temp_directory_path() / ("kvr-bench-stations-" + kvr::rt::CStr(double(stationCount())));
        fs::create_directories(f);
        std::string stn, mor;
        for (int64_t i = 0; i < stationCount(); ++i) {
            const std::string e = kvr::rt::CStr(500000 + double(i % 1000) + 0.123);
            const std::string n = kvr::rt::CStr(6000000 + double(i / 1000) + 0.456);
            stn += "STN" + kvr::rt::CStr(double(i)) + "," + e + "," + n + ",52.125\r\n";
            mor += std::string(i % 2 ? "T" : "S") + ",Pin in kerb,STN1,STN2,12/03/2021,05JAN2022,JB,Road " +
                   kvr::rt::CStr(double(i % 7)) + ",120.5,3.25,0,1.5,-2\r\n";
        }
        kvr::rt::writeFileBytesReplacing((f / "controls.stn").string(), stn);
        kvr::rt::writeFileBytesReplacing((f / "controls.mor").string(), mor);
        return f;
    }();
    return folder;
}

void BM_ControlStationLegend(benchmark::State& state) {
    kvr::JobFolder = job().string();
    kvr::plan::PictureBox pic(800, 600);
    pic.Scale(0, 30, 40, 0);
    for (auto _ : state) {
        KVRLegend legend;
        // The stations of a box 10 m by 10 m: a hundred rows.
        legend.create_ControlStationLegend(pic, 28, 1, 38, 26, "Name,Easting,Northing,Level,Date Created,Related String",
                                           {}, {}, {}, {}, 0, 1, 500100, 6000010, 500110, 6000020);
        benchmark::DoNotOptimize(legend.table()->rowCount());
        legend.removeMe(pic);
    }
    state.counters["stations"] = double(stationCount());
}
BENCHMARK(BM_ControlStationLegend)->Unit(benchmark::kMillisecond);

void BM_ReadStationsOnly(benchmark::State& state) {
    kvr::JobFolder = job().string();
    for (auto _ : state) {
        std::vector<std::string> stations;
        int32_t count = 0;
        KVRLegend::readControlStations(stations, count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ReadStationsOnly)->Unit(benchmark::kMillisecond);

void BM_SplitSameLinesBaseline(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::string> fields;
        int16_t count = 0;
        int64_t total = 0;
        for (const char* name : {"controls.stn", "controls.mor"}) {
            kvr::rt::SeqFile f((job() / name).string(), kvr::rt::FileMode::Input);
            std::string line;
            while (f.readLine(line)) {
                LIB_STRG::splitFields(line, ",", true, true, fields, count);
                total += count;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_SplitSameLinesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
