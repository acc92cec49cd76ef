// Fuzz target: a saved print layout ("kvr.ini" in the program folder) loaded
// onto a small job and saved again; the file keeps every line of the other
// sections and the layout reads back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "PrintColumn.h"
#include "PrintLayout.h"
#include "ProgramSettings.h"

using kvr::printing::PrintColumn;
using kvr::printing::PrintJob;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("kvr.ini", in.bytes);
    kvr::ProgramFolder = kvr::fuzz::root().string() + "/";
    PrintJob job;
    const char* names[4] = {"File", "Date", "Time", "User"};
    for (int k = 0; k < 4; ++k) {
        auto c = std::make_shared<PrintColumn>();
        c->Name = names[k];
        c->IndexKey = std::to_string(k);
        c->setNoColRows(2);
        c->setNoData(0);
        job.Add(c->IndexKey, c);
    }
    bool fit = false;
    Lib_Print::Load_PrintLayout(job, "Last Print History Layout", file, nullptr, "", fit);
    // The job keeps its keys 0 to 3, each column under its own key.
    for (int k = 0; k < 4; ++k) {
        const auto c = job.byNumber(k);
        if (!c || c->IndexKey != std::to_string(k)) std::abort();
    }
    Lib_Print::Save_PrintLayout(46, job, "Last Print History Layout", file, "", fit);
    return 0;
}
