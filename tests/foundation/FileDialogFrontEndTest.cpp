#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "DialogState.h"
#include "FILEOPS_Dialogs.h"
#include "FileOpenDialog.h"
#include "JobSettings.h"
#include "ProgramSettings.h"
#include "TestSupport.h"

namespace {

// What a request set on the dialog, and the scripted answers of its shows.
struct DialogLog {
    std::vector<std::string> startFolders, filters, captions, names, typedNames;
    std::vector<bool> saveModes, backgroundVisible;
    int shows = 0;
    std::deque<std::string> answers;  // full path chosen; empty text: Cancel
};

class ScriptedFileDialog : public kvr::FileOpenDialog {
public:
    explicit ScriptedFileDialog(DialogLog& log) : log_(log) {}
    void setSet_Mode_As_Save_File(bool save) override { save_ = save; log_.saveModes.push_back(save); }
    bool Set_Mode_As_Save_File() const override { return save_; }
    void setFileTypes(const std::string& filter) override { log_.filters.push_back(filter); }
    void setFileName(const std::string& name) override { log_.names.push_back(name); }
    std::string FileName() const override { return chosen_; }
    void setFilePath(const std::string& folder) override { log_.startFolders.push_back(folder); }
    std::string filePath() const override { return {}; }
    void setCaption(const std::string& caption) override { log_.captions.push_back(caption); }
    std::string Caption() const override { return {}; }
    void setBackgroundCheckVisible(bool v) override { log_.backgroundVisible.push_back(v); }
    void setTxtFileName(const std::string& text) override { log_.typedNames.push_back(text); }
    void showModal() override {
        ++log_.shows;
        chosen_ = log_.answers.empty() ? std::string() : log_.answers.front();
        if (!log_.answers.empty()) log_.answers.pop_front();
    }
    bool OK_Pressed() const override { return !chosen_.empty(); }

private:
    DialogLog& log_;
    bool save_ = false;
    std::string chosen_;
};

struct QuestionLog {
    std::vector<std::string> names;
    std::vector<std::vector<bool>> offered;
    std::deque<int> answers;  // option 0 to 2; -1 Cancel
};

class ScriptedQuestion : public kvr::FileExistsQuestion {
public:
    explicit ScriptedQuestion(QuestionLog& log) : log_(log) {}
    void setFileName(const std::string& path) override { log_.names.push_back(path); }
    void setOptionVisible(int option, bool visible) override { offered_[size_t(option)] = visible; }
    void showModal() override {
        log_.offered.push_back(offered_);
        selected_ = log_.answers.front();
        log_.answers.pop_front();
        kvr::DialogOK = selected_ < 0 ? kvr::vbFalse : kvr::vbTrue;
    }
    int selectedOption() const override { return selected_ < 0 ? 2 : selected_; }

private:
    QuestionLog& log_;
    std::vector<bool> offered_{true, true, true};
    int selected_ = 2;
};

class FileDialogFrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        kvr::setFileOpenDialogMaker([this] { return std::make_unique<ScriptedFileDialog>(log); });
        kvr::setFileExistsQuestionMaker([this] { return std::make_unique<ScriptedQuestion>(questions); });
        std::filesystem::create_directories(tmp / "Job" / "Coord");
        std::filesystem::create_directories(tmp / "Other");
        kvr::JobFolder = (tmp / "Job").string();
        kvr::CoordFolderName = "Coord";
        kvr::ObservationFolderName = "Psion";
    }
    std::string job(const std::string& rest = "") const { return (tmp / "Job").string() + "/" + rest; }

    kvr::test::TempDir tmp;
    DialogLog log;
    QuestionLog questions;
};

TEST_F(FileDialogFrontEnd, OpenStartsInTheJobFolderThenInTheFolderOfTheLastFileOpened) {
    log.answers = {job("Coord/a.gpf"), "", "", ""};
    EXPECT_EQ(FILEOPS::Open_File_DLL("All Files|*.*", "", "Open File", ""), job("Coord/a.gpf"));
    EXPECT_EQ(log.startFolders.back(), job());
    EXPECT_EQ(log.saveModes.back(), false);
    EXPECT_EQ(log.backgroundVisible.back(), false);
    EXPECT_EQ(kvr::LastOpenFolder, job("Coord/"));

    FILEOPS::Open_File_DLL("All Files|*.*", "", "Open File", "");
    EXPECT_EQ(log.startFolders.back(), job("Coord/"));
    const std::string other = (tmp / "Other").string();
    FILEOPS::Open_File_DLL("All Files|*.*", other, "Open File", "");
    EXPECT_EQ(log.startFolders.back(), other + "/");
    FILEOPS::Open_File_DLL("All GPF files (*.gpf)|*.gpf|All Files (*.*)|*.*", other, "Open File", "");
    EXPECT_EQ(log.startFolders.back(), job("Coord/")) << "a coordinate filter returns to the job's data";
    // A cancel leaves the remembered folder as it was.
    EXPECT_EQ(kvr::LastOpenFolder, job("Coord/"));
}

