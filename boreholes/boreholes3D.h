#pragma once
// Reads a borehole file (.bhf) into 3D columns placed in a model's frame,
// each layer coloured from the materials database. Empty fields keep their
// place and missing trailing fields read as empty (no layers, depth 0, no
// trial pit); a level followed by a quoted note reads its number; a layer
// whose material number lies outside the file's material list draws in black
// and is reported. A file without its sections, or one that ends inside
// them, gives no boreholes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ModelFrame.h"

class KVRBoreholeColumn;

namespace boreholes3D {

// Raises the file's error (missing file, a field that is not a number).
std::vector<std::shared_ptr<KVRBoreholeColumn>> loadBoreholes3D(const std::string& fileName,
                                                                const SurveyVector& origin);

// The colour of a material: the number after the first ";" of its value in
// section "Materials" of the materials database; 0 (black) without one.
int32_t materialColour(const std::string& materialName);

// What the last load found worth telling the user: one line per problem
// (cleared at the start of each load; empty when all went well).
const std::vector<std::string>& lastLoadProblems();
// Adds a problem line (the caller's report of a load that failed).
void noteLoadProblem(const std::string& text);

}  // namespace boreholes3D
