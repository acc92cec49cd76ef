// Saving a model: the three file names, the save-as dialog, what reaches the
// writers, and that a failed save leaves every old file as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "PRESENT.h"
#include "CoordinateFileReader.h"
#include "FileOps.h"
#include "FileSet.h"
#include "KVRModel.h"
#include "TriangleFile.h"
#include "ModelSaveServices.h"
#include "ModelTestSupport.h"
#include "PrivateProfile.h"
#include "RenderSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "TextFileBytes.h"

using namespace modeltest;
namespace fs = std::filesystem;
using kvr::test::readBytes;
using kvr::test::writeBytes;

namespace {

// Fixture for the save tests. SetUp swaps the three file writers and the save-as dialog for fakes,
// so a test steers failures through `failing` and `failByThrowing`, answers the dialog through
// `answer`, and then checks what the fakes captured against the bytes left in the temporary
// folder.
class ModelSave : public ModelTest {
protected:
    // The base setup runs first, and then the fakes are installed. Every test starts with them
    // unless it replaces one, as the tests that pass nullptr to bring back the survey files'
    // writers do.
    void SetUp() override {
        ModelTest::SetUp();
        // Records the path it is handed, which is a name beside the target rather than the target
        // itself. When `failing` is "gpf" it fails before writing anything; otherwise it writes
        // "new gpf <pointCount> <labels[1]>", for example "new gpf 4 P1" for the four-point model
        // that load() builds.
        ModelSaveServices::setCoordinateFileWriter([this](const std::string& f, const ModelSaveServices::ModelSaveData& d, const std::string&) {
            written.push_back(f);
            if (failing == "gpf") return fail();
            writeBytes(f, "new gpf " + std::to_string(d.pointCount) + " " + d.labels[1]);
            return true;
        });
        // Same pattern as the coordinate writer: the marker holds the triangle count and the first
        // triangle's surface number, so load()'s model gives "new tri 2 7".
        ModelSaveServices::setTriangleFileWriter([this](const std::string& f, const ModelSaveServices::ModelSaveData& d, const std::string&) {
            written.push_back(f);
            if (failing == "tri") return fail();
            writeBytes(f, "new tri " + std::to_string(d.triangleCount) + " " + std::to_string(d.triangleSurfaces[1]));
            return true;
        });
        // On success it keeps the existing presentation path, the surface table and the two
        // feature file names for later checks. A failure returns before capturing anything, so
        // those members keep whatever an earlier save left in them.
        ModelSaveServices::setPresentationFileWriter(
            [this](const std::string& existing, const std::string& f, const ModelSaveServices::PresentationSurfaces& s,
                   const std::string& features, const std::string& definitions) {
                written.push_back(f);
                if (failing == "prs") return fail();
                prsExisting = existing;
                surfaces = s;
                featureFiles = {features, definitions};
                writeBytes(f, "new prs");
                return true;
            });
        // Logs the proposed name and the filter, then returns `answer`; std::nullopt plays a
        // cancelled dialog, after which the save writes nothing and returns "".
        ModelSaveServices::setSaveAsDialog([this](const std::string& proposed, const std::string& filter) {
            asked.push_back({proposed, filter});
            return answer;
        });
    }

    // A built model over two triangles on surface 7, named `name` in the test folder.
    // The program's next open of a saved model: its coordinate file read.
    void reopen(const std::string& base) {
        // Reading the coordinate file is the program's next open of the folder, and that open puts
        // back old files a failed save left aside. Any exception is swallowed because only the
        // effect on disk matters here; the file may be missing or unreadable.
        try {
            (void)kvr::gpf::readWholeFileBytes((dir / (base + ".gpf")).string());
        } catch (const std::exception&) {
        }
    }

    // Builds four points and two triangles on surface 7, with cut and fill colours, a name and a
    // dip for 7, and surface 9 marked unused, so the presentation writer sees visible[9] == 0. The
    // name is set after the build, so a test can give the model a .PDF name.
    void load(const std::string& name) {
        ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {{1, 2, 3, 7}, {2, 4, 3, 7}});
        args.d3ddev = scene.device;
        args.LayerCutColours[7] = 0x123456;
        args.LayerFillColours[7] = 0x00FF00;
        args.layerNames[7] = "Topsoil";
        args.layerdips[7] = 0.25;
        args.UseLayer[9] = 0;
        ASSERT_TRUE(model.BuildModel(std::move(args)));
        model.setModelname((dir / name).string());
    }

    // The three old files of a model, each holding "old".
    void oldFiles(const std::string& stem, const std::string& gpfExt = "gpf") {
        // `gpfExt` lets the Save As case create "survey.GPF" in the same letter case the save
        // produces, so the old file there is the one being replaced.
        writeBytes(dir / (stem + "." + gpfExt), "old");
        writeBytes(dir / (stem + ".TRI"), "old");
        // The presentation file carries a [Features] section so the save has "job.fea" and
        // "FEATDATA.DAT" to hand to the presentation writer.
        writeBytes(dir / (stem + ".PRS"), "[Features]\r\nFeatures File=job.fea\r\nFeatures Definitions=FEATDATA.DAT\r\n");
    }

