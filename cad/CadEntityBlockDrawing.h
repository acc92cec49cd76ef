#pragma once
// The entity drawing that block drawing and block printing hand their
// entities and attribute texts to (CadBlockDrawingSeam): Draw_CAD_Entity and
// DrawAttributeText of the 2D CAD drawing.
namespace Lib_DWGImport {

// Registers the 2D CAD drawing with the block drawing; once, at start-up
// (tests call it too).
void registerCadEntityDrawing();

}  // namespace Lib_DWGImport
