/*
 * Defines the program-wide CAD file names and default text colour, and registers a state reset
 * that empties and zeroes them.
 */
#include "PresentCadFiles.h"

#include "GlobalState.h"

namespace PRESENT {
std::string CadLineFile, CadPointFile, CadBackgroundFile;
int32_t DefaultTextColour = 0;
namespace {
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] {
    CadLineFile.clear();
    CadPointFile.clear();
    CadBackgroundFile.clear();
    DefaultTextColour = 0;
});
}  // namespace
}  // namespace PRESENT