    // Every entry of the folder: a file with its bytes, a folder as "<folder>".
    std::map<std::string, std::string> folderContents() const {
        // A std::map keyed by file name, so comparing two snapshots compares both the set of names
        // and every file's bytes; a staged or aside file left behind appears as an extra key.
        std::map<std::string, std::string> all;
        for (const auto& e : fs::directory_iterator(dir.path()))
            all[e.path().filename().string()] = e.is_directory() ? "<folder>" : readBytes(e.path());
        return all;
    }

    // Names are sorted so they can be compared to an exact expected list, whatever order
    // directory_iterator yields.
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A writer that fails: returns false, or throws when `failByThrowing`.
    bool fail() const {
        // The throwing branch checks that an exception's text reaches the message, as in " could
        // not be written: disk full.".
        if (failByThrowing) throw std::runtime_error("disk full");
        return false;
    }

    // Temporary folder that holds every file of a test.
    kvr::test::TempDir dir;
    RecordingScene scene;
    KVRModel model;
    // Names the writer that fails ("gpf", "tri" or "prs"); empty means none fails.
    std::string failing;
    bool failByThrowing = false;
    std::vector<std::string> written;
    std::vector<std::pair<std::string, std::string>> asked;
    // The dialog's answer; std::nullopt stands for Cancel.
    std::optional<std::string> answer;
    // What the presentation writer received, captured only on a successful call.
    std::string prsExisting;
    ModelSaveServices::PresentationSurfaces surfaces;
    std::pair<std::string, std::string> featureFiles;
};

}  // namespace

// A plain save: no dialog, each writer puts its marker in place, and no extra file is left in the
// folder.
TEST_F(ModelSave, APlainSaveReplacesTheThreeFilesOfTheModelsName) {
    load("ground.gpf");
    oldFiles("ground");
    const std::string result = model.SaveModelFile(false);
    EXPECT_EQ(result, (dir / "ground.gpf").string());
    EXPECT_TRUE(asked.empty());  // no dialog
    EXPECT_EQ(readBytes(dir / "ground.gpf"), "new gpf 4 P1");
    EXPECT_EQ(readBytes(dir / "ground.TRI"), "new tri 2 7");
    EXPECT_EQ(readBytes(dir / "ground.PRS"), "new prs");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"ground.PRS", "ground.TRI", "ground.gpf"}));
    // Every file was written beside its target under another name.
    ASSERT_EQ(written.size(), 3u);
    // The staged files sit in the same folder as their targets.
    for (const auto& w : written) EXPECT_EQ(fs::path(w).parent_path(), dir.path());
    // A plain save keeps the model's name.
    EXPECT_EQ(model.modelname(), (dir / "ground.gpf").string());

    // What the presentation file is given.
    EXPECT_EQ(prsExisting, (dir / "ground.PRS").string());
    EXPECT_EQ(featureFiles.first, "job.fea");
    EXPECT_EQ(featureFiles.second, "FEATDATA.DAT");
    EXPECT_EQ(surfaces.highestLayer, 7);
    EXPECT_EQ(surfaces.cutColours[7], 0x123456);
    EXPECT_EQ(surfaces.fillColours[7], 0x00FF00);
    EXPECT_EQ(surfaces.names[7], "Topsoil");
    EXPECT_EQ(surfaces.dips[7], 0.25);
    // Surface 7 is in use and comes through as -1; surface 9 was built with UseLayer 0 and comes
    // through as 0.
    EXPECT_EQ(surfaces.visible[7], -1);
    EXPECT_EQ(surfaces.visible[9], 0);
    EXPECT_EQ(surfaces.defaultCutColour, 32487);
}

// Existing files whose names differ only in letter case are replaced under their own names, for
// example "ground.tri" stays lower case, and no second file is created beside them.
TEST_F(ModelSave, OldFilesInAnotherLetterCaseAreTheOnesReplaced) {
    load("ground.gpf");
    writeBytes(dir / "ground.gpf", "old");
    writeBytes(dir / "ground.tri", "old");
    writeBytes(dir / "Ground.prs", "old");
    ASSERT_FALSE(model.SaveModelFile(false).empty());
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Ground.prs", "ground.gpf", "ground.tri"}));
    EXPECT_EQ(readBytes(dir / "ground.tri"), "new tri 2 7");
}

