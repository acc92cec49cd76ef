// The table of the program's writers: each with the files its save touches
// and the test that runs it under a fault at every file call (SaveFaults.h).
// A source file that writes files and is named by no row fails here, as
// does a file that writes around the program's file layer (FileOps.h). A
// save of several files that go together names the readers of its files:
// each must open them through the file layer (FileSet.h, openForReading),
// which puts an interrupted commit back together before anything is read,
// and its fault test reopens the files with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct WriterRow {
    const char* writer;
    const char* files;  // what one save touches
    std::vector<const char*> sources;
    const char* test;  // "Suite.Name" of its fault test
    // For a save of several files that go together: the sources that read
    // those files (its fault test runs them as the next open).
    std::vector<const char*> readers = {};
}; 

const std::vector<WriterRow>& writers() {
    static const std::vector<const char*> ModelReaders = {
        "survey_files/CoordinateFileReader.cpp", "survey_files/TriangleFile.cpp", "survey_files/MappedFile.cpp",
        "survey_files/TextFileBytes.cpp", "presentation/PresentationReader.cpp", "cad/CadXmlCacheRead.cpp",
        "boreholes/BoreholeFiles.cpp"};
    static const std::vector<const char*> HistoryReaders = {"history/HistoryFile.cpp",
                                                            "history/HistoryArchive.cpp", "history/HistoryRewrite.cpp"};
    static const std::vector<WriterRow> rows = {
        {"Model save (Save, Save As)", ".GPF, .TRI and .PRS together",
         {"model/KVRModelSave.cpp", "survey_files/CoordinateFileWriter.cpp", "survey_files/TriangleFile.cpp",
          "presentation/PresentationWriter.cpp"},
         "ModelSaveFaults.TheThreeFilesAreAllOldOrAllNew", ModelReaders},
        {"Model save with its CAD cache", ".GPF, .TRI, .PRS and .CAD together (a cache removed in the same commit)",
         {"model/KVRModelSave.cpp"}, "ModelSaveFaults.TheCadCacheGoesWithTheOtherFiles", ModelReaders},
        {"CAD XML cache on its own", "the .CAD beside a presentation file (or its removal)", {"cad/CadXmlCache.cpp"},
         "CadCacheFaults.TheCacheIsOldOrNew"},
        {"Features file", "the features file (FEATURES.INI)", {"features/FEATIO2.cpp"},
         "FeaturesFileFaults.TheFeaturesFileIsOldOrNew"},
        {"Features editor Save", "the features file and the .PRS naming it, together",
         {"features_editor/FeaturesEditorDoc.cpp"}, "FeaturesEditorSaveFaults.TheFeaturesFileAndThePresentationFileTogether",
         {"features/FeaturesIniDoc.cpp", "presentation/PresentationReader.cpp", "platform/core/PrivateProfile.cpp"}},
        {"Features editor closing settings", "kvr.ini [STYLES], QUORVEL.INI, the job .ini or the .PRS: one write each, together",
         {"features_editor/FeaturesEditorDoc.cpp"}, "FeaturesEditorSaveFaults.ClosingSettingsOneWritePerFile",
         {"platform/core/PrivateProfile.cpp"}},
        {"LineCad save", "the LineCad file and its .bak, together",
         {"features_editor/LineCadFiles.cpp"}, "LineCadSaveFaults.TheFileAndItsBackUpTogether",
         {"features_editor/LineCadFiles.cpp", "platform/core/RtFile.cpp"}},
        {"Feature data file", "FEATDATA.DAT", {"features_editor/FeatDataFile.cpp"},
         "FeatDataSaveFaults.TheFeatureDataFileIsOldOrNew"},
        {"Symbol editor Save and Merge", "the feature symbol file", {"symbol_editor/SymbolFile.cpp"},
         "SymbolFileSaveFaults.TheSymbolFileIsOldOrNew"},
        {"Symbol editor settings and presentation link", "kvr.ini [features editor] in one write; one key of the .PRS",
         {"symbol_editor/EditorSettings.cpp"}, "SymbolEditorSettings.WrittenInOneWriteInTheWriteOrder"},
        {"DOS features file", "the DOS features file", {"survey_files/FEATIO.cpp"},
         "DosFeaturesSaveFaults.TheDosFeaturesFileIsOldOrNew"},
        {"Borehole save", ".bhf and .bht together (a stale .bht removed in the same commit)",
         {"boreholes/BoreholeFiles.cpp"}, "BoreholeSaveFaults.ThePairIsAllOldOrAllNew",
         {"boreholes/BoreholeFiles.cpp", "platform/core/RtFile.cpp"}},
        {"Materials and category databases", "the database INI (one section replaced)",
         {"boreholes/MaterialsDatabase.cpp"}, "BoreholeSaveFaults.TheMaterialsDatabaseIsOldOrNew"},
        {"String graphics settings", "the job's string settings INI: one write of every key",
         {"design_strings/KVRStringSettings.cpp"}, "StringSettingsFaults.EveryKeyInOneWrite"},
        {"Contour legend default interval", "Contours.ini or isopach.ini: the default interval in one write",
         {"legends/ContourLegend.cpp"}, "ContourLegendFaults.TheDefaultIntervalIsWrittenWholeOrNotAtAll"},
        {"Saved print layouts", "the layout's settings file: its section and the _Settings section in one write",
         {"printing/PrintLayout.cpp"}, "PrintLayoutFaults.TheLayoutIsWrittenWholeOrNotAtAll"},
        {"Report exports (workbook, delimited text, HTML)", "the export file; its log beside it after a failure",
         {"printing/GridExport.cpp"}, "PrintExportFaults.TheExportIsWholeOrNotAtAll"},
        {"INI values (settings of windows and the program)", "one INI file per write",
         {"platform/core/PrivateProfile.cpp", "presentation/DimsDlg.cpp", "boreholes/BoreholeEditor.cpp",
          "model/KVRModel.cpp", "model/SpriteHelperRoutines.cpp", "main_window/FileMenuCommands.cpp",
          "survey_files/RenderEngineFeatureFiles.cpp", "foundation/LIB_API.cpp", "foundation/Ini2Registry.cpp",
          "file_dialogs/FileDialogSavedState.cpp", "printing/fPrintDialog.cpp"},
         "SaveFaults.IniValuesOneAndSeveral"},
        {"Registry store", "the store, and a damaged one's .corrupt copy, together",
         {"platform/core/RegistryStore.cpp"}, "SaveFaults.TheRegistryStoreAndADamagedStoreKeptAside",
         {"platform/core/RegistryStore.cpp"}},
        {"User store", "the user store; its key file made whole or not at all", {"widgets/UserStore.cpp"},
         "UserStoreFaults.TheStoreAndItsKey"},
        {"Texture import", "the texture in the textures folder", {"display/TextureImport.cpp"},
         "TextureImportFaults.AReplacedTextureIsOldOrNew"},
        {"Screen picture", "the picture file", {"platform/d3d/D3DXPictureFile.cpp"},
         "PictureFileFaults.ThePictureIsOldOrNew"},
        {"Picture save of the graphics library", "the picture file", {"foundation/lib_GraphicLoad.cpp"},
         "GraphicSaveFaults.ThePictureIsOldOrNew"},
        {"File copy", "the copy", {"foundation/FileCopy.cpp"}, "GraphicSaveFaults.ACopyIsOldOrNew"},
        {"DIB bitmap class", "the BMP file, replaced whole", {"raster/cDIB.cpp"}, "DibFileFaults.TheBitmapIsOldOrNew"},
        {"Imaging component's save", "the BMP file", {"raster/Imaging.cpp"}, "ImagingSaveFaults.TheBitmapIsOldOrNew"},
        {"Temporary file names", "an empty file of a new name", {"foundation/LIB_API_System.cpp"},
         "SaveFaults.AFileMadeNew"},
        {"DXF block files", "one new .KLB file per block, each made whole without a name and then named (not flushed to disk)",
         {"dxf_import/DXFBlockFiles.cpp"}, "SaveFaults.AScratchFileMadeWholeOrNotAtAll"},
        {"Screenshot (KVR_SCREENSHOT)", "the PNG, written as one replaced file", {"app/main.cpp"},
         "SaveFaults.OneFileReplaced"},
        {"History append", "History.bin: the record, flushed, then the index that counts it; a new file whole",
         {"history/HistoryFile.cpp"}, "HistoryFaults.AnAppendIsOldOrNewAndAFailureHoldsTheEvent"},
        {"History event with new names", "the job .ini's new file and user names and History.bin's event, together",
         {"history/HistoryFile.cpp"}, "HistoryFaults.AnEventWithNewNamesIsOneCommit",
         {"history/HistoryFile.cpp", "platform/core/PrivateProfile.cpp"}},
        {"File dialog saved state", "the registry store: every value of the dialog's state in one write",
         {"file_dialogs/FileDialogSavedState.cpp", "foundation/Ini2Registry.cpp"},
         "Ini2RegistryFaults.EveryValueInOneWrite"},
        {"Shortcuts (recent documents)", "one shortcut file, replaced whole", {"file_dialogs/ShellLink.cpp"},
         "ShellLinkFaults.AShortcutIsOldOrNew"},
        {"History options (History Options OK)", "kvr.ini: the 22 History_ sections in one write",
         {"history/HistoryOptions.cpp"}, "HistoryOptionsFaults.TheOptionsFileIsOldOrNew"},
        {"Spot height options (Spot Heights OK)", "kvr.ini: the eight [DXF Options] keys in one write",
         {"dwg_import/dialogs/SpotHeightSettings.cpp"}, "SpotHeightSettingsFaults.TheSettingsFileIsOldOrNew"},
        {"History rewrite and merge", "History.bin and its safety copy together; a merge's records, then the index",
         {"history/HistoryRewrite.cpp"}, "HistoryFaults.AWholeFileWriteAndItsSafetyCopyGoTogether",
         HistoryReaders},
        {"History archive (Archive History)",
         "the archive file and History.bin, each whole with its safety copy, together; \"Current Archive\" in the job .ini",
         {"history/HistoryArchive.cpp"}, "Tools.TheArchiveAndTheHistoryFileGoTogether", HistoryReaders},
        {"Tracking import answered Yes with entries not imported", "tracking.inf: its header and those entries, whole",
         {"history/HistoryTrackingImport.cpp"}, "Tracking.TheRewrittenTrackingFileIsOldOrNew"},
        {"Printing to a PDF file", "the PDF chosen for the print, replaced whole", {"platform/qt/PrinterObject.cpp"},
         "PrinterPdfFaults.APrintedPdfIsOldOrNew"},
        {"The replacing mechanism itself", "one file, a file in pieces, a sequential file, a set",
         {"platform/core/AtomicWrite.cpp", "platform/core/AtomicFileWriter.cpp", "platform/core/RtFile.cpp",
          "platform/core/FileSet.cpp", "platform/core/FileOps.cpp"},
         "SaveFaults.ASetOfFilesWithOneNewAndOneRemoved"},
    };
    return rows;
}

