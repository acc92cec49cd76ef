#pragma once
// Program-wide state is declared in groups, one header per owning subsystem.
// Each group registers a reset so that tests start from a clean program.
#include <functional>

namespace kvr::rt {

// Registers a reset function; returns true so it can initialise a static.
bool registerStateReset(std::function<void()> reset);
// Runs every registered reset (the test main does this before each test).
void resetAllState();

}  // namespace kvr::rt
