// Fuzz target: the materials database (materials, categories, the editors'
// material list, colours) and the material hierarchy of kvr.ini, read and
// written back.
#include <cstdint>
#include <string>

#include "BoreholeGrid.h"
#include "FuzzSupport.h"
#include "MaterialsDatabase.h"
#include "ProgramSettings.h"
#include "boreholes3D.h"

// Writes the same bytes as "DUVODOVE.INI" and "kvr.ini" in the program folder, reads the
// materials, categories and hierarchy and the excavation list, and looks up a colour for each
// material name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    // ProgramFolder is set before any reader runs, because the excavation path below is built from
    // it.
    kvr::ProgramFolder = (kvr::fuzz::root() / "files").string() + "/";
    kvr::fuzz::writeFile("DUVODOVE.INI", in.bytes);
    kvr::fuzz::writeFile("kvr.ini", in.bytes);
    const auto materials = MaterialsDatabase::readMaterials();
    const auto categories = MaterialsDatabase::readCategories();
    const auto hierarchy = MaterialsDatabase::readHierarchy();
    const auto offered = boreholes::excavationMaterials(kvr::ProgramFolder + "duvodove.ini");
    for (const auto& m : materials) boreholes3D::materialColour(m.name);
    // With mode bit 0 set, the three tables are written back and the materials are read again, so
    // the writers' output also goes through the reader.
    if (in.mode & 1) {
        MaterialsDatabase::writeMaterials(materials);
        MaterialsDatabase::writeCategories(categories);
        MaterialsDatabase::writeHierarchy(hierarchy);
        MaterialsDatabase::readMaterials();
    }
    return 0;
}