// Six ways to fail, times the three files, times plain save and Save As: 36 runs. Each run expects
// an empty result, exactly one message, and a folder identical to the snapshot taken before the
// save.
TEST_F(ModelSave, AFailureAtAnyOneFileLeavesEveryOldFileAsItWasAndSaysSo) {
    using Step = kvr::io::FileSet::Step;
    enum class How { WriterReturnsFalse, WriterThrows, NoNewFile, FolderOfItsName, ReadOnlyFile, NotPutInPlace };
    const struct Case {
        How how;
        const char* says;  // after the file's name
    } cases[] = {
        {How::WriterReturnsFalse, " could not be written."},
        {How::WriterThrows, " could not be written: disk full."},
        {How::NoNewFile, " could not be written: Permission denied."},
        {How::FolderOfItsName, " could not be replaced: a folder has that name."},
        {How::ReadOnlyFile, " could not be replaced: it is read-only."},
        {How::NotPutInPlace, " could not be replaced: Input/output error."},
    };
    // Keys into `onDisk`, and also the values `failing` takes when a writer is the one that fails.
    const std::string ext[] = {"gpf", "tri", "prs"};
    for (const bool saveAs : {false, true}) {
        // A save replaces the model's own files; a save under a new name
        // replaces the files already there under that name.
        const std::string stem = saveAs ? "survey" : "ground";
        // The file names the failing step hits. For Save As these are the survey files, and the
        // coordinate file there is "survey.GPF".
        const std::map<std::string, std::string> onDisk = {
            {"gpf", stem + (saveAs ? ".GPF" : ".gpf")}, {"tri", stem + ".TRI"}, {"prs", stem + ".PRS"}};
        // Every failure kind is tried against each of the three files in turn.
        for (const Case& c : cases) {
            for (const std::string& which : ext) {
                SCOPED_TRACE((saveAs ? "Save As, " : "Save, ") + std::to_string(static_cast<int>(c.how)) + ", " + which);
                kvr::test::ui().reset();
                // The folder is emptied each run, so files from the run before never reach the
                // snapshot.
                for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
                load("ground.gpf");
                oldFiles("ground");
                // Save As gets old files under the new name too, so a failure while replacing them
                // can be checked as well.
                if (saveAs) oldFiles("survey", "GPF");
                // The one file this run makes fail.
                const fs::path target = dir / onDisk.at(which);
                failing.clear();
                failByThrowing = c.how == How::WriterThrows;
                // Only the writer of the file under test fails; the other two succeed.
                if (c.how == How::WriterReturnsFalse || c.how == How::WriterThrows) failing = which;
                // A folder with the target's name makes the replacement fail with "a folder has
                // that name".
                if (c.how == How::FolderOfItsName) {
                    fs::remove(target);
                    fs::create_directory(target);
                }
                // Owner-read only makes the replace step fail with "it is read-only".
                if (c.how == How::ReadOnlyFile) fs::permissions(target, fs::perms::owner_read);
                // Returns an errno for the named step on the target only, and 0 (go ahead) for
                // every other step and file. EACCES at Stage and EIO at PutInPlace give the two
                // system-message cases.
                kvr::io::FileSet::setFailureHook([&](Step step, const fs::path& t) {
                    if (t != target) return 0;
                    if (c.how == How::NoNewFile && step == Step::Stage) return EACCES;
                    if (c.how == How::NotPutInPlace && step == Step::PutInPlace) return EIO;
                    return 0;
                });
                // Snapshot taken after every fault is arranged, so the check after the save covers
                // only what the save did.
                const auto before = folderContents();
                // Read only by Save As; the stem has no extension, and the save adds one.
                answer = (dir / stem).string();

                EXPECT_EQ(model.SaveModelFile(saveAs), "");
                const auto& shown = kvr::test::ui().shown();
                ASSERT_EQ(shown.size(), 1u);
                EXPECT_EQ(shown[0].title, "Save Model");
                // The message names the target's real path, then the reason, then a line saying
                // the disk is unchanged.
                EXPECT_EQ(shown[0].text, "The model was not saved: " + target.string() + c.says + "\r\n" +
                                             "The files on disk are as they were.");
                EXPECT_EQ(folderContents(), before);  // byte for byte, and nothing left beside them
                // A failed save leaves the model's name at ground.gpf in both modes.
                EXPECT_EQ(model.modelname(), (dir / "ground.gpf").string());
                // Full permissions again so the next run's remove_all, and the folder's own
                // removal, can delete the target.
                fs::permissions(target, fs::perms::owner_all);
            }
        }
    }
}

