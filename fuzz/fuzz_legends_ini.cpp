// Fuzz target: the job's "Legends.ini" read into the area and volume
// legends, every combination of area or volume, heading or body, and
// recalculated geometry.
#include <cstdint>

#include "KVRLegend.h"
#include "RtError.h"
#include "LegendFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::fuzz::ensureGuiApplication();
    kvr::fuzz::legendFolders();
    kvr::fuzz::writeFile("job/Legends.ini", in.bytes);
    kvr::plan::PictureBox& pic = kvr::fuzz::legendPicture();
    for (int k = 0; k < 8; ++k) {
        KVRLegend legend;
        try {
            legend.create_AreaVolumeLegend(pic, 28, 1, 36, 20, k & 1, k & 2, k & 4);
        } catch (const kvr::rt::Error& e) {
            // More lines than a table has rows: an overflow back to the caller.
            if (e.number() != kvr::rt::Overflow) throw;
        }
        legend.killMe(pic);
    }
    return 0;
}
