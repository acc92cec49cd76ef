/*
 * Holds the one program-wide table and material list, which the runtime's state reset empties,
 * plus helpers that name list rows, clear the borehole rows, chain strata by material and look up
 * a material by name.
 */
#include "BoreholeTable.h"

#include "GlobalState.h"
#include "RtText.h"

namespace boreholes {

namespace {
BoreholeTable theTable;
std::vector<MaterialItem> theMaterials;
// Registering during static initialisation means every state reset empties both the table and the
// material list.
const bool registered = kvr::rt::registerStateReset([] {
    theTable = BoreholeTable{};
    theMaterials.clear();
});
}  // namespace

BoreholeTable& table() { return theTable; }
std::vector<MaterialItem>& materialList() { return theMaterials; }

std::string BoreholeTable::listText(int32_t i) const {
    // Rows up to boreholeCount are boreholes and later rows are boundary points, so with 3
    // boreholes row 5 reads "Boundary point 2".
    if (i <= boreholeCount) return row(i).fullName();
    return "Boundary point " + std::to_string(i - boreholeCount);
}

void initBoreholeArrays() {
    theTable.boreholeCount = 0;
    // Keeps the unused rows[0] so that rows stay numbered from 1.
    theTable.rows.assign(1, BoreholeRow{});
}

void linkStrata(BoreholeTable& t, std::vector<MaterialItem>& materials) {
    for (size_t i = 0; i < materials.size(); ++i) {
        // The first stratum of material i goes into its data, and each later one is chained after
        // the previous, so every chain follows stratum order.
        int16_t previous = -1;
        materials[i].data = -1;
        for (size_t s = 0; s < t.strata.size(); ++s) {
            if (t.strata[s].material != int32_t(i)) continue;
            if (previous < 0) {
                materials[i].data = int32_t(s);
            } else {
                t.strata[size_t(previous)].nextSame = int16_t(s);
            }
            t.strata[s].previousSame = previous;
            t.strata[s].nextSame = -1;
            previous = int16_t(s);
        }
    }
}

int32_t findMaterial(const std::vector<MaterialItem>& materials, const std::string& name) {
    const std::string wanted = kvr::rt::Trim(name);
    if (wanted.empty()) return -1;
    for (size_t i = 0; i < materials.size(); ++i)
        if (kvr::rt::equalsNoCase(kvr::rt::Trim(materials[i].name), wanted)) return int32_t(i);
    return -1;
}

}  // namespace boreholes