// Two faults at once: putting the new presentation file in place fails, and restoring the old
// coordinate file fails, so the save can neither finish nor fully undo.
TEST_F(ModelSave, WhenTheOldFilesCannotAllBePutBackTheMessageSaysWhereEachIs) {
    using Step = kvr::io::FileSet::Step;
    load("ground.gpf");
    oldFiles("ground");
    const std::string oldTri = readBytes(dir / "ground.TRI");
    // EIO only at those two step and file pairs; every other step proceeds.
    kvr::io::FileSet::setFailureHook([&](Step step, const fs::path& t) {
        if (step == Step::PutInPlace && t == dir / "ground.PRS") return EIO;
        if (step == Step::Restore && t == dir / "ground.gpf") return EIO;
        return 0;
    });
    // The disk is gone: nothing can be removed either, so the new
    // presentation file stays staged beside its target.
    kvr::io::ops::setHook([](kvr::io::ops::Call c, kvr::io::ops::Role, const fs::path&, size_t) {
        // Every Remove call fails with EIO and every other call succeeds, which leaves the aside
        // copy and the staged file on disk.
        return kvr::io::ops::Fault{c == kvr::io::ops::Call::Remove ? EIO : 0, 0};
    });
    EXPECT_EQ(model.SaveModelFile(false), "");
    // Both hooks are cleared before the checks and the reopen, so the put-back that follows runs
    // without faults.
    kvr::io::ops::setHook(nullptr);
    kvr::io::FileSet::setFailureHook(nullptr);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 1u);
    // The old coordinate file is kept under a hidden name beside it.
    fs::path kept;
    // The aside copy has a name that starts with ".kvr-aside-" and ends with the target's name.
    // The size check keeps substr in range.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (const std::string n = e.path().filename().string();
            n.rfind(".kvr-aside-", 0) == 0 && n.size() > 10 && n.substr(n.size() - 10) == "ground.gpf")
            kept = e.path();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(readBytes(kept), "old");
    // The restore fault leaves the new coordinate file in place, while the triangle file went back
    // as it was.
    EXPECT_EQ(readBytes(dir / "ground.gpf"), "new gpf 4 P1");
    EXPECT_EQ(readBytes(dir / "ground.TRI"), oldTri);
    // The message lists each file's state in the order gpf, TRI, PRS, using full paths under the
    // test folder.
    const std::string d = dir.str() + "/";
    EXPECT_EQ(shown[0].text, "The model was not saved: " + d + "ground.PRS could not be replaced: Input/output error.\r\n"
                             "Not every file could be put back as it was:\r\n" +
                                 d + "ground.gpf: holds the new model; the old file is kept as " + kept.string() +
                                 "\r\n" + d + "ground.TRI: as it was\r\n" + d + "ground.PRS: as it was\r\n"
                                 "The next opening of a file in this folder puts the old files back.");
    // And so it does, though every new file is on disk: the save said it
    // failed, so the old files come back, and nothing hidden is left.
    reopen("ground");
    // Reopening trusts the failed save's record over what is on disk: the old coordinate file
    // returns even though every new file was written.
    EXPECT_EQ(readBytes(dir / "ground.gpf"), "old");
    EXPECT_EQ(readBytes(dir / "ground.TRI"), oldTri);
    // After the put-back no file whose name starts with a dot is left.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().filename().string().front(), '.');
}

// The model's surface settings are copied for the save; changing the program-wide defaults
// beforehand must not be undone by it.
TEST_F(ModelSave, ASaveLeavesTheProgramsSurfaceDefaultsAsTheyWere) {
    load("ground.gpf");
    oldFiles("ground");
    kvr::SurfaceDefaults.cutColour[3] = 0x0000FF;
    ASSERT_FALSE(model.SaveModelFile(false).empty());
    EXPECT_EQ(kvr::SurfaceDefaults.cutColour[3], 0x0000FF);
}

TEST_F(ModelSave, SaveAsWritesUnderTheChosenNameAndTheModelTakesIt) {
    load("ground.gpf");
    oldFiles("ground");
    // A typed name with or without the .gpf extension ends up as "survey.GPF".
    for (const std::string typed : {"survey", "survey.gpf"}) {
        SCOPED_TRACE(typed);
        // Removes the survey files the previous pass wrote, so each pass creates them afresh.
        for (const auto& e : {"survey.GPF", "survey.TRI", "survey.PRS"}) fs::remove(dir / e);
        // The previous pass renamed the model to survey.GPF, so the name is set back first.
        model.setModelname((dir / "ground.gpf").string());
        asked.clear();
        answer = (dir / typed).string();
        EXPECT_EQ(model.SaveModelFile(true), (dir / "survey.GPF").string());
        ASSERT_EQ(asked.size(), 1u);
        // The dialog proposes the model's current file name, with this exact filter string.
        EXPECT_EQ(asked[0].first, (dir / "ground.gpf").string());
        EXPECT_EQ(asked[0].second, "GPF(*.gpf)|*.GPF");
        EXPECT_EQ(readBytes(dir / "survey.GPF"), "new gpf 4 P1");
        EXPECT_EQ(readBytes(dir / "survey.TRI"), "new tri 2 7");
        EXPECT_EQ(readBytes(dir / "survey.PRS"), "new prs");
        // The model's own old files are not touched by Save As.
        EXPECT_EQ(readBytes(dir / "ground.gpf"), "old");
        EXPECT_EQ(model.modelname(), (dir / "survey.GPF").string());
        // The new presentation file starts from the one the model was loaded with.
        EXPECT_EQ(prsExisting, (dir / "ground.PRS").string());
        EXPECT_EQ(featureFiles.first, "job.fea");
    }
    // The next plain save goes to the new files, without a dialog.
    asked.clear();
    // The name taken by Save As is now the model's, so a plain save goes to survey.GPF without the
    // dialog.
    EXPECT_EQ(model.SaveModelFile(false), (dir / "survey.GPF").string());
    EXPECT_TRUE(asked.empty());
}

