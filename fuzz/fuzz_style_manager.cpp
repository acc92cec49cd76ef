// Fuzz target: the Line and Point Styles Manager's listing of a CAD style
// file and the deletion of one listed entry. The first byte chooses the entry
// (its value over the entries listed) and, with bit 7, whether the file is the
// CAD point file instead of the line file. After a delete the file lists
// exactly the entries it listed before less the chosen one, each with its
// own strokes; a delete that fails leaves the file as it was.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "LineCadFiles.h"
#include "StyleManagerRows.h"

namespace {

bool keptEntries(const std::string& file, std::vector<Lib_Autocad::LineCadEntry>& entries) {
    std::string bytes;
    const bool read = Lib_Autocad::ReadLineCadEntries(file, entries, bytes);
    std::erase_if(entries, [](const auto& e) { return !e.kept; });
    return read;
}

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string symbols = kvr::fuzz::writeFile("sym.dat", "\"-FENCE\"\r\n1\r\n0,0,1,0\r\n");
    const bool points = (in.mode & 0x80) != 0;
    const std::string cad = kvr::fuzz::writeFile("cad.dat", in.bytes);
    const std::string pointFile = points ? cad : std::string();
    const std::string lineFile = points ? std::string() : cad;

    const features_editor::StyleListing before = features_editor::listStyles(symbols, pointFile, lineFile);
    const std::vector<std::string>& names = points ? before.cadBlockNames : before.cadLineStyleNames;
    std::vector<Lib_Autocad::LineCadEntry> entries;
    const bool readable = keptEntries(cad, entries);
    // A file read whole lists what the entry reader keeps, in its order.
    if (readable) {
        if (entries.size() != names.size()) __builtin_trap();
        for (size_t i = 0; i < names.size(); ++i)
            if (entries[i].name != names[i]) __builtin_trap();
    }
    if (names.empty()) return 0;

    const int32_t chosen = int32_t((in.mode & 0x7F) % names.size());
    const features_editor::StyleListEntry* entry = nullptr;
    for (const auto& e : before.entries)
        if (e.kind == (points ? features_editor::CadBlock : features_editor::CadLineStyle) && e.sourceIndex == chosen)
            entry = &e;
    if (!entry) __builtin_trap();
    const std::string old = bytesOf(cad);
    const bool deleted = features_editor::deleteStyle(before, *entry, symbols, pointFile, lineFile);
    if (!deleted) {
        if (bytesOf(cad) != old) __builtin_trap();
        return 0;
    }
    // Deleted: the file lists the same entries less the chosen one, each with its strokes.
    std::vector<Lib_Autocad::LineCadEntry> after;
    if (!readable || !keptEntries(cad, after) || after.size() + 1 != entries.size()) __builtin_trap();
    for (size_t i = 0, j = 0; i < entries.size(); ++i) {
        if (int32_t(i) == chosen) continue;
        const auto& a = entries[i];
        const auto& b = after[j++];
        if (a.name != b.name || a.count != b.count || a.strokes != b.strokes) __builtin_trap();
    }
    const features_editor::StyleListing again = features_editor::listStyles(symbols, pointFile, lineFile);
    if (again.entries.size() + 1 != before.entries.size()) __builtin_trap();
    return 0;
}
