/*
 * Loads the file with the LandXML reader, lets it fill the model arrays and, when no triangle
 * results, shows one reason and returns false.
 */
#include "LandXmlTinImport.h"

#include "Interaction.h"
#include "KVR_LandXML.h"

namespace LandXmlTinImport {

bool importSurface(const std::string& fileName, kvr::TriangleModelArrays& out, kvr::ui::KVR_Progometer*) {
    KVR_LandXML reader;
    reader.setFileName(fileName);
    std::string why;
    if (!reader.loaded()) {
        why = reader.loadProblem();
    } else {
        // Zeroed first so the counts checked below reflect only this read.
        out.NumPts = 0;
        out.NumTri = 0;
        reader.ImportLandXML_TIN(out);
        if (out.NumTri > 0) return true;
        // A read ended by the user returns quietly, with no message.
        if (reader.endedByUser()) return false;
        if (!reader.refusal().empty()) why = reader.refusal();
        else if (reader.surfaceCount() == 0 && out.NumPts == 0)
            why = "The file " + fileName + " holds no LandXML surface.";
        else
            why = "The surfaces of " + fileName + " hold no faces, so there is no triangle to show.";
    }
    out.NumTri = 0;
    kvr::ui::msgBox(why, kvr::ui::vbOKOnly | kvr::ui::vbExclamation, "File Import");
    return false;
}

}  // namespace LandXmlTinImport