TEST_F(ModelSave, ACancelledOrFailedSaveAsKeepsTheName) {
    load("ground.gpf");
    answer = std::nullopt;
    // Cancel writes nothing at all.
    EXPECT_EQ(model.SaveModelFile(true), "");
    EXPECT_TRUE(written.empty());
    answer = (dir / "survey").string();
    failing = "prs";
    // A Save As whose presentation writer fails keeps the old name and leaves no survey.GPF
    // behind.
    EXPECT_EQ(model.SaveModelFile(true), "");
    EXPECT_EQ(model.modelname(), (dir / "ground.gpf").string());
    EXPECT_FALSE(fs::exists(dir / "survey.GPF"));
}

TEST_F(ModelSave, AModelFromFieldDataAsksForANameEvenOnAPlainSave) {
    // A model named with a .PDF file has no coordinate file to replace, so even a plain save opens
    // the dialog, proposing the .PDF path.
    load("field.PDF");
    answer = (dir / "field").string();
    EXPECT_EQ(model.SaveModelFile(false), (dir / "field.GPF").string());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, (dir / "field.PDF").string());
    // With no presentation file at either name, the writer gets an empty existing path and "Not
    // Found" for the features file.
    EXPECT_EQ(prsExisting, "");  // neither presentation file exists
    EXPECT_EQ(featureFiles.first, "Not Found");
}

