// Fuzz target: the design string reader (.NST files), and the alignment
// geometry over whatever string it published.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "JobSettings.h"
#include "NstReader.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "STRINGsGeometry.h"
#include "StringTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::filesystem::path job = kvr::fuzz::root() / "files" / "job";
    std::filesystem::create_directories(job / "S");
    kvr::JobFolder = job.string();
    kvr::ContractName = "site";
    kvr::fuzz::writeFile("job/S/S.NST", in.bytes);
    int slot = -1, error = 0;
    bool ok = false;
    NEWSTRNG::readDesignString(kvr::JobFolder, "S", (in.mode & 2) != 0, in.mode & 1 ? 1 : 2, slot, ok, error);
    if (!ok) return 0;
    // A string from outside input may hold any numbers: the geometry either
    // answers or raises an index error, never worse.
    try {
        const auto& t = DesignStrings::table();
        const int32_t n = t.horizontalElementCount[size_t(slot)];
        if (n < 1 || n > 200) return 0;
        for (int32_t e = 1; e < n; ++e) {
            const double c = t.horizontal.chainStart(slot, e) + 0.5;
            double E = 0, N = 0, b = 0, ch = 0, off = 0, r = 0;
            bool inside = false;
            int32_t out = 0;
            STRINGs::coordsFromChainageOffset(c, 1.5, slot, E, N, inside, false, b);
            if (std::isfinite(E) && std::isfinite(N))
                STRINGs::chainageOffsetFromString(slot, E, N, e, ch, off, r, out, inside);
        }
    } catch (const kvr::rt::Error&) {
    }
    return 0;
}
