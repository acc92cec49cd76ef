#include "FEATIO.h"

#include <array>

#include "Errors.h"
#include "FileCopy.h"
#include "FILEOPS.h"
#include "Lib_Browse.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RtFile.h"

namespace FEATIO {

namespace {

struct FeatureLine {
    const char* code;
    int pen;
    int colour;  // index into the 16 standard colours
    const char* symbol;  // ".NAME" a point symbol, "-NAME" a line style
    int use;
};

struct BreakLine {
    const char* code;
    const char* kind;
    int use;
};

// Codes beginning "#" are the reserved entries the features-list reader
// handles apart from the feature codes.
constexpr std::array<FeatureLine, 40> DefaultFeatures{{
    {"#CONTOUR", 2, 6, "SOLID", -1},    {"#TRIANGLE", 3, 1, "SOLID", -1}, {"#POINTS", 1, 12, "POINT", -1},
    {"#GRID", 3, 1, "SOLID", -1},       {"#TITLE", 1, 15, "", -1},        {"#KVR", 4, 0, "", -1},
    {"#BREAKLINE", 0, 15, "-SOLID", -1}, {"TP", 1, 14, ".TELEPOLE", -1},  {"SQ", 1, 7, ".SQUARE", -1},
    {"PINE", 3, 2, ".PINE", -1},        {"OAK", 3, 2, ".OAK", -1},        {"S", 2, 12, ".SPOT", -1},
    {"SH", 2, 7, ".SPOTHEIGHT", -1},    {"REED", 3, 2, ".REED", -1},      {"PAS", 3, 2, ".PASTURE", -1},
    {"BOULD", 1, 7, ".BOULDER", -1},    {"TRIG", 1, 3, ".TRIGPOINT", -1}, {"MAR", 3, 1, ".MARSH", -1},
    {"T", 3, 2, ".TREE", -1},           {"C", 1, 7, ".CIRCLE", -1},       {"P", 1, 7, ".POINT", -1},
    {"GRAV1", 1, 7, "-GRAVEL1", -1},    {"GRAV2", 1, 7, "-GRAVEL2", -1},  {"MAS1", 1, 7, "-MASONARY1", -1},
    {"MAS2", 1, 7, "-MASONARY2", -1},   {"F", 2, 5, "-FENCE", -1},        {"F1", 2, 5, "-FENCE", -1},
    {"CL", 1, 7, "-DOTDASH", -1},       {"DOT", 1, 7, "-DOT", -1},        {"LD", 1, 11, "-DASH", -1},
    {"LD1", 1, 11, "-DASH", -1},        {"DL", 1, 1, "-THIN", -1},        {"B", 1, 7, "-SOLID", -1},
    {"H1", 3, 2, "-HEDGE1", -1},        {"H2", 3, 2, "-HEDGE2", -1},      {"BBL", 1, 7, "-STEEP2", -1},
    {"BBR", 1, 7, "-STEEP1", -1},       {"CLFL", 1, 7, "-CLIFF2", -1},    {"CLFR", 1, 7, "-CLIFF1", -1},
    {"ARF", 1, 7, "-ARROW2", -1},
}};

constexpr std::array<BreakLine, 3> DefaultBreakLines{{
    {"BRK", "", -1},
    {"BRKL", "CONLEFT", -1},
    {"BRKR", "CONRIGHT", -1},
}};

bool fileExists(const std::string& path) { return Lib_Browse::doesFileExist(path); }

// Runs a step whose failure leaves its file absent; the next step follows.
template <class F>
void quietly(F&& f) {
    try {
        f();
    } catch (...) {
    }
}

}  // namespace

void CreateDefaultFeaturesFile(const std::string& folder) {
    using kvr::ProgramFolder;
    const std::string iniFile = folder + "Features.ini";
    const std::string datFile = folder + "Features.Dat";
    if (fileExists(iniFile) || fileExists(datFile)) return;

    quietly([&] {
        if (!Lib_Browse::doesFolderExist(folder)) kvr::makeFolder(folder);
    });
    quietly([&] {
        if (fileExists(ProgramFolder + "Features.Ini")) kvr::copyFile(ProgramFolder + "Features.Ini", iniFile);
    });
    // Only a features list is copied as the job's list: the feature
    // definitions file ("FEATDATA.Dat") holds symbol strokes, not features,
    // so without a list to copy the built-in one is written.
    quietly([&] {
        if (fileExists(ProgramFolder + "Features.Dat")) kvr::copyFile(ProgramFolder + "Features.Dat", datFile);
    });
    if (fileExists(iniFile) || fileExists(datFile)) return;

    Errors::StepRunner run("Creating Features file");
    kvr::rt::SeqFile out;
    if (!run.step([&] {
            const auto target = kvr::path::resolveForWrite(datFile);
            if (!target) kvr::rt::raise(kvr::rt::PathNotFound);
            out.openReplacing(target->string());
        }) ||
        !out.isOpen())
        return;
    using kvr::rt::Variant;
    auto line = [&](std::initializer_list<Variant> fields) {
        if (run.step([&] { out.writeFields(fields); })) return true;
        out.discard();
        return false;
    };
    if (!line({static_cast<int>(DefaultFeatures.size())})) return;
    for (const FeatureLine& f : DefaultFeatures)
        if (!line({f.code, f.pen, f.colour, f.symbol, f.use})) return;
    if (!line({static_cast<int>(DefaultBreakLines.size())})) return;
    for (const BreakLine& b : DefaultBreakLines)
        if (!line({b.code, b.kind, b.use})) return;
    if (!run.step([&] { out.close(); })) out.discard();
}

}  // namespace FEATIO
