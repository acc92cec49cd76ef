// Fuzz target: the symbol editor's reading of pasted clipboard text (Edit >
// Paste). A block read is never larger than a symbol holds, every row is as
// wide as the first and no wider than the columns allowed, every cell is
// trimmed, free of tabs and line ends, and empty or a number; text refused
// is refused whole.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "RtNumber.h"
#include "SymbolTools.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace symbol_editor;
    // After the first byte, the clipboard's text.
    const std::string_view text = kvr::fuzz::begin(data, size).bytes;
    for (int maxColumns = 1; maxColumns <= 4; ++maxColumns) {
        const auto block = parsePastedCells(text, maxColumns);
        if (!block) continue;
        check(block->rows() >= 1 && block->rows() <= MaxPastedRows);
        check(block->columns() >= 1 && block->columns() <= maxColumns);
        for (const auto& row : block->cells) {
            check(int(row.size()) == block->columns());
            for (const std::string& cell : row) {
                check(cell.find_first_of("\t\r\n") == std::string::npos);
                check(cell.empty() || (cell.front() != ' ' && cell.back() != ' '));
                check(cell.empty() || kvr::rt::IsNumeric(cell));
            }
        }
        // Allowing more columns never refuses what fewer columns accepted.
        check(parsePastedCells(text, 4).has_value());
    }
    return 0;
}
