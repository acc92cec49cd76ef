#pragma once
// Registers the borehole reader with the model, so that a model's
// readBoreholes places the columns of a borehole file in its frame.
namespace BoreholeSubsystem {
void registerSubsystem();
}
