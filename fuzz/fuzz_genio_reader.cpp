// Fuzz target: the GENIO record reader over any text, and the whole-file
// reader that files its records into the road-design string tables. Every
// call must consume input or end the data.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "MossFileReader.h"
#include "MossTables.h"
#include "genio2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const int answer = int(in.mode % 5) - 1;  // -1 (Cancel) or one of the four units
    auto ask = [answer](const std::string&, const std::string&, const std::vector<std::string>&, int) { return answer; };

    genio2::GenioReader reader{std::string(in.bytes), "fuzz.gen"};
    reader.askBearing = ask;
    genio2::GenioRecord record;
    genio2::NamedPointData named;
    // A record is at least one character of a line, so the calls are bounded.
    const size_t limit = 2 * in.bytes.size() + 16;
    size_t calls = 0;
    for (;;) {
        if (++calls > limit) std::abort();
        const auto result = reader.read(record, named);
        if (result.endOfData) break;
    }

    std::string alignment;
    ThreeDRend::MossReadOptions options;
    options.askBearing = ask;
    options.skipNoLevel = (in.mode & 8) != 0;
    options.inWindowOnly = (in.mode & 16) != 0;
    options.xMin = 0;
    ThreeDRend::readMossFile(kvr::fuzz::writeFile("fuzz.gen", in.bytes), alignment, options);
    const auto& t = ThreeDRend::mossTables();
    if (t.readInProgress || (t.pointCount > 0 && t.pointUpper() <= t.pointCount)) std::abort();
    return 0;
}
