// The features editor's saves under a fault at every file call they make
// (SaveFaults.h): the features file with the presentation file that names
// it, and the settings written when the editor closes.
#include <gtest/gtest.h>

#include <filesystem>

#include "FeaturesEditorDoc.h"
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
                          }});
}
