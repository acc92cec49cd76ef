// Fuzz target: DXF drawings, text and binary. The mode byte's low bit chooses
// the pair reader alone (every value form of every pair, and raw lines) or
// the model import; every triangle the import makes must name its own points.
#include <cstdint>
#include <string>
#include <string_view>

#include "DxfPairReader.h"
#include "FuzzSupport.h"
#include "RtError.h"
#include "ThreeDRend.h"

namespace {

void walkPairs(std::string_view bytes) {
    kvr::dxf::DxfPairReader r(bytes, "f.dxf");
    size_t total = 0;
    for (int errors = 0; errors < 1000;) {
        try {
            if (!r.next()) break;
            total += r.raw().size() + r.trimmed().size() + r.firstField().size();
            if (r.isNumber()) total += size_t(r.number() != 0) + size_t(r.integer() != 0);
            total += size_t(r.leadingNumber() != 0);
            if (r.code() == 999) {
                std::string_view line;
                if (r.nextRawLine(line)) total += line.size();
            }
        } catch (const kvr::rt::Error&) {
            ++errors;
            if (r.broken()) break;
        }
    }
    if (r.bytesRead() > r.size()) __builtin_trap();
    (void)total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    if (in.mode & 1) {
        walkPairs(in.bytes);
        return 0;
    }
    const std::string file = kvr::fuzz::writeFile("m.dxf", in.bytes);
    kvr::TriangleModelArrays m;
    ThreeDRend::importDxfSurface(file, m, nullptr);
    for (int32_t t = 1; t <= m.NumTri; ++t)
        for (int k = 1; k <= 3; ++k)
            if (m.EdTri(t, k) < 1 || m.EdTri(t, k) > m.NumPts) __builtin_trap();
    return 0;
}
