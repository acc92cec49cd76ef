/*
 * Holds one process-wide CadBlockDrawing pointer: a set replaces it, the getter may give null, and
 * the require form raises InvalidCall when none is registered.
 */
#include "CadBlockDrawingSeam.h"

#include "RtError.h"

namespace Lib_DWGImport {

namespace {
CadBlockDrawing* registered = nullptr;
}

void setCadBlockDrawing(CadBlockDrawing* drawing) { registered = drawing; }

CadBlockDrawing* cadBlockDrawing() { return registered; }

CadBlockDrawing& requireCadBlockDrawing() {
    if (!registered) kvr::rt::raise(kvr::rt::InvalidCall, "CAD entity drawing is not available");
    return *registered;
}

}  // namespace Lib_DWGImport
