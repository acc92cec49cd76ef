#include "SubsystemRegistry.h"

#include "AspectChooser.h"
#include "MultiselectChoice.h"

namespace SubsystemRegistry {

void registerSubsystems() {
    // One line per subsystem, in the order of the folders.
    NEWSTRNG::setAspectChooser(&MultiselectChoice::choose);
}

}  // namespace SubsystemRegistry
