#pragma once
// The frame of the benchmark programs that need Qt: the application object
// they run under, and a program folder of their own for the files the
// program reads from its folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "ProgramSettings.h"

namespace kvr::bench {

// A folder named after `name` and this process, made the program's folder.
inline std::filesystem::path programFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvr-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    kvr::ProgramFolder = folder.string() + "/";
    return folder;
}

// Runs the registered benchmarks under a Qt application of type App.
template <class App>
int runBenchmarks(int argc, char** argv) {
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kvr::bench
