// The features editor's saves under a fault at every file call they make
// (SaveFaults.h): the features file with the presentation file that names
// it, and the settings written when the editor closes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "FeaturesEditorDoc.h"
#include "FileSet.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "SaveFaults.h"
#include "TestSupport.h"

using features_editor::FeaturesEditorDoc;
using kvr::test::checkSaveUnderFaults;
using kvr::test::TempDir;
using kvr::test::writeBytes;

TEST(FeaturesEditorSaveFaults, TheFeaturesFileAndThePresentationFileTogether) {
    TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    checkSaveUnderFaults({dir.path(), {"FEATURES.INI", "site.PRS"}, true,
                          [&] {
                              writeBytes(dir / "FEATURES.INI", "[Points]\r\nOLD=.X,1,1,0,0,0,0,0,0,0,0\r\n");
                              writeBytes(dir / "site.PRS", "[Features]\r\nFeatures File=old.ini\r\n");
                          },
                          [&] {
                              FeaturesEditorDoc doc;
                              doc.featuresFileName = (dir / "FEATURES.INI").string();
                              doc.presentationFileName = (dir / "site.PRS").string();
                              doc.dataChanged = true;
                              const bool saved = doc.save({}, {});
                              EXPECT_EQ(doc.dataChanged, !saved);
                              return saved;
                          },
                          nullptr,
                          [&] {
                              FeaturesEditorDoc doc;
                              doc.open((dir / "FEATURES.INI").string());
                          }});
}

TEST(FeaturesEditorSaveFaults, ClosingSettingsOneWritePerFile) {
    TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    checkSaveUnderFaults({dir.path(), {"QUORVEL.INI", "kvr.ini"}, true,
                          [&] {
                              writeBytes(dir / "QUORVEL.INI", "[Features]\r\nFeatures file=old.ini\r\nSort=0\r\n");
                              writeBytes(dir / "kvr.ini", "[STYLES]\r\nTitle=old\r\nCaption=old\r\n[Other]\r\nx=1\r\n");
                          },
                          [&] {
                              FeaturesEditorDoc doc;
                              doc.featuresFileName = (dir / "FEATURES.INI").string();
                              return doc.writeClosingSettings(2);
                          },
                          nullptr,
                          [] { (void)features_editor::storedSortEntry(); }});
}

// The disk gone while the closing settings are put in place: the second file
// cannot be replaced and the first cannot be put back. The message says so
// (not "as they were"), and the next opening of either file puts the old
// files back, as the failure said.
TEST(FeaturesEditorSaveFaults, AClosingSettingsUndoThatFailsIsToldAndUndoneAtTheNextOpen) {
    TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    const std::string quorvel = "[Features]\r\nFeatures file=old.ini\r\nSort=0\r\n";
    const std::string kvrIni = "[STYLES]\r\nTitle=old\r\n";
    writeBytes(dir / "QUORVEL.INI", quorvel);
    writeBytes(dir / "kvr.ini", kvrIni);
    using Step = kvr::io::FileSet::Step;
    kvr::io::FileSet::setFailureHook([](Step step, const std::filesystem::path& target) {
        if (step == Step::PutInPlace && target.filename() == "kvr.ini") return EIO;
        if (step == Step::Restore && target.filename() == "QUORVEL.INI") return EIO;
        return 0;
    });
    FeaturesEditorDoc doc;
    doc.featuresFileName = (dir / "FEATURES.INI").string();
    const size_t before = kvr::test::ui().shown().size();
    EXPECT_FALSE(doc.writeClosingSettings(2));
    kvr::io::FileSet::setFailureHook(nullptr);
    ASSERT_EQ(kvr::test::ui().shown().size(), before + 1);
    const std::string& text = kvr::test::ui().shown().back().text;
    EXPECT_EQ(text.find("as they were"), std::string::npos) << text;
    EXPECT_NE(text.find("the next opening of a file in its folder puts the old files back"), std::string::npos) << text;
    EXPECT_NE(kvr::test::readBytes(dir / "QUORVEL.INI"), quorvel);
    // The next opening: the sort entry read from QUORVEL.INI is the old one.
    EXPECT_EQ(features_editor::storedSortEntry(), 0);
    EXPECT_EQ(kvr::test::readBytes(dir / "QUORVEL.INI"), quorvel);
    EXPECT_EQ(kvr::test::readBytes(dir / "kvr.ini"), kvrIni);
}
