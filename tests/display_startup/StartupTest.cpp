/*
 * Checks start-up helpers: splitting the command line, reading surface defaults, screen colour and
 * recent files from ini files, and choosing a model file through a scripted dialog. The
 * file-choice tests share the globals kvr::LastFiles and kvr::LastPath and fill them before use.
 * recent() returns entries 1 to 4 of LastFiles.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "CommandLine.h"
#include "DirectXModChooseFile.h"
#include "FileOpenDialog.h"
#include "RenderSettings.h"
#include "RenderSettingsReader.h"
#include "ScriptedFileDialog.h"
#include "TestSupport.h"

namespace {

using DirectXMod::CommandLine;

// Recent files 1 to 4.
std::vector<std::string> recent() { return {kvr::LastFiles.begin() + 1, kvr::LastFiles.begin() + 5}; }

TEST(CommandLine, SplitsAtCommasTrimsAndDropsEmptyFields) {
    // The first field picks the mode in any letter case; the rest are trimmed and empty ones
    // dropped, so the doubled comma and the padding round the paths vanish.
    const CommandLine c = DirectXMod::parseCommandLine("quorvel,/j/a.gpf,, /j/missing.gpf ,  /j/b.gpf  ");
    EXPECT_EQ(c.mode, CommandLine::Mode::Quorvel);
    EXPECT_EQ(c.files, (std::vector<std::string>{"/j/a.gpf", "/j/missing.gpf", "/j/b.gpf"}));
    EXPECT_EQ(DirectXMod::parseCommandLine("KVR").mode, CommandLine::Mode::Kvr);
    EXPECT_EQ(DirectXMod::parseCommandLine("KVR").jobFolder, "");
    // For KVR the trimmed second field is the job folder, trailing backslash kept.
    EXPECT_EQ(DirectXMod::parseCommandLine("Kvr, C:\\Jobs\\Site\\ ").jobFolder, "C:\\Jobs\\Site\\");
    EXPECT_EQ(DirectXMod::parseCommandLine("OTHER,x").mode, CommandLine::Mode::None);
    EXPECT_EQ(DirectXMod::parseCommandLine("").mode, CommandLine::Mode::None);
    // The 20 characters hold a NUL after a.gpf; only one file comes back, so the text after the
    // NUL is not read.
    EXPECT_EQ(DirectXMod::parseCommandLine(std::string("QUORVEL,a.gpf\0,b.gpf", 20)).files.size(), 1u);
    const char* argv[] = {"kvr3d", "QUORVEL", "a.gpf", "b.gpf"};
    // argv[0] is left out and the remaining arguments are joined with commas.
    EXPECT_EQ(DirectXMod::joinArguments(4, argv), "QUORVEL,a.gpf,b.gpf");
}

class RenderSettingsFiles : public ::testing::Test {
protected:
    std::string kvrIni() const { return (tmp / "kvr.ini").string(); }
    std::string renderIni() const { return (tmp / "render.ini").string(); }
    kvr::test::TempDir tmp;
};

TEST_F(RenderSettingsFiles, SurfaceDefaultsAreTheFixedOnesWithDtmVolumesOverThem) {
    // Keys 2 to 5 of [DTM_VOLUMES], comma separated and trimmed; keys not listed, 1 and 255 among
    // them, keep the fixed defaults.
    kvr::test::writeBytes(tmp / "kvr.ini",
                          "[DTM_VOLUMES]\r\n2=255,65280\r\n3=1, 2.5 ,0,,1.25,Top soil\r\n4=\r\n5=7\r\n");
    DirectXMod::readSurfaceDefaults(kvrIni());
    const auto& d = kvr::SurfaceDefaults;
    // Not listed: the fixed defaults.
    EXPECT_EQ(d.cutColour[1], 0xFF0000);
    EXPECT_EQ(d.fillColour[1], 0x0000FF);
    EXPECT_EQ(d.useFlag[1], -1);
    EXPECT_EQ(d.cutColour[255], 0xFF0000);
    EXPECT_EQ(d.fillColour[4], 0x0000FF) << "an empty value counts as missing";
    // Two numbers: cut and fill colour, shown, dip 0, no name.
    EXPECT_EQ(d.cutColour[2], 255);
    EXPECT_EQ(d.fillColour[2], 65280);
    EXPECT_EQ(d.useFlag[2], -1);
    EXPECT_EQ(d.dip[2], 0);
    EXPECT_EQ(d.name[2], "");
    // Six fields with the fourth empty; 2.5 rounds half to even.
    EXPECT_EQ(d.cutColour[3], 1);
    EXPECT_EQ(d.fillColour[3], 2);
    // The third field sets the shown flag, 0 here against the default -1; the fifth is the dip and
    // the sixth the name.
    EXPECT_EQ(d.useFlag[3], 0);
    EXPECT_EQ(d.dip[3], 1.25);
    EXPECT_EQ(d.name[3], "Top soil");
    // One field: the fill colour is standard colour 6.
    EXPECT_EQ(d.cutColour[5], 7);
    EXPECT_EQ(d.fillColour[5], 0x008080);
}

TEST_F(RenderSettingsFiles, ScreenColourLastPathAndRecentFiles) {
    std::filesystem::create_directories(tmp / "models");
    // No render.ini exists yet, so the screen colour falls back to white, 0xFFFFFF.
    EXPECT_EQ(DirectXMod::readScreenColour(renderIni()), 0xFFFFFF);
    kvr::test::writeBytes(tmp / "render.ini", "[Displays]\r\nscreen colour=4206632\r\n[Files]\r\nlast path=" +
                                                  (tmp / "models").string() + "\r\nFile2=/j/b.gpf\r\nFile3=\r\n");
    EXPECT_EQ(DirectXMod::readScreenColour(renderIni()), 4206632);
    // File1 is missing and File3 empty, so both read as empty; the last path is kept because its
    // folder exists.
    DirectXMod::readRecentFiles(renderIni(), "/support");
    EXPECT_EQ(kvr::LastPath, (tmp / "models").string());
    EXPECT_EQ(kvr::LastFiles[1], "");
    EXPECT_EQ(kvr::LastFiles[2], "/j/b.gpf");
    EXPECT_EQ(kvr::LastFiles[3], "");
    kvr::test::writeBytes(tmp / "render.ini", "[Files]\r\nlast path=/no/such/folder\r\n");
    // A last path whose folder does not exist is replaced by the support folder passed in.
    DirectXMod::readRecentFiles(renderIni(), "/support");
    EXPECT_EQ(kvr::LastPath, "/support");
}


TEST(ModelFileChoice, FiltersByKind) {
    // The kind is upper-cased in the description but kept as given in the pattern; an empty kind
    // or *.* gives the all-files filter alone.
    EXPECT_EQ(DirectXMod::modelFileFilter("gpf"), "All GPF files (*.gpf)|*.gpf|All Files (*.*)|*.*");
    EXPECT_EQ(DirectXMod::modelFileFilter("dxf"), "All DXF files (*.dxf)|*.dxf|All Files (*.*)|*.*");
    EXPECT_EQ(DirectXMod::modelFileFilter(""), "All Files|*.*");
    EXPECT_EQ(DirectXMod::modelFileFilter("*.*"), "All Files|*.*");
}

TEST(ModelFileChoice, RemembersTheFolderAndTheRecentCoordinateFiles) {
    kvr::setFileOpenDialogMaker([] { return std::make_unique<kvr::test::ScriptedFileDialog>(); });
    kvr::LastFiles = {};
    kvr::LastFiles[1] = "A";
    kvr::LastFiles[2] = "B";
    kvr::LastFiles[3] = "C";
    kvr::LastFiles[4] = "D";
    kvr::LastPath = "/start";
    // One answer per dialog, in order: a new file, one already listed, a lower-case b, a cancel
    // and a pdf.
    kvr::test::ScriptedFileDialog::answers = {"/jobs/site/E.gpf", "B", "b", "", "/jobs/x.pdf"};
    EXPECT_EQ(DirectXMod::chooseModelFile("gpf"), "/jobs/site/E.gpf");
    EXPECT_EQ(kvr::test::ScriptedFileDialog::lastCaption, "Open File");
    // The dialog opens in the last path with a slash appended.
    EXPECT_EQ(kvr::test::ScriptedFileDialog::lastFolder, "/start/");
    EXPECT_EQ(kvr::LastPath, "/jobs/site");
    // A new file goes to the front and the fourth entry, D, drops off.
    EXPECT_EQ(recent(), (std::vector<std::string>{"/jobs/site/E.gpf", "A", "B", "C"}));
    DirectXMod::chooseModelFile("gpf");
    // B is already listed, so the list does not change, not even its order.
    EXPECT_EQ(recent(), (std::vector<std::string>{"/jobs/site/E.gpf", "A", "B", "C"}));
    DirectXMod::chooseModelFile("GPF");
    // The match is case-sensitive: b is new, goes first and pushes C off; the kind written GPF
    // still adds to the list.
    EXPECT_EQ(recent(), (std::vector<std::string>{"b", "/jobs/site/E.gpf", "A", "B"}));
    const std::string before = kvr::LastPath;
    EXPECT_EQ(DirectXMod::chooseModelFile("gpf"), "");
    // Cancel returns an empty name and leaves the last path alone.
    EXPECT_EQ(kvr::LastPath, before);
    DirectXMod::chooseModelFile("pdf");
    // A pdf choice moves the last path but leaves the recent list as it was.
    EXPECT_EQ(kvr::LastPath, "/jobs");
    EXPECT_EQ(kvr::LastFiles[1], "b");
}

TEST(ModelFileChoice, AShortListGrows) {
    kvr::LastFiles = {};
    kvr::LastFiles[1] = "A";
    kvr::LastFiles[2] = "B";
    DirectXMod::rememberRecentFile("C");
    // With only two names the list grows to three instead of dropping one; a name already present
    // is not added again.
    EXPECT_EQ(recent(), (std::vector<std::string>{"C", "A", "B", ""}));
    DirectXMod::rememberRecentFile("A");
    EXPECT_EQ(recent(), (std::vector<std::string>{"C", "A", "B", ""}));
}

}  // namespace