fs::path sourceRoot() { return fs::path(KVR_FIXTURES_DIR).parent_path().parent_path(); }

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's own source files (not tests, benchmarks or fuzz targets).
std::vector<fs::path> programSources() {
    std::vector<fs::path> out;
    const fs::path root = sourceRoot();
    for (const auto& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (!top.is_directory() || name.empty() || name[0] == '.' || name == "tests" || name == "bench" ||
            name == "fuzz" || name.rfind("build", 0) == 0 || name == "scripts" || name == "samples" || name == "cmake")
            continue;
        for (const auto& e : fs::recursive_directory_iterator(top.path()))
            if (e.is_regular_file() && e.path().extension() == ".cpp") out.push_back(fs::relative(e.path(), root));
    }
    return out;
}

}  // namespace

TEST(WritersTable, EveryWriterOfTheProgramHasARowAndEveryRowATest) {
    // Calls of the program's file-writing interface.
    const std::regex writes(
        R"((replaceFileContents|openReplacing|WritePrivateProfileStrings?|WritePrivateProfileSection|WriteProfileString|createNewFile|createScratchFile|writeFileBytesReplacing|stageBytes|stageRemoval|openForUpdate|writeAllAt)\s*\(|AtomicFileWriter\s*[({ >]|\bFileSet\s+\w+\s*;)");
    std::set<std::string> named;
    for (const WriterRow& r : writers())
        for (const char* s : r.sources) named.insert(s);
    const auto sources = programSources();
    ASSERT_GT(sources.size(), 100u);
    for (const fs::path& f : sources) {
        const std::string text = readText(sourceRoot() / f);
        if (std::regex_search(text, writes))
            EXPECT_TRUE(named.count(f.string())) << f.string() << " writes files but no row of the writers table names it";
    }
    // Every row names files that exist and a fault test that exists.
    std::string allTests;
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot() / "tests"))
        if (e.is_regular_file() && e.path().extension() == ".cpp") allTests += readText(e.path());
    for (const WriterRow& r : writers()) {
        for (const char* s : r.sources) EXPECT_TRUE(fs::exists(sourceRoot() / s)) << r.writer << ": " << s;
        const std::string test = r.test;
        const size_t dot = test.find('.');
        const std::regex defined("TEST(_F)?\\(\\s*" + test.substr(0, dot) + ",\\s*" + test.substr(dot + 1) + "\\)");
        EXPECT_TRUE(std::regex_search(allTests, defined)) << r.writer << ": no test " << test;
    }
}

