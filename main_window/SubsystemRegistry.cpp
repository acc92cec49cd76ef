#include "SubsystemRegistry.h"

#include "ModelFeatureItems.h"
#include "ModelServices.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
    ModelServices::setFeatureLoader(ModelFeatureItems::build);
}

}  // namespace SubsystemRegistry
