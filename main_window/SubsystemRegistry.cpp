#include "SubsystemRegistry.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
}

}  // namespace SubsystemRegistry
