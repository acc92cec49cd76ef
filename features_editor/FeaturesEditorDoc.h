#pragma once
// What the features editor edits and the files it reads and writes: the
// working copies of one features file's definitions, the file names the
// editor keeps track of, and the load, save and closing steps that do not
// depend on the window. The grids hold the edited cells; the window hands
// their rows in when it saves.
#include <cstdint>
#include <string>
#include <vector>

#include "FeatureDefs.h"
#include "FeatureGridRows.h"
#include "FeatureSymbols.h"

namespace features_editor {

// A request to load: the features file and the presentation file (may be
// empty), kept apart so that a comma in a path is no separator.
struct LoadRequest {
    std::string featuresFile;
    std::string presentationFile;
    // "file[,presentation]": split at the first comma and trimmed, unless the
    // whole trimmed text names an existing file.
    static LoadRequest parse(const std::string& text);
};

// The window's busy marks: while not Idle, entering a cell does nothing.
enum class Busy { Idle, Loading, Saving, Printing };

// True when the name is longer than 4 characters and ends in ".PRS" (any case).
bool isPresentationName(const std::string& name);

class FeaturesEditorDoc {
public:
    FeaturesEditorDoc();

    FeatFile::PointFeatureDefTable pointDefs;
    int pointDefCount = 0;
    FeatFile::LineFeatureDefTable lineDefs;
    int lineDefCount = 0;
    FeatFile::StandardSymbolSettings defaultShapeStyles{};
    FeatFile::StandardSymbolLayers defaultShapeLayers{};
    std::vector<std::string> annotationTexts;  // from entry 0
    FeatFile::FeatureLayerList layerNames;      // entries 1 to layerCount
    int layerCount = 0;
    FeatFile::FeatureSymbolTables symbols;      // the editor's own copy of the symbol table
    std::vector<std::string> cadLineStyleNames;

    bool dataChanged = false;
    bool featuresFileSwitched = false;
    std::string featuresFileName;
    std::string savedFeaturesFileName;
    std::string dosFeaturesFileName;
    std::string featDataFileName;
    std::string presentationFileName;
    std::string texturePath;
    Busy busy = Busy::Idle;

    // Loads a request: finds the project's files for the presentation file,
    // takes the project's features file when the named one does not exist,
    // reads the symbol table and the features file (the old-format file when
    // that gives no definition). dataChanged keeps its value.
    void load(const LoadRequest& request);
    // Rereads the symbol file and appends the CAD line styles of
    // "kvrline.dat" in the program folder (their names go to
    // cadLineStyleNames). The definitions being edited are not touched.
    void readSymbols();

    // Reads another features file into the working copies (File > Open):
    // the old-format file when it gives no definition; the file counts as switched.
    void open(const std::string& file);

    // The caption: "Features - " and the file, "Features - Untitled" before a load.
    std::string caption() const;

    // The grid rows of the definitions.
    std::vector<GridRow> lineGridRows() const { return lineRows(lineDefs, lineDefCount, layerNames, layerCount); }
    std::vector<GridRow> pointGridRows() const { return pointRows(pointDefs, pointDefCount, layerNames, layerCount); }

    // Takes the grids' rows into the definitions (row i into definition
    // i + 1; the tables grow to hold them) and writes featuresFileName. When
    // the file holds the new codes: savedFeaturesFileName follows, the
    // presentation file (a ".PRS" name) records the file, and both flags are
    // cleared. A failed write keeps the flags and names, and says so.
    bool save(const std::vector<GridRow>& lineRows, const std::vector<GridRow>& pointRows);
    // Save under a new name; savedFeaturesFileName stays on the file used
    // before and the file counts as switched. A failed save changes no name.
    bool saveAs(const std::string& file, const std::vector<GridRow>& lineRows, const std::vector<GridRow>& pointRows);

    // The file-switch question of closing is asked when a presentation file
    // is known and another features file came into use.
    bool asksFileSwitch() const { return !presentationFileName.empty() && featuresFileSwitched; }
    // After the file-switch question: `returnToSaved` goes back to the saved file.
    void keepFileAfterSwitch(bool returnToSaved);
    // The settings written when the editor closes with settings saving on:
    // the presentation file (a ".PRS" name) or, without one, the job settings
    // file and "quorvel.ini"; then the text styles into "kvr.ini"; with a
    // sort entry of 0 or more, that entry into "quorvel.ini" as well. One
    // write per file, the files replaced together (FileSet.h); false, with
    // the file named to the user, when one could not be written, and then
    // every file is as it was.
    bool writeClosingSettings(int sortEntry = -1) const;

private:
    void readFeatures(const std::string& file);
    bool recordInPresentation() const;
};

// The sort entry stored under [Features] "Sort" of "quorvel.ini"; 0 when
// missing, not a number or outside 0 to 2.
int storedSortEntry();
void storeSortEntry(int entry);

}  // namespace features_editor
