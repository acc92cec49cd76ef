#pragma once
// The CAD file names and the default text colour that a model's presentation
// file carries: program-wide, set by the reader and written by the writer.
// Program state resets empty them.
#include <cstdint>
#include <string>

namespace PRESENT {

extern std::string CadLineFile;        // "[CAD Data Files]" "Line File="
extern std::string CadPointFile;       // "[CAD Data Files]" "Point File="
extern std::string CadBackgroundFile;  // "[CAD Background]" "DXF="
extern int32_t DefaultTextColour;      // colour of a free text whose line gives none

}  // namespace PRESENT
