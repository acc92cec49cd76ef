#pragma once
// Benchmarks of the program's windows and dialogs: run under a QApplication
// with every message box answered quietly.
#include <QApplication>

#include "BenchApp.h"
#include "Interaction.h"
#include "ScriptedInteraction.h"

namespace kvr::bench {

inline int runWidgetBenchmarks(int argc, char** argv) {
    kvr::ui::ScriptedInteraction quiet;
    kvr::ui::setInteraction(&quiet);
    return runBenchmarks<QApplication>(argc, argv);
}

}  // namespace kvr::bench
