// Fuzz target of the presentation file reader: any bytes read without a
// crash, and what the writer makes of the result reads back without a report.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Cp1252.h"
#include "Lib_CADLayers.h"
#include "PRESENT.h"
#include "ScriptedInteraction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static kvr::ui::ScriptedInteraction ui;
    static const bool installed = [] {
        ui.onUnexpected = [](const std::string&) {};
        kvr::ui::setInteraction(&ui);
        return true;
    }();
    (void)installed;
    ui.reset();
    // Every error box is answered by going on with the next line.
    for (int i = 0; i < 4096; ++i) ui.queueAnswer(kvr::ui::vbIgnore);
    const std::string text = kvr::cp1252::toUtf8(std::string(reinterpret_cast<const char*>(bytes), size));
    PRESENT::PresentationData data;
    PRESENT::ReadPresentationText(text, "fuzz.prs", data);

    PRESENT::SaveArguments args;
    args.maxLayer = data.maxLayer > 0 && data.maxLayer <= 255 ? data.maxLayer : 0;
    const std::string written = PRESENT::PresentationText(data, args);
    ui.reset();
    PRESENT::PresentationData again;
    PRESENT::ReadPresentationText(written, "written.prs", again);
    if (!ui.shown().empty()) std::abort();  // the writer made a file its reader refuses
    return 0;
}
