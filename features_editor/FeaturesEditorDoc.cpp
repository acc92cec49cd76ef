/*
 * Holds one features file's point and line definitions, annotation texts and layer names, plus the
 * file names that locate them. load() finds the files through the presentation file, then reads
 * symbols before features. save() copies the grid rows back into the definitions and writes the
 * features file, together with a changed presentation file. saveAs(), open() and
 * keepFileAfterSwitch() move between featuresFileName and savedFeaturesFileName, with
 * featuresFileSwitched marking the switch. dataChanged is cleared only by open() and a successful
 * save().
 */
#include "FeaturesEditorDoc.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "DosFeaturesFile.h"
#include "FEATIO2.h"
#include "FeaturesFileReader.h"
#include "FileSet.h"
#include "AtomicWrite.h"
#include "Interaction.h"
#include "LIB_API.h"
#include "LIB_PRN.h"
#include "LIB_STRG.h"
#include "LineCadFiles.h"
#include "Lib_Browse.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RenderEngineFeatureFiles.h"
#include "RtNumber.h"
#include "RtText.h"

namespace features_editor {

using kvr::rt::Trim;

// With no comma, or when the whole trimmed text is an existing file, all of it is the features
// file. Otherwise it splits at the first comma, so "a.fea, b.prs" gives {"a.fea", "b.prs"}.
LoadRequest LoadRequest::parse(const std::string& text) {
    const std::string whole = Trim(text);
    const size_t comma = whole.find(',');
    if (comma == std::string::npos || Lib_Browse::doesFileExist(whole)) return {whole, {}};
    return {Trim(whole.substr(0, comma)), Trim(whole.substr(comma + 1))};
}

// The name needs more than four characters, so ".prs" alone is false. The suffix compare ignores
// case.
bool isPresentationName(const std::string& name) {
    return name.size() > 4 && kvr::rt::UCase(name.substr(name.size() - 4)) == ".PRS";
}

// Each list starts with 51 slots. The grid rows fill them from slot 1 (see takeRows), so slot 0
// gets no row.
FeaturesEditorDoc::FeaturesEditorDoc() {
    pointDefs.assign(51, {});
    lineDefs.assign(51, {});
    annotationTexts.assign(11, {});
    fillDefaultLayers(layerNames, layerCount);
}

// "Untitled" shows only when both names are empty. If just featuresFileName is empty, the caption
// ends after the dash.
std::string FeaturesEditorDoc::caption() const {
    return "Features - " + (featuresFileName.empty() && savedFeaturesFileName.empty() ? std::string("Untitled")
                                                                                       : featuresFileName);
}

// Everything is reset first, so definitions from the previous file never linger past the new
// counts.
void FeaturesEditorDoc::readFeatures(const std::string& file) {
    pointDefs.assign(51, {});
    lineDefs.assign(51, {});
    pointDefCount = 0;
    lineDefCount = 0;
    annotationTexts.assign(11, {});
    fillDefaultLayers(layerNames, layerCount);
    // The global sort flag is put back after reading, so other readers keep their setting.
    const bool sorted = FeatFile::FeatureDefsSorted;
    FeatFile::FeatureDefsSorted = false;  // the editor keeps the file's order
    FeatFile::ReadFeaturesFile(file, pointDefs, pointDefCount, lineDefs, lineDefCount, defaultShapeStyles,
                               defaultShapeLayers, annotationTexts, layerNames, layerCount);
    // Only a file that yields no point and no line definitions falls back to the DOS features file
    // that load() found.
    if (pointDefCount == 0 && lineDefCount == 0)
        FeatFile::ReadDosFeaturesFile(dosFeaturesFileName, pointDefs, pointDefCount, lineDefs, lineDefCount,
                                      layerNames, layerCount);
    FeatFile::FeatureDefsSorted = sorted;
}

// The presentation file decides the feature data, project features and DOS file names. A requested
// features file that does not exist is replaced by the project one.
void FeaturesEditorDoc::load(const LoadRequest& request) {
    featuresFileName = request.featuresFile;
    presentationFileName = request.presentationFile;
    std::string projectFeatures;
    RenderEngine::FindFeatureFiles(presentationFileName, featDataFileName, projectFeatures, dosFeaturesFileName);
    if (!featuresFileName.empty() && !Lib_Browse::doesFileExist(featuresFileName)) featuresFileName.clear();
    if (featuresFileName.empty()) featuresFileName = projectFeatures;
    savedFeaturesFileName = featuresFileName;
    // Symbols are read before features.
    readSymbols();
    readFeatures(featuresFileName);
}

// The CAD line styles from kvrline.dat are added to the same symbol table after the feature data
// file. Their last style number is dropped.
void FeaturesEditorDoc::readSymbols() {
    symbols = {};
    FeatFile::ReadFeatDataFile(featDataFileName, symbols);
    int32_t lastStyle = -1;
    Lib_Autocad::ReadCadLineStyles(kvr::ProgramFolder + "kvrline.dat", cadLineStyleNames, lastStyle, symbols);
}

// savedFeaturesFileName is left alone, so keepFileAfterSwitch(true) can still return to it.
void FeaturesEditorDoc::open(const std::string& file) {
    featuresFileName = file;
    readFeatures(file);
    featuresFileSwitched = true;
    dataChanged = false;
}

namespace {

// Row i lands in defs[i + 1], and the vector only grows: 60 rows with 51 slots resize it to 61,
// and count becomes 60. Slots beyond the count keep their old values.
template <class Def, class Read>
void takeRows(const std::vector<GridRow>& rows, std::vector<Def>& defs, int& count, Read read) {
    if (defs.size() < rows.size() + 1) defs.resize(rows.size() + 1);
    for (size_t i = 0; i < rows.size(); ++i) read(rows[i], defs[i + 1]);
    count = static_cast<int>(rows.size());
}

}  // namespace

// On failure it returns false with the definitions already taken from the rows, and dataChanged
// and the file names unchanged.
bool FeaturesEditorDoc::save(const std::vector<GridRow>& lines, const std::vector<GridRow>& points) {
    busy = Busy::Saving;
    takeRows(points, pointDefs, pointDefCount,
             [&](const GridRow& r, FeatFile::PointFeatureDef& d) { readPointRow(r, layerNames, layerCount, d); });
    takeRows(lines, lineDefs, lineDefCount,
             [&](const GridRow& r, FeatFile::LineFeatureDef& d) { readLineRow(r, layerNames, layerCount, d); });
    busy = Busy::Idle;
    // The layer list holds names 0 to layerCount, capped at the vector's size: layerCount 5 passes
    // 6 names.
    FeatFile::FeatureLayerList layers(layerNames.begin(),
                                      layerNames.begin() + std::min<size_t>(layerNames.size(), size_t(layerCount) + 1));
    // The presentation file names the features file: both are replaced
    // together, so neither is new without the other.
    FEATIO2::FileContents withFiles;
    if (isPresentationName(presentationFileName)) {
        // This only builds the edited presentation file's bytes. It writes nothing yet.
        const auto prs = kvr::ini::ProfileWithChanges({{"Features", "Features File", featuresFileName}},
                                                      presentationFileName);
        if (!prs) {
            kvr::ui::msgBox("The feature codes were not saved: " + presentationFileName +
                                " could not be read or written. Your changes are kept in the editor.",
                            kvr::ui::vbExclamation, "Features Manager");
            return false;
        }
        // An unchanged presentation file is left out of the write.
        if (prs->changed) withFiles.emplace_back(prs->file, prs->bytes);
    }
    if (!FEATIO2::saveFeatureDefinitions(featuresFileName, pointDefs, pointDefCount, lineDefs, lineDefCount,
                                         defaultShapeStyles, defaultShapeLayers, annotationTexts, layers, withFiles)) {
        kvr::ui::msgBox("The feature codes were not saved: " + featuresFileName +
                            (withFiles.empty() ? "" : " and " + presentationFileName) +
                            " could not be written. Your changes are kept in the editor.",
                        kvr::ui::vbExclamation, "Features Manager");
        return false;
    }
    savedFeaturesFileName = featuresFileName;
    dataChanged = false;
    featuresFileSwitched = false;
    return true;
}

// On failure the old name comes back. On success savedFeaturesFileName stays the file saved
// before, and the switch flag stays set.
bool FeaturesEditorDoc::saveAs(const std::string& file, const std::vector<GridRow>& lines,
                               const std::vector<GridRow>& points) {
    const std::string kept = savedFeaturesFileName;
    const std::string before = featuresFileName;
    featuresFileName = file;
    if (!save(lines, points)) {
        featuresFileName = before;
        return false;
    }
    savedFeaturesFileName = kept;
    featuresFileSwitched = true;
    return true;
}

bool FeaturesEditorDoc::recordInPresentation() const {
    // A name that is not ".PRS" records nothing and counts as done.
    if (!isPresentationName(presentationFileName)) return true;
    if (kvr::ini::WritePrivateProfileString("Features", "Features File", featuresFileName, presentationFileName))
        return true;
    kvr::ui::msgBox("The settings were not saved: " + presentationFileName + " could not be written.",
                    kvr::ui::vbExclamation, "Features Manager");
    return false;
}

// The result of recording is dropped; a failure has already shown its message.
void FeaturesEditorDoc::keepFileAfterSwitch(bool returnToSaved) {
    if (returnToSaved) featuresFileName = savedFeaturesFileName;
    recordInPresentation();
}

// A non-empty presentation name that is not ".PRS" means no file records the features file. Only
// an empty name writes it to the job settings (when there is a job) and to QUORVEL.INI. A negative
// sortEntry leaves the sort key alone.
bool FeaturesEditorDoc::writeClosingSettings(int sortEntry) const {
    using kvr::ini::ProfileChange;
    // One write per file, each holding all of its changes, and the files
    // replaced together: a failure leaves every one as it was, and says so.
    std::vector<std::pair<std::string, std::vector<ProfileChange>>> files;
    const std::string quorvel = kvr::ProgramFolder + "QUORVEL.INI";
    std::vector<ProfileChange> quorvelChanges;
    if (!presentationFileName.empty()) {
        // Only a ".PRS" name is written to.
        if (isPresentationName(presentationFileName))
            files.push_back({presentationFileName, {{"Features", "Features File", featuresFileName}}});
    } else {
        if (kvr::hasJob()) files.push_back({kvr::jobSettingsFile(), {{"settings", "Features File", featuresFileName}}});
        quorvelChanges.push_back({"Features", "Features file", featuresFileName});
    }
    if (sortEntry >= 0) quorvelChanges.push_back({"Features", "Sort", std::to_string(sortEntry)});
    if (!quorvelChanges.empty()) files.push_back({quorvel, quorvelChanges});
    static const char* const keys[4] = {"Title", "Heading", "Report", "Caption"};
    std::vector<ProfileChange> styles;
    // Each style is the font name, then size, then -1 or 0 for bold, then -1 or 0 for italic.
    for (size_t i = 0; i < 4; ++i) {
        const std::string value = kvr::PrintFontNames[i] + "," + kvr::rt::CStrSingle(kvr::PrintFontSizes[i]) + "," +
                                  std::to_string(kvr::PrintFontBold[i] ? -1 : 0) + "," +
                                  std::to_string(kvr::PrintFontItalic[i] ? -1 : 0);
        styles.push_back({"STYLES", keys[i], value});
    }
    files.push_back({kvr::ProgramFolder + "kvr.ini", styles});
    kvr::io::FileSet set;
    std::string failed, why, outcome = "The settings files are as they were.";
    // Staging stops at the first file that cannot be read or staged. An unreadable file reports
    // EIO as "it cannot be read". Unchanged files are not staged.
    for (const auto& [file, changes] : files) {
        const auto edited = kvr::ini::ProfileWithChanges(changes, file);
        int err = edited ? 0 : EIO;
        if (edited && edited->changed) err = set.stageBytes(edited->file, edited->bytes);
        if (err) {
            failed = file;
            why = edited ? kvr::io::failureText(err) : "it cannot be read";
            break;
        }
    }
    // Nothing touches disk until commit. A commit failure names the failing file and its reason.
    if (failed.empty()) {
        const kvr::io::FileSet::Result done = set.commit();
        if (done.committed) return true;
        failed = done.failed.string();
        why = done.reason();
        // An undo that itself failed leaves files new until the next opening.
        if (!done.restored) outcome = done.outcome();
    }
    // Discarding runs on every failure path before the message.
    set.discard();
    kvr::ui::msgBox("The settings were not saved: " + failed + " could not be written: " + why + "." +
                        LIB_STRG::LineBreak + outcome,
                    kvr::ui::vbExclamation, "Features Manager");
    return false;
}

// A missing, non-numeric or out-of-range value gives 0. Values between 0 and 2 round to the
// nearest entry: "1.6" gives 2, and "2.6" gives 0.
int storedSortEntry() {
    const std::string v =
        LIB_API::getIniString("Features", "Sort", kvr::ProgramFolder + "QUORVEL.INI", "Not Found", 1024);
    if (v.empty() || v == "Not Found" || !kvr::rt::IsNumeric(v)) return 0;
    const double n = kvr::rt::Val(v);
    return n >= 0 && n <= 2 ? static_cast<int>(std::nearbyint(n)) : 0;
}

// The write's result is not checked here.
void storeSortEntry(int entry) {
    kvr::ini::WritePrivateProfileString("Features", "Sort", std::to_string(entry), kvr::ProgramFolder + "QUORVEL.INI");
}

}  // namespace features_editor