// Opening a file to read it other than through the file layer.
const std::regex& readsAround() {
    static const std::regex r(
        R"(\bifstream\b|\bfopen\s*\(|(^|[^\w.])::open\s*\(|\bQFile\s+\w+\s*[({]|\bload_file\s*\()");
    return r;
}

TEST(WritersTable, EveryReaderOfASetOpensItsFilesThroughTheFileLayer) {
    // The file layer's own opening, and readers of files that no save of the
    // program writes (outside files and the program's resources).
    const std::set<std::string> allowed = {"platform/core/FileOps.cpp",   "platform/core/FileSet.cpp",
                                           "platform/core/AtomicWrite.cpp", "platform/core/RtFile.cpp",
                                           "road_landxml_import/KVR_LandXML.cpp",
                                           "road_landxml_import/MossFileReader.cpp",
                                           "file_dialogs/FolderItems.cpp", "foundation/lib_GraphicLoad.cpp"};
    const std::regex throughLayer(
        R"(\b(readWholeFile|readFileBytes|readWholeFileBytes|openForReading|SeqFile|MappedFile|GetPrivateProfile\w*|loadForRead|OpenHistoryForRead|readAll)\s*[(<\w])");
    for (const WriterRow& r : writers()) {
        const bool set = std::string(r.files).find("together") != std::string::npos;
        if (set) EXPECT_FALSE(r.readers.empty()) << r.writer << ": a save of files that go together names no reader";
        for (const char* f : r.readers) {
            SCOPED_TRACE(std::string(r.writer) + ": " + f);
            ASSERT_TRUE(fs::exists(sourceRoot() / f));
            const std::string text = readText(sourceRoot() / f);
            std::smatch m;
            if (!allowed.count(f) && std::regex_search(text, m, readsAround()))
                ADD_FAILURE() << "opens a file around the file layer: " << m.str();
            EXPECT_TRUE(std::regex_search(text, throughLayer)) << "reads nothing through the file layer";
        }
    }
    // Any other source: a file opened around the layer would skip the
    // recovery wherever it is one of a set's files.
    for (const fs::path& f : programSources()) {
        if (allowed.count(f.string())) continue;
        const std::string text = readText(sourceRoot() / f);
        std::smatch m;
        if (std::regex_search(text, m, readsAround()))
            ADD_FAILURE() << f.string() << " opens a file around the file layer: " << m.str();
    }
}

TEST(WritersTable, NoSourceWritesAroundTheFileLayer) {
    // Writing a file by any other way would escape the replacing mechanism
    // and its fault tests.
    const std::regex around(
        R"(copy_file\s*\(|std::ofstream|\bfopen\s*\(|O_WRONLY|O_CREAT|FreeImage_Save\s*\(|QSaveFile|std::rename\s*\(|(^|[^\w])::rename\s*\(|fs::rename\s*\(|filesystem::rename\s*\(|\.save\s*\(\s*(target|path|file|name)\b)");
    const std::set<std::string> layer = {"platform/core/FileOps.cpp", "platform/core/RtFile.cpp"};
    for (const fs::path& f : programSources()) {
        if (layer.count(f.string())) continue;
        const std::string text = readText(sourceRoot() / f);
        std::smatch m;
        if (std::regex_search(text, m, around)) ADD_FAILURE() << f.string() << " writes around the file layer: " << m.str();
    }
}
