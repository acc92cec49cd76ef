// Fuzz target: the support folder's "Contours.ini" read into a contour legend,
// twice: the second legend reads what the first may have written.
#include <cstdint>

#include "KVRLegend.h"
#include "RtError.h"
#include "LegendFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    kvr::fuzz::ensureGuiApplication();
    kvr::fuzz::legendFolders();
    kvr::fuzz::writeFile("support/Contours.ini", in.bytes);
    kvr::plan::PictureBox& pic = kvr::fuzz::legendPicture();
    for (int pass = 0; pass < 2; ++pass) {
        KVRLegend legend;
        try {
            legend.CreateContourLegend(pic, 28, 1, 36, 20,
                                       " Contours (m),Isopachytes (ft),Colour 1,Style,Thickness,Smooth,Display,"
                                       "Colour 2,Interval,Layer,,x",
                                       false);
        } catch (const kvr::rt::Error& e) {
            // More intervals than a table has rows: an overflow back to the caller.
            if (e.number() != kvr::rt::Overflow) throw;
        }
        legend.killMe(pic);
    }
    return 0;
}