TEST_F(ModelSave, WithoutAPresentationWriterThePresentationFileIsKeptOrCopied) {
    load("ground.gpf");
    oldFiles("ground");
    const std::string oldPrs = readBytes(dir / "ground.PRS");
    // With no presentation writer, a plain save leaves the old presentation file byte for byte and
    // raises no message.
    ModelSaveServices::setPresentationFileWriter(nullptr);
    EXPECT_EQ(model.SaveModelFile(false), (dir / "ground.gpf").string());
    EXPECT_EQ(readBytes(dir / "ground.gpf"), "new gpf 4 P1");
    EXPECT_EQ(readBytes(dir / "ground.PRS"), oldPrs);
    // Save As takes a copy of the presentation file the model was loaded with.
    answer = (dir / "survey").string();
    EXPECT_EQ(model.SaveModelFile(true), (dir / "survey.GPF").string());
    EXPECT_EQ(readBytes(dir / "survey.PRS"), oldPrs);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST_F(ModelSave, AMissingFolderFailsTheSave) {
    load("ground.gpf");
    // A chosen name inside a folder that does not exist fails the save with a message saying so.
    answer = (dir / "no such folder" / "x").string();
    EXPECT_EQ(model.SaveModelFile(true), "");
    EXPECT_NE(kvr::test::ui().shown().at(0).text.find("folder does not exist"), std::string::npos);
}

TEST_F(ModelSave, TheCoordinateAndTriangleFilesReadBackTheModel) {
    // nullptr brings back the survey files' writers, so the files written here can be read back by
    // the real readers.
    ModelSaveServices::setCoordinateFileWriter(nullptr);  // the survey files' writers
    ModelSaveServices::setTriangleFileWriter(nullptr);
    // Fractional coordinates check that positions survive the round trip exactly.
    ModelBuildArgs args = makeArgs({{500000.125, 6000000.25, 101.5}, {500001, 6000000, 100}, {500000, 6000001, 99}},
                                   {{1, 2, 3, 7}}, SurveyVector{500000, 6000000, 100});
    args.d3ddev = scene.device;
    const int n = 3;
    // Index 0 is left empty because these arrays count from 1; every per-point array needs n + 1
    // entries.
    args.PtNo = {"", "101", "102", "103"};
    args.Target.assign(n + 1, 0);
    args.Dat.assign(n + 1, 0);
    args.flag.assign(n + 1, 0);
    args.noteLabels = {"", "kerb note"};
    // One note tied to point 2; the -1 in noteNextptr ends that note's chain.
    args.notePtindex = {0, 2};
    args.noteNextptr = {0, -1};
    args.numNotes = 1;
    args.numNotesCols = 1;
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    model.setModelname((dir / "site.gpf").string());

    ASSERT_EQ(model.SaveModelFile(false), (dir / "site.gpf").string());
    kvr::PagedArray<std::string> labels;
    kvr::PagedArray<double> x, y, z;
    kvr::PagedArray<DirectXHelper::ModelPointRecord> records;
    DirectXHelper::PointNoteTable notes;
    int32_t count = 0, noteCount = 0, noteColumns = 0;
    bool ok = false, ce = false;
    // Reads the saved coordinate file back; `ok` must be set and every point, label and note must
    // match what was built.
    BIGGPFIN::ReadGPFFile((dir / "site.gpf").string(), labels, x, y, z, count, true, notes, noteCount, noteColumns,
                          records, nullptr, ok, ce);
    ASSERT_TRUE(ok);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(records[2].PtNo, "102");
    EXPECT_EQ(labels[3], "P3");
    EXPECT_DOUBLE_EQ(x[1], 500000.125);
    EXPECT_DOUBLE_EQ(y[1], 6000000.25);
    EXPECT_DOUBLE_EQ(z[1], 101.5);
    ASSERT_EQ(noteCount, 1);
    EXPECT_EQ(notes[1].noteLabel, "kerb note");
    EXPECT_EQ(notes[1].notePtindex, 2);

    kvr::PagedArray3<int32_t> tri, adj;
    kvr::PagedArray<int16_t> surfaceNumbers;
    int32_t triangles = 0;
    int16_t highest = 0;
    // The triangle file must read as Complete, with one triangle holding corners 1..3 on surface
    // 7.
    ASSERT_EQ(BIGGPFIN::ReadTriangleFile((dir / "site.TRI").string(), 0, tri, adj, surfaceNumbers, triangles, true,
                                         highest, nullptr, count),
              BIGGPFIN::TriangleReadResult::Complete);
    ASSERT_EQ(triangles, 1);
    EXPECT_EQ(tri.at(1, 1), 1);
    EXPECT_EQ(tri.at(1, 3), 3);
    EXPECT_EQ(surfaceNumbers[1], 7);
}

TEST_F(ModelSave, APointTheCoordinateWriterRefusesStopsTheSaveNamingTheModelsOwnFile) {
    ModelSaveServices::setCoordinateFileWriter(nullptr);  // the survey files' writers
    ModelSaveServices::setTriangleFileWriter(nullptr);
    ModelBuildArgs args = makeArgs({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 2, 3, 7}});
    args.d3ddev = scene.device;
    // The label holds " LINE ", which the coordinate reader would turn into "/", so the writer
    // refuses the point.
    args.PtNo = {"", "101", "A LINE 2", "103"};  // " LINE " would read back as "/"
    args.Dat.assign(4, 0);
    args.Target.assign(4, 0);
    args.flag.assign(4, 0);
    ASSERT_TRUE(model.BuildModel(std::move(args)));
    model.setModelname((dir / "site.gpf").string());
    oldFiles("site");
    const auto before = folderContents();

    EXPECT_EQ(model.SaveModelFile(false), "");
    const auto& shown = kvr::test::ui().shown();
    // Two messages: the writer's own, naming the model's real file and the refused point, then the
    // save's usual failure notice.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Saving GPF");
    EXPECT_EQ(shown[0].text.rfind("Cannot save\r\n" + (dir / "site.gpf").string() + "\r\nPoint 2 (label \"A LINE 2\")", 0),
              0u)
        << shown[0].text;
    EXPECT_EQ(shown[1].text, "The model was not saved: " + (dir / "site.gpf").string() +
                                 " could not be written.\r\nThe files on disk are as they were.");
    // The refusal leaves every old file byte for byte.
    EXPECT_EQ(folderContents(), before);
}

