/*
 * Drives a test host the way the importing owner does. takeSpotHeights shows the Spot Heights
 * dialog and passes its limits and codes to the reader's Import_SpotHeight only when OK was
 * pressed. convertDrawing copies the host's entity choices into conversion switches and runs the
 * conversion. Both fill the same CadImportResults for the test to read.
 */
#include "CadSpotHeightHost.h"

namespace kvr::cad::test {

bool takeSpotHeights(CadReaderHost& host, CadImportResults& out,
                     const std::function<void(Lib_DWGImport::DWGSHDialog*)>& drive, const std::string& iniFile,
                     bool append) {
    Lib_DWGImport::DWGSHDialog dialog(&host, iniFile);
    // drive is called before exec, while the dialog is not yet shown; an empty function is
    // skipped.
    if (drive) drive(&dialog);
    dialog.exec();
    if (!dialog.OK_Pressed()) return false;
    // Index 0 is the spot-height set and index 1 the block set, for codes and for limits alike.
    out.spotCode = dialog.SpotHeightCode(0);
    out.blockCode = dialog.SpotHeightCode(1);
    host.reader().Import_SpotHeight(out.points, dialog.CheckLimits(), append, dialog.MinVal(0), dialog.MaxVal(0),
                                    out.spotCode, dialog.CheckBlockLimits(), dialog.MinVal(1), dialog.MaxVal(1),
                                    out.blockCode, out.blocks);
    return true;
}

void convertDrawing(CadReaderHost& host, CadImportResults& out, bool append) {
    Lib_DWGImport::PreviewDWG::ConversionSwitches sw;
    const CadImportChoices& c = host.choices();
    sw.lines = c.lines;
    // The arcs switch is a number, not a flag: a chosen arc maps to 2 and an unchosen one to 0.
    sw.arcs = c.arcs ? 2 : 0;
    sw.ellipses = c.ellipses;
    sw.splines = c.splines;
    sw.texts = c.text;
    sw.inserts = c.blocks;
    sw.append = append;
    host.reader().Convert_Autocad_Drawing(out.points, out.texts, out.textCount, out.blocks, out.entities, nullptr, sw,
                                          &out.status);
}

}  // namespace kvr::cad::test
