#pragma once
// Benchmarks of the program's windows and dialogs: a support folder of their
// own for the files the program reads from its folder, and a main that runs
// them under a QApplication with every message box answered quietly.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Interaction.h"
#include "ProgramSettings.h"
#include "ScriptedInteraction.h"

namespace kvr::bench {

// A folder named after `name` and this process, made the program's folder.
inline std::filesystem::path programFolder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvr-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    kvr::ProgramFolder = folder.string() + "/";
    return folder;
}

inline int runWidgetBenchmarks(int argc, char** argv) {
    QApplication app(argc, argv);
    kvr::ui::ScriptedInteraction quiet;
    kvr::ui::setInteraction(&quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace kvr::bench