TEST_F(FileDialogFrontEnd, AFileWithALongExtensionStillRemembersItsFolder) {
    log.answers = {job("Coord/image.jpeg"), ""};
    FILEOPS::Open_File_DLL("All Files|*.*", "", "Open File", "");
    EXPECT_EQ(kvr::LastOpenFolder, job("Coord/"));
    FILEOPS::Open_File_DLL("All Files|*.*", "", "Open File", "");
    EXPECT_EQ(log.startFolders.back(), job("Coord/"));
}

TEST_F(FileDialogFrontEnd, OpenFileBuildsTheFilterOfItsTypeAndClearsDialogOK) {
    kvr::DialogOK = kvr::vbTrue;
    FILEOPS::OpenFile("dxf", "", "", "");
    EXPECT_EQ(log.filters.back(), "All DXF files (*.DXF)|*.dxf|All Files|*.*");
    EXPECT_EQ(log.captions.back(), "File Open");
    EXPECT_EQ(kvr::DialogOK, kvr::vbFalse);
    FILEOPS::OpenFile("", "", "Pick", "");
    EXPECT_EQ(log.filters.back(), "All Files|*.*");
    EXPECT_EQ(log.captions.back(), "Pick");
    FILEOPS::OpenFile("Text Files (*.txt)|*.txt", "", "", "");
    EXPECT_EQ(log.filters.back(), "Text Files (*.txt)|*.txt");
    FILEOPS::openFileOfTypes({"*.GPF", "*.PDF"}, {"Coordinates (*.gpf)", "Field data (*.pdf)"}, {""}, 2);
    EXPECT_EQ(log.filters.back(), "Coordinates (*.gpf)|*.gpf|Field data (*.pdf)|*.pdf");
}