TEST_F(ModelSave, ThePresentationFileIsWrittenAgainWithTheModelsSurfacesKeepingWhatItHeld) {
    load("ground.gpf");
    oldFiles("ground");
    // An old presentation file with surface lines, dimensions, text culling and an unknown [grid]
    // section, for checking what the rewrite keeps.
    writeBytes(dir / "ground.PRS",
               ";Presentation File - FORMAT V1.0\r\n\r\n[Surfaces]\r\n 0,5,6,-1,0,,0,-1\r\n 7,1,2,0,9,Old,3,0\r\n"
               "[Dimensions]\r\n1,2,3,4,5,6,1.5,1,0,0,0,0,D,0.5,0.3,0.3,255,2,Arial\r\n"
               "[Text Culling]\r\nenable=1\r\nmin distance=2\r\nvector difference=3\r\n[grid]\r\nsize=4\r\n");
    // The real presentation writer, so the rewritten text can be parsed back.
    ModelSaveServices::setPresentationFileWriter(ModelSaveServices::writePresentationFile);
    EXPECT_EQ(model.SaveModelFile(false), (dir / "ground.gpf").string());
    const std::string text = readBytes(dir / "ground.PRS");
    EXPECT_EQ(text.find("Not Found"), std::string::npos) << text;
    PRESENT::PresentationData d;
    ASSERT_TRUE(PRESENT::ReadPresentationFile((dir / "ground.PRS").string(), d));
    // The model's surface 7 with the old file's seventh and eighth fields.
    EXPECT_EQ(d.surfaces[7], (PRESENT::SurfaceSetting{0x00FF00, 0x123456, -1, 0.25, "Topsoil", 3, 0}));
    // Surface 0 is no surface of the model: its line stays as it was.
    EXPECT_EQ(d.surfaces[0], (PRESENT::SurfaceSetting{5, 6, -1, 0, "", 0, -1}));
    // A surface the model does not use keeps its old line character for character.
    EXPECT_NE(text.find("\r\n 0,5,6,-1,0,,0,-1\r\n"), std::string::npos) << text;
    EXPECT_EQ(d.featuresFile, "");
    ASSERT_TRUE(d.dimensions);
    EXPECT_EQ(d.dimensions->size(), 1u);
    EXPECT_EQ(d.textCulling, (PRESENT::TextCullingSettings{true, 2, 3}));
    // A section the reader does not know is carried over with its lines.
    EXPECT_EQ(d.carried, (std::vector<PRESENT::CarriedSection>{{"[grid]", {"size=4"}}}));
    // Surfaces and textures up to the highest surface in use.
    EXPECT_NE(text.find("max layer= 7\r\n"), std::string::npos);
    // The texture list ends at entry 7, the highest surface in use, just before [Column Text].
    EXPECT_NE(text.find("\r\n7,\r\n[Column Text]"), std::string::npos);
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

namespace {
// Same fixture under its own name, so the fault tests are grouped apart from the rest.
class ModelSaveFaults : public ModelSave {};
}  // namespace

// The model's save with the survey files' writers and the presentation
// writer, under a fault at every file call (SaveFaults.h): the three files
// are all old or all new once the folder is next opened or saved.
TEST_F(ModelSaveFaults, TheThreeFilesAreAllOldOrAllNew) {
    ModelSaveServices::setCoordinateFileWriter(nullptr);  // the survey files' writers
    ModelSaveServices::setTriangleFileWriter(nullptr);
    // The real writers for all three files, so a fault at any file call lands in real file code.
    ModelSaveServices::setPresentationFileWriter(ModelSaveServices::writePresentationFile);
    load("site.gpf");
    // Passes the folder, the files that must end up all old or all new, the setup that writes the
    // old files, the save (true when it returns a name) and the reopen that puts old files back.
    // The presentation file's setup content adds a [Surfaces] line for the writer to merge.
    kvr::test::checkSaveUnderFaults({dir.path(), {"site.gpf", "site.TRI", "site.PRS"}, true,
                                     [&] {
                                         oldFiles("site");
                                         writeBytes(dir / "site.PRS", "[Surfaces]\r\n 7,1,2,0,9,Old,3,0\r\n");
                                     },
                                     [&] { return !model.SaveModelFile(false).empty(); },
                                     nullptr, [&] { reopen("site"); }});
}

// The CAD cache is one more file of the save: written, or removed, with the
// others under a fault at every file call, all old or all new.
TEST_F(ModelSaveFaults, TheCadCacheGoesWithTheOtherFiles) {
    load("site.gpf");
    // Both a written cache and a removed cache go through the fault check as a fourth file of the
    // save.
    for (const auto action : {ModelSaveServices::CadCachePlan::Action::Write, ModelSaveServices::CadCachePlan::Action::Remove}) {
        ModelSaveServices::setCadCachePlanner([action](const std::string&) {
            ModelSaveServices::CadCachePlan plan;
            plan.action = action;
            // The document builder always succeeds here, so only the injected faults can fail the
            // save.
            plan.document = [](std::string& bytes) {
                bytes = "<kvr>new cache</kvr>";
                return true;
            };
            return plan;
        });
        kvr::test::checkSaveUnderFaults({dir.path(), {"site.gpf", "site.TRI", "site.PRS", "site.CAD"}, true,
                                         [&] {
                                             oldFiles("site");
                                             writeBytes(dir / "site.CAD", "<kvr>old cache</kvr>");
                                         },
                                         [&] { return !model.SaveModelFile(false).empty(); },
                                         nullptr, [&] { reopen("site"); }});
    }
}

// What the save does with the cache as the CAD subsystem plans it: a kept
// cache stays byte for byte (and follows a model saved under a new name), a
// written one is put in place, a removed one goes; a cache that cannot be
// built stops the save with every file as it was.
TEST_F(ModelSave, TheCadCacheIsKeptWrittenOrRemovedAsPlanned) {
    using Action = ModelSaveServices::CadCachePlan::Action;
    // Each case gives the planned action, whether the cache text can be built, the save mode, the
    // .CAD files expected afterwards with their bytes, and whether the save succeeds.
    struct Case {
        Action action;
        bool documentBuilt;
        bool saveAs;
        std::map<std::string, std::string> cachesAfter;  // file -> bytes
        bool saved;
    };
    // Keep under Save As copies the cache to other.CAD. Write under Save As leaves ground.CAD old
    // and writes other.CAD. Remove deletes it. A build that fails stops the save with ground.CAD
    // still "old cache".
    const Case cases[] = {
        {Action::Keep, true, false, {{"ground.CAD", "old cache"}}, true},
        {Action::Keep, true, true, {{"ground.CAD", "old cache"}, {"other.CAD", "old cache"}}, true},
        {Action::Write, true, false, {{"ground.CAD", "new cache"}}, true},
        {Action::Write, true, true, {{"ground.CAD", "old cache"}, {"other.CAD", "new cache"}}, true},
        {Action::Remove, true, false, {}, true},
        {Action::Write, false, false, {{"ground.CAD", "old cache"}}, false},
    };
    load("ground.gpf");
    for (const Case& c : cases) {
        // Each case starts from a cleared folder holding the old model files and an old cache.
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        model.setModelname((dir / "ground.gpf").string());
        oldFiles("ground");
        writeBytes(dir / "ground.CAD", "old cache");
        std::string savedAs;
        // The planner is always handed the model's current name, ground.gpf, even for Save As.
        ModelSaveServices::setCadCachePlanner([&](const std::string& modelName) {
            EXPECT_EQ(modelName, (dir / "ground.gpf").string());
            ModelSaveServices::CadCachePlan plan;
            plan.action = c.action;
            plan.document = [&](std::string& bytes) {
                bytes = "new cache";
                return c.documentBuilt;
            };
            // Records the name the save reports back; it must equal the returned name on success
            // and stay empty on failure.
            plan.saved = [&](const std::string& name) { savedAs = name; };
            return plan;
        });
        answer = (dir / "other.gpf").string();
        // The failing case raises a message, so an OK answer is queued for it.
        if (!c.saved) kvr::test::ui().queueAnswer(kvr::ui::vbOK);
        const std::string result = model.SaveModelFile(c.saveAs);
        EXPECT_EQ(!result.empty(), c.saved);
        std::map<std::string, std::string> caches;
        // Only .CAD files are compared; the size check keeps substr in range.
        for (const auto& [name, bytes] : folderContents())
            if (name.size() > 4 && name.substr(name.size() - 4) == ".CAD") caches[name] = bytes;
        EXPECT_EQ(caches, c.cachesAfter) << int(c.action) << " " << c.saveAs;
        EXPECT_EQ(savedAs, c.saved ? result : std::string());
        if (!c.saved) {
            ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
            EXPECT_NE(kvr::test::ui().shown()[0].text.find("ground.CAD could not be written"), std::string::npos)
                << kvr::test::ui().shown()[0].text;
            EXPECT_EQ(readBytes(dir / "ground.gpf"), "old");
        }
        kvr::test::ui().reset();
    }
}

// Each model's presentation file keeps its own CAD layers: the program's
// current layer table (another model's, opened later) never goes into it,
// and a model without a presentation file gets no layers.
TEST(ModelSaveLayers, ASaveWritesOnlyTheLayersOfTheModelSaved) {
    // A plain test without the fixture: it calls the presentation writer directly.
    kvr::test::TempDir dir;
    const std::string own = (dir / "own.PRS").string();
    kvr::test::writeBytes(own, "[Layers]\r\nLAYER=Own,,255,True,True,True,0.2,its own\r\n");
    // The program's current layer table is reset and given another model's layer, "Other", which
    // must not leak into the file.
    Lib_CADLayers::CadLayerTable.reset();
    Lib_CADLayers::AddLayersToLayersList(Lib_CADLayers::CadLayerTable, {"Other", 1, "", true});
    const ModelSaveServices::PresentationSurfaces surfaces;
    // Existing and target are the same file, so it is rewritten in place, keeping its own [Layers]
    // line.
    ASSERT_TRUE(ModelSaveServices::writePresentationFile(own, own, surfaces, "", ""));
    const std::string text = kvr::test::readBytes(own);
    EXPECT_NE(text.find("\r\n[Layers]\r\nLAYER=Own,,255,True,True,True,0.2,its own\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Other"), std::string::npos) << text;

    const std::string fresh = (dir / "fresh.PRS").string();
    // An empty existing path writes a new file that has no [Layers] section.
    ASSERT_TRUE(ModelSaveServices::writePresentationFile("", fresh, surfaces, "", ""));
    EXPECT_EQ(kvr::test::readBytes(fresh).find("[Layers]"), std::string::npos);
    // The current table still holds just the one layer that was added.
    EXPECT_EQ(Lib_CADLayers::CadLayerTable->size(), 1u) << "a save leaves the current table alone";
}
