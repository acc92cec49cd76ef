#include "SubsystemRegistry.h"

#include "DimensionDrawing.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
    DimensionDrawing::registerPainter();
}

}  // namespace SubsystemRegistry
