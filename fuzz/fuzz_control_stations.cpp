// Fuzz target: the control-station files "controls.stn" and "controls.mor"
// read into a control-station legend. The bytes up to the first NUL are the
// stations file, the rest (when there is a NUL) the history file; the mode
// byte chooses the subtype.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KVRLegend.h"
#include "RtError.h"
#include "LegendFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::fuzz::ensureGuiApplication();
    kvr::fuzz::legendFolders();
    const size_t nul = in.bytes.find('\0');
    kvr::fuzz::writeFile("job/controls.stn", in.bytes.substr(0, nul));
    if (nul != std::string_view::npos) kvr::fuzz::writeFile("job/controls.mor", in.bytes.substr(nul + 1));
    const int32_t subtype = (in.mode >> 1) % 4;
    KVRLegend legend;
    kvr::plan::PictureBox& pic = kvr::fuzz::legendPicture();
    try {
        legend.create_ControlStationLegend(
            pic, 28, 1, 36, 20,
            "Name,Easting,Northing,Level,Description,Leveled,Traverse From,Traverse To,Date Created,"
            "Date Amended,Amended By,Related String,,Other",
            {"", "A", "B"}, {0, 1000, 0}, {0, 2000, 0}, {0, 50, 0}, 2, subtype, 0, 0, 5000, 5000);
        legend.killMe(pic);
    } catch (const kvr::rt::Error& e) {
        // More stations than a table has rows: an overflow back to the caller.
        if (e.number() != kvr::rt::Overflow) throw;
    }
    return 0;
}
