// Fuzz target: line splitters.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "RtError.h"
#include "LIB_STRG.h"
#include "RecordFields.h"
#include "TextScan.h"

// Splits the input into lines and passes each line to three splitters: RecordFields,
// LIB_STRG::splitFields and splitInPlace, the last two with a comma and then a space.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // Every line through each splitter of the readers.
    kvr::files::LineScanner lines(in.bytes);
    std::string_view line;
    kvr::gpf::RecordFields record;
    std::vector<std::string> fields;
    std::string_view inPlace[8];
    while (lines.next(line)) {
        // firstButton chooses the mode given to split; the count it returns sets the indexes read
        // back, so every field from 1 to that count is read.
        const int n = record.split(line, in.firstButton);
        for (int k = 1; k <= n; ++k) (void)record[k];
        int16_t count = 0;
        // The comma call passes both flags true and the space call both false; fields and count
        // are reused across calls and lines.
        LIB_STRG::splitFields(std::string(line), ",", true, true, fields, count);
        LIB_STRG::splitFields(std::string(line), " ", false, false, fields, count);
        // inPlace has room for 8 views, the capacity passed as the last argument.
        kvr::files::splitInPlace(line, ',', true, inPlace, 8);
        kvr::files::splitInPlace(line, ' ', false, inPlace, 8);
    }
    return 0;
}