TEST_F(FileDialogFrontEnd, SavingOverAnExistingFileAsksAndAnswersTheChoice) {
    const std::string existing = job("out.txt");
    kvr::test::writeBytes(existing, "old");
    // Overwrite with choice 0: append is not offered.
    log.answers = {existing};
    questions.answers = {1};
    int16_t choice = 0;
    EXPECT_EQ(FILEOPS::SaveFileAs("", "", "Text|*.txt", false, choice, 0, "", ""), existing);
    EXPECT_EQ(choice, 0);
    EXPECT_EQ(questions.offered.back(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(log.startFolders.back(), kvr::JobFolder);
    EXPECT_EQ(kvr::SaveAsFileName, existing);

    // Append with all three offered.
    log.answers = {existing};
    questions.answers = {0};
    choice = -1;
    EXPECT_EQ(FILEOPS::SaveFileAs("", "", "Text|*.txt", false, choice, 0, "", ""), existing);
    EXPECT_EQ(choice, -1);
    EXPECT_EQ(questions.offered.back(), (std::vector<bool>{true, true, true}));

    // A new name shows the dialog again with the bare name typed in.
    log.answers = {existing, job("new.txt")};
    questions.answers = {2};
    choice = 1;
    const int before = log.shows;
    EXPECT_EQ(FILEOPS::SaveFileAs("", "", "Text|*.txt", false, choice, 0, "", ""), job("new.txt"));
    EXPECT_EQ(log.shows - before, 2);
    EXPECT_EQ(log.typedNames.back(), "out.txt");
    EXPECT_EQ(questions.offered.back(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(choice, 0);
}

TEST_F(FileDialogFrontEnd, CancellingTheQuestionSavesNothingAndKeepsNoName) {
    const std::string existing = job("out.txt");
    kvr::test::writeBytes(existing, "old");
    log.answers = {existing};
    questions.answers = {-1};
    int16_t choice = 0;
    EXPECT_EQ(FILEOPS::SaveFileAs("", "", "Text|*.txt", false, choice, 0, "", ""), "");
    EXPECT_EQ(kvr::SaveAsFileName, "");
    // Cancelling the file dialog itself.
    kvr::SaveAsFileName = "x";
    log.answers = {""};
    EXPECT_EQ(FILEOPS::SaveFileAs("", "a.txt", "Text|*.txt", false, choice, 0, "", ""), "");
    EXPECT_EQ(kvr::SaveAsFileName, "");
}

TEST_F(FileDialogFrontEnd, WithoutAuthorityTheUserChoosesAgainUntilTheNameIsFree) {
    const std::string existing = job("out.txt");
    kvr::test::writeBytes(existing, "old");
    log.answers = {existing, job("free.txt")};
    kvr::test::ui().queueAnswer(kvr::ui::vbNo);
    int16_t choice = 0;
    EXPECT_EQ(FILEOPS::SaveFileAs("", "", "Text|*.txt", true, choice, 0, "", ""), job("free.txt"));
    ASSERT_EQ(kvr::test::ui().shown().size(), 1u);
    EXPECT_EQ(kvr::test::ui().shown()[0].title, "Save File");
    EXPECT_NE(kvr::test::ui().shown()[0].text.find("You do not have authority to overwrite this file."),
              std::string::npos);
    EXPECT_TRUE(questions.names.empty());
}

TEST(ValidateFileName, AnswersByNameAndType) {
    struct Case {
        const char* name;
        int16_t result;
    } cases[] = {{"model", -1}, {"model.gpf", -1}, {"x.GPF", -1}, {"model.tri", 3}, {"site.sec", 3},
                 {"model.dat", 1}, {"my.model.gpf", 1}, {"a.gp", 1}, {".gpf", 1}, {"a:b", 2}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(FILEOPS::validateFileName(c.name, false), c.result) << c.name;
    EXPECT_TRUE(kvr::test::ui().shown().empty());
}

TEST(ValidateFileName, ShowsTheReason) {
    FILEOPS::validateFileName("a|b", true);
    FILEOPS::validateFileName("site.ogl", true);
    FILEOPS::validateFileName("", true);
    const auto& shown = kvr::test::ui().shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].text.find("\t\\ / : * ? \" < > |"), std::string::npos);
    EXPECT_EQ(shown[0].title, "Invalid Filename");
    EXPECT_NE(shown[1].text.find("KVR Section file"), std::string::npos);
    EXPECT_EQ(shown[2].text, "Null file name!");
    EXPECT_EQ(shown[2].title, "Invalid File Name");
}

struct Labels : FILEOPS::TrackingLabels {
    std::string on, by, description;
    void setModifiedOn(const std::string& t) override { on = t; }
    void setModifiedBy(const std::string& t) override { by = t; }
    void setDescription(const std::string& t) override { description = t; }
};

TEST(FileTracking, ShowsTheHistoryTextOrThatThereIsNone) {
    Labels labels;
    FILEOPS::showFileTrackingInfo(labels, "a.gpf");
    EXPECT_EQ(labels.on, "Modified on: not known");
    EXPECT_EQ(labels.by, "Modified by: no attribution");
    EXPECT_EQ(labels.description, "No tracking information found.");

    kvr::setHistoryTrackingLookup([](const std::string& file, int16_t flag, const std::string& history) {
        EXPECT_EQ(flag, -1);
        EXPECT_EQ(history, "");
        return file == "a.gpf" ? std::string("12 Dec 2026 10:15,jo,Saved, with notes") : std::string("one,comma");
    });
    FILEOPS::showFileTrackingInfo(labels, "a.gpf");
    EXPECT_EQ(labels.on, "Last modified on: 12/12/2026");
    EXPECT_EQ(labels.by, "Modified by: jo");
    EXPECT_EQ(labels.description, "Saved, with notes");
    FILEOPS::showFileTrackingInfo(labels, "b.gpf");
    EXPECT_EQ(labels.description, "No tracking information found.");
}

TEST(FileTypeFilter, EmptyTablesGiveTheJobFolderAndEveryFile) {
    kvr::JobFolder = "/jobs/site";
    std::string folder, pattern;
    FILEOPS::getFileTypeFilter(3, folder, pattern);
    EXPECT_EQ(folder, "/jobs/site");
    EXPECT_EQ(pattern, "*.*");
    kvr::FileTypeFolders = {"", "/data"};
    kvr::FileTypePatterns = {"*.gpf", "*.pdf"};
    FILEOPS::getFileTypeFilter(1, folder, pattern);
    EXPECT_EQ(folder, "/data");
    EXPECT_EQ(pattern, "*.pdf");
}

}  // namespace
