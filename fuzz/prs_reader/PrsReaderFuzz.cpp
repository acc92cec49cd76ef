// Fuzz target of the presentation file reader: any bytes read without a
// crash, and what the writer makes of the result reads back as it was
// written.
//
// The bytes are read twice: once with every error box answered by going on
// (Ignore), once answered as a user can answer the boxes the reader shows
// (OK where it is the only button, Cancel otherwise), which leaves every
// "[Layers]" line reported untaken: each is kept as it stood. Either way the
// writer's text reads back with no report but one for each kept line (which
// is kept again), and written again it is the same text byte for byte: a
// file the writer wrote comes back unchanged from a save without an edit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Cp1252.h"
#include "Lib_CADLayers.h"
#include "PRESENT.h"
#include "ScriptedInteraction.h"

namespace {

kvr::ui::ScriptedInteraction& ui() {
    static kvr::ui::ScriptedInteraction scripted;
    static const bool installed = [] {
        scripted.onUnexpected = [](const std::string&) {};
        kvr::ui::setInteraction(&scripted);
        return true;
    }();
    (void)installed;
    return scripted;
}

void read(const std::string& text, const std::string& name, bool ignore, PRESENT::PresentationData& data) {
    ui().reset();
    if (ignore)
        for (int i = 0; i < 4096; ++i) ui().queueAnswer(kvr::ui::vbIgnore);
    PRESENT::ReadPresentationText(text, name, data);
}

const char* const layerTitle = "Error in Add_Layer_From_Presentation_File";

size_t layerReports() {
    size_t n = 0;
    for (const auto& box : ui().shown()) n += box.title == layerTitle;
    return n;
}

void roundTrip(const std::string& text, bool ignore) {
    PRESENT::PresentationData data;
    read(text, "fuzz.prs", ignore, data);
    // Every layer line reported is kept: none is lost.
    if (!ignore && layerReports() != data.keptLayerLines.size()) std::abort();
    PRESENT::SaveArguments args;
    args.maxLayer = data.maxLayer > 0 && data.maxLayer <= 255 ? data.maxLayer : 0;
    const std::string written = PRESENT::PresentationText(data, args);

    PRESENT::PresentationData again;
    read(written, "written.prs", ignore, again);
    // The writer made a file its reader refuses (beyond the lines it kept).
    if (ui().shown().size() != data.keptLayerLines.size() || layerReports() != ui().shown().size()) std::abort();
    if (again.keptLayerLines.size() != data.keptLayerLines.size()) std::abort();
    for (size_t i = 0; i < data.keptLayerLines.size(); ++i)
        if (again.keptLayerLines[i].text != data.keptLayerLines[i].text) std::abort();
    // Saved without an edit, the writer's file is the same.
    if (PRESENT::PresentationText(again, args) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text = kvr::cp1252::toUtf8(std::string(reinterpret_cast<const char*>(bytes), size));
    roundTrip(text, true);
    roundTrip(text, false);
    return 0;
}
