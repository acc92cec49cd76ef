/*
 * Reads a borehole file into 3D columns. A line cursor first skips to "[materials]" and turns each
 * line, up to a blank one, into a colour from the materials database. It then skips to
 * "[boreholes]", whose next record gives the borehole count. Each borehole record is followed by
 * its layer records, and each borehole becomes a column placed in the model frame. Problems found
 * along the way go into a list shared by the file. That list is cleared at the start of each load
 * and on a state reset, and callers read it through lastLoadProblems.
 */
#include "boreholes3D.h"

#include <cmath>
#include <limits>

#include "BoreholeFiles.h"
#include "BoreholeGrid.h"
#include "GlobalState.h"
#include "KVRBoreholeColumn.h"
#include "LIB_API.h"
#include "LineCursor.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtFile.h"
#include "RtNumber.h"
#include "RtText.h"

namespace boreholes3D {

namespace {

std::vector<std::string> problems;
// The flag exists only so that the registration runs at static initialisation; a program state
// reset then empties the problem list.
const bool registered = kvr::rt::registerStateReset([] { problems.clear(); });

// Strict conversions: a field that is not a number is a type mismatch.
double strictNumber(const std::string& text) {
    if (!kvr::rt::IsNumeric(text)) kvr::rt::raise(kvr::rt::TypeMismatch, "\"" + text + "\" is not a number.");
    return kvr::rt::Val(text);
}
float strictSingle(const std::string& text) {
    const double v = strictNumber(text);
    // Values beyond float's range raise Overflow before the narrowing conversion.
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) kvr::rt::raise(kvr::rt::Overflow);
    return float(v);
}
int16_t strictInteger(const std::string& text) { return kvr::rt::CInt(strictNumber(text)); }

// A missing trailing field reads as empty, so a required numeric field raises a type mismatch,
// while the optional fields check for emptiness first.
std::string field(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }

}  // namespace

const std::vector<std::string>& lastLoadProblems() { return problems; }
void noteLoadProblem(const std::string& text) { problems.push_back(text); }

int32_t materialColour(const std::string& materialName) {
    const std::string file = kvr::ProgramFolder + "duvodove.ini";
    // Takes "Not Found" when the material has no entry; colourOfEntry decides what that gives.
    const std::string value = LIB_API::getIniString("Materials", materialName, file, "Not Found", 1024);
    // A colour that is no number is noted among the load's problems and drawn black.
    try {
        return boreholes::colourOfEntry(file, "Materials", materialName, value);
    } catch (const kvr::rt::Error& e) {
        noteLoadProblem(e.description());
        return 0;
    }
}

std::vector<std::shared_ptr<KVRBoreholeColumn>> loadBoreholes3D(const std::string& fileName,
                                                                const SurveyVector& origin) {
    problems.clear();
    // Reads the whole file into memory before any parsing; a missing file raises here.
    boreholes::LineCursor cur(kvr::rt::readFileBytes(fileName));
    std::string line;
    // Matches anywhere in a line and leaves the cursor just past the matching line, so the next
    // read starts on the section's first record.
    auto findLine = [&](std::string_view text) {
        while (cur.next(line))
            if (line.find(text) != std::string::npos) return true;
        return false;
    };
    if (!findLine("[materials]")) return {};
    std::vector<int32_t> colours;
    for (;;) {
        // If the file ends before the blank line that closes the materials, the load gives no
        // boreholes.
        if (!cur.next(line)) return {};
        // Colours are stored in file order, so a layer's material number indexes them from 0.
        if (kvr::rt::Trim(line).empty()) break;
        // The writer ends each material line with "=".
        colours.push_back(materialColour(line.substr(0, line.empty() ? 0 : line.size() - 1)));
    }
    if (!findLine("[boreholes]") || !cur.next(line)) return {};
    const auto counts = boreholes::splitRecord(line);
    // Field 1 of the record after "[boreholes]" is the number of borehole records that follow.
    const int16_t n = strictInteger(field(counts, 1));
    std::vector<std::shared_ptr<KVRBoreholeColumn>> result;
    for (int16_t i = 1; i <= n; ++i) {
        if (!cur.next(line)) return {};
        const auto f = boreholes::splitRecord(line);
        const std::string name = field(f, 1);
        const double x = strictNumber(field(f, 2));
        const double y = strictNumber(field(f, 3));
        std::string levelText = field(f, 4);
        // For a level field 12.5 "note", the text up to the quote is "12.5 ", which trims to
        // "12.5". With no quote, find gives npos and the whole field is kept.
        levelText = kvr::rt::Trim(levelText.substr(0, levelText.find('"')));  // a note may follow the level
        const double level = strictNumber(levelText);
        const int16_t layers = f.size() > 5 && !f[5].empty() ? strictInteger(f[5]) : 0;
        const float total = f.size() > 6 && !f[6].empty() ? strictSingle(f[6]) : 0.0f;
        const bool trialPit = f.size() > 7 && boreholes::booleanField(f[7]);

        auto hole = std::make_shared<KVRBoreholeColumn>();
        // Init's first argument is 4 for a trial pit and 8 otherwise.
        hole->Init(trialPit ? 4 : 8, 1.0f);
        hole->setPosition(ModelFrame::toModel(origin, x, y, level));
        hole->setDepth(total);
        for (int16_t j = 1; j <= layers; ++j) {
            // Running out of lines inside a layer list drops every borehole already read.
            if (!cur.next(line)) return {};
            const auto lf = boreholes::splitRecord(line);
            const int16_t material = strictInteger(field(lf, 1));
            // Field 3 is read as the layer's top; field 2 is not read.
            const float top = strictSingle(field(lf, 3));
            int32_t colour = 0;
            // With three materials, material numbers 0 to 2 take their colour; 3 or -1 draw black
            // and add a problem line.
            if (material >= 0 && size_t(material) < colours.size()) {
                colour = colours[size_t(material)];
            } else {
                problems.push_back("Borehole " + name + ", layer " + std::to_string(j) + ": material " +
                                   std::to_string(material) + " is not in the file's material list; it is drawn in black.");
            }
            hole->addLayer(top, colour);
        }
        result.push_back(std::move(hole));
    }
    return result;
}

}  // namespace boreholes3D
