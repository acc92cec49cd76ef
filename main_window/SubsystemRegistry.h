#pragma once
// Subsystems above the display (readers, importers, 3D extras) hand their
// implementations to the seams of the layers below them here, once, when the
// main window is built. Each subsystem adds one call to registerSubsystems().
namespace SubsystemRegistry {

void registerSubsystems();

}  // namespace SubsystemRegistry
