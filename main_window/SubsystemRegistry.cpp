#include "SubsystemRegistry.h"

#include "DisplayModelLoaders.h"
#include "ThreeDRend.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
    DisplayModelLoaders::setDxfImporter(ThreeDRend::importDxfSurface);
}

}  // namespace SubsystemRegistry
