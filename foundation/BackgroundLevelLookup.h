#pragma once
// How the foundation reaches the background models, which live higher up:
// whether background model n (from 1) is held, and its level at a plan
// position. The background-model layer installs the two calls at start-up;
// until then, and after the reset between tests, no model is held.
#include <cstdint>
#include <functional>

namespace BackgroundLevelLookup {

// True when the program holds background model n.
using Holds = std::function<bool(int32_t model)>;
// The level of model n at (x, y): -999 when the point lies on none of its
// triangles; with dipit, less the dip of the surface found. Failures are raised.
using CalcLevel = std::function<double(int32_t model, double x, double y, bool dipit)>;

void install(Holds holds, CalcLevel calcLevel);

// False when nothing is installed.
bool holds(int32_t model);
// Raises subscript out of range (9) for a model that is not held.
double levelAt(int32_t model, double x, double y, bool dipit);

}  // namespace BackgroundLevelLookup
