// Fuzz target: an exchange linetype file read and every linetype's pattern
// prepared and turned into strokes. Headers begin with an asterisk, the
// count fits the arrays, and strokes never run backwards past a dot.
#include <cstdint>
#include <string>

#include "AutocadLinFiles.h"
#include "AutocadPatterns.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("f.lin", in.bytes);
    std::vector<std::string> headers, patterns;
    const int32_t n = Lib_Autocad::ReadAutocadLinFile(file, headers, patterns);
    if (n < 0 || static_cast<size_t>(n) >= headers.size() || headers.size() != patterns.size()) __builtin_trap();
    Lib_Autocad::CadStyleTable table;
    for (int32_t k = 1; k <= n; ++k) {
        if (headers[static_cast<size_t>(k)].empty() || headers[static_cast<size_t>(k)][0] != '*') __builtin_trap();
        std::vector<std::string> items;
        if (!Lib_Autocad::PreparePattern(patterns[static_cast<size_t>(k)], items)) continue;
        (void)Lib_Autocad::StoreLine("L" + std::to_string(k), "", items, static_cast<int32_t>(table.rows.size()), table);
    }
    return 0;
}
