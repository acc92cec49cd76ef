// Fuzz target: the borehole files (.bhf, .bht, .bhm) through the table reader,
// a save and a second read of what was saved, and the 3D column loader.
// The input is split at NUL bytes into the three files.
#include <cstdint>
#include <string>
#include <string_view>

#include "BoreholeFiles.h"
#include "FuzzSupport.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "boreholes3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::ProgramFolder = (kvr::fuzz::root() / "files").string() + "/";
    std::string_view rest = in.bytes;
    const char* names[3] = {"h.bhf", "h.bht", "h.bhm"};
    std::string bhf;
    for (int k = 0; k < 3 && !rest.empty(); ++k) {
        const size_t cut = rest.find('\0');
        const std::string path = kvr::fuzz::writeFile(names[k], rest.substr(0, cut));
        if (k == 0) bhf = path;
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    if (bhf.empty()) bhf = kvr::fuzz::writeFile("h.bhf", "");
    boreholes::BoreholeTable table;
    std::vector<boreholes::MaterialItem> materials;
    kvr::ui::KVR_Progometer progress;
    kvr::ui::StatusLine status;
    if (in.mode & 1) progress.onPercent = [&](int p) { progress.setCancel(p > 50); };
    if (boreholes::readBoreholeFiles(bhf, table, materials, progress, status)) {
        const std::string copy = (kvr::fuzz::root() / "files" / "copy.bhf").string();
        if (boreholes::saveBoreholeFiles(copy, table, materials, progress, &status)) {
            boreholes::BoreholeTable again;
            std::vector<boreholes::MaterialItem> againMaterials;
            boreholes::readBoreholeFiles(copy, again, againMaterials, progress, status);
        }
    }
    try {
        boreholes3D::loadBoreholes3D(bhf, {500000, 6000000, 40});
    } catch (const kvr::rt::Error&) {
        // A field that is not a number ends the 3D load with its error.
    }
    return 0;
}
