// Fuzz target: a LineCad file through the style table, the symbol-table
// reader and the import dialog's loader, then saved and read again. Counts
// must agree with what was kept, and every saved style must read back.
#include <cstdint>
#include <string>

#include "CAD_Linetypes.h"
#include "FuzzSupport.h"
#include "LineCadFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("kvrline.dat", in.bytes);

    CAD_Linetypes table;
    table.setKVRCad_File_Name(file);
    if (table.Number_Of_Lines() < 0) __builtin_trap();
    std::string description, text;
    (void)table.Convert_KVRCAD_To_AutoCad("DASH", description, text);

    FeatFile::FeatureSymbolTables symbols;
    std::vector<std::string> names;
    int32_t last = 0;
    Lib_Autocad::ReadCadLineStyles(file, names, last, symbols);
    if (last != static_cast<int32_t>(names.size()) - 1 || symbols.lastfeat != last + 1) __builtin_trap();

    Lib_Autocad::CadStyleTable styles;
    const bool read = Lib_Autocad::ReadLineCadFile(file, styles);
    if (styles.LastStyleIndex >= 0 && static_cast<size_t>(styles.LastStyleIndex) + 1 != styles.rows.size() && read)
        __builtin_trap();
    if (read && Lib_Autocad::SaveLineCadFile(file, styles)) {
        Lib_Autocad::CadStyleTable again;
        if (!Lib_Autocad::ReadLineCadFile(file, again)) __builtin_trap();
    }
    if (!styles.rows.empty()) (void)Lib_Autocad::DeleteLineCadEntry(1, styles);
    return 0;
}
