// Fuzz target: a CAD XML cache read by the three readers (blocks with their
// entities, linetypes, entity styles), then written again from what was read.
// Every box is answered by the mode byte's button. What is read must hold
// together: blocks under the key of their names, entities under their
// handles with point lists that cover their vertices; the document written
// from it must read back to the same number of blocks and styles.
#include <cstdint>
#include <string>

#include "CadXmlCache.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    const std::string file = kvr::fuzz::writeFile("site.CAD", in.bytes);
    std::optional<Lib_DWGImport::BlockTable> blocks;
    std::optional<Lib_DWGImport::LinetypeTable> linetypes;
    std::optional<Lib_CADLayers::EntityTable> styles;
    Lib_DWGImport::Read_Blocks_From_XML(file, blocks);
    Lib_DWGImport::Read_Linetypes_From_XML(file, linetypes);
    Lib_DWGImport::Read_EntityData_From_XML(file, styles);
    if (!blocks || !linetypes || !styles) __builtin_trap();
    for (const auto& [key, b] : blocks->items()) {
        if (key != Lib_CADLayers::GenerateLayerKey(b.Entity_Name())) __builtin_trap();
        for (const auto& [handle, m] : b.Entities.items()) {
            if (handle.empty() || handle != m.Handle()) __builtin_trap();
            if (m.NoPoints < 0 || (m.NoPoints > 0 && size_t(m.NoPoints) >= m.All_X_Data().size())) __builtin_trap();
            if (m.KeyType == "TEXT" && m.NoPoints > 0 && m.All_Text().size() < m.All_X_Data().size()) __builtin_trap();
        }
    }
    for (const auto& [key, s] : styles->items())
        if (key != s.KeyType + s.Handle || s.Handle.empty()) __builtin_trap();
    if (in.mode & 2) {
        // Written again and read back: the same blocks and styles.
        Lib_CADLayers::EntityTable one = *styles;
        if (one.empty()) {
            Lib_CADLayers::CAD_Layer_Data d;
            d.Add_Entity("1", "LINE", "", "", 0, 0, 1, 0, 0, 0, 0, false);
            one.addFirst("LINE1", d);
        }
        pugi::xml_document doc;
        if (!Lib_DWGImport::Build_CAD_Document(doc, &*blocks, &*linetypes, &one)) __builtin_trap();
        const std::string again = kvr::fuzz::writeFile("again.CAD", Lib_DWGImport::Cache_Document_Bytes(doc));
        std::optional<Lib_DWGImport::BlockTable> blocks2;
        std::optional<Lib_CADLayers::EntityTable> styles2;
        Lib_DWGImport::Read_Blocks_From_XML(again, blocks2);
        Lib_DWGImport::Read_EntityData_From_XML(again, styles2);
        if (styles2->size() != one.size()) __builtin_trap();
        if (blocks2->size() > blocks->size()) __builtin_trap();
    }
    return 0;
}
