#include "SubsystemRegistry.h"

#include "BoreholeSubsystem.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
    BoreholeSubsystem::registerSubsystem();
}

}  // namespace SubsystemRegistry
