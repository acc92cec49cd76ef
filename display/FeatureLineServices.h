#pragma once
// Registers the model's feature code with the display: point features sorted
// by distance after the camera moves, and the measurement and drag lines as
// flat feature lines (two points, height 0, black, no picture).
namespace FeatureLineServices {

void registerWithDisplay();

}  // namespace FeatureLineServices
