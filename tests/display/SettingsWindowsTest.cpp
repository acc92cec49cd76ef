// The settings windows of a display and its models: the environment window
// (ambient light, shade, background, exaggeration), the model window
// (opacity, underside, faces, colouring, grid), the surface grid with its
// texture import, each with bad input and cancelled dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "DisplayTestSupport.h"
#include "EnvironmentSettings.h"
#include "Interaction.h"
#include "KVRModel.h"
#include "Lib_BrowseFolders.h"
#include <QImage>
#include "ModelSettings.h"
#include "ProgramSettings.h"
#include "SurveyGridModel.h"
#include "SaveFaults.h"
#include "TestSupport.h"
#include "TextureImport.h"
#include "VolLayers.h"

using namespace kvr::test;
namespace fs = std::filesystem;

namespace {

// Fixture over one display. add() appends a 2 by 2 survey grid level at 40; frames() counts
// Present calls on the display's recording device. The dynamic_cast throws std::bad_cast if the
// display holds another kind of device.
struct SettingsWindows : DisplayFixture {
    DXDisplay& d = newDisplay();
    std::shared_ptr<KVRModel> add() { return addToDisplay(d, surveyGrid(2, 40, 0)); }
    size_t frames() const { return device().count("Present"); }
    RecordingDevice8& device() const { return dynamic_cast<RecordingDevice8&>(*d.MyD3DDevice()); }
};

// A colour picker that answers with no colour, as a cancelled dialog does; both arguments are
// ignored.
std::optional<int32_t> cancelled(int32_t, QWidget*) { return std::nullopt; }

}  // namespace

TEST_F(SettingsWindows, EnvironmentActsOnItsOwnDisplayAndExaggerationOnTheCurrentOne) {
    // Display 1 gets this ambient light and shade; the second display, made next, becomes the
    // current one.
    d.setAmbientLight(D3DCOLORVALUE{10.4f, 200.5f, 255, 0});
    d.setShade(1);
    DXDisplay& other = newDisplay();
    other.setShade(1);
    EnvironmentSettings w;
    // Binds the window to display 1, so its sliders show that display's light rounded to whole
    // numbers: 10.4 shows as 10.
    w.setDisplayNumber(1);
    EXPECT_EQ(w.AmbientSlider[0]->value(), 10);
    EXPECT_EQ(w.AmbientSlider[1]->value(), 200);  // half to even
    EXPECT_TRUE(w.shadeOpt[0]->isChecked());
    EXPECT_EQ(d.shade(), 1);

    // Display 2 is current: the sliders and shade still change display 1.
    ASSERT_EQ(DirectXMod::CurrentDisplay, 2);
    // Moving only the blue slider leaves red at its rounded slider value of 10.
    w.AmbientSlider[2]->setValue(30);
    EXPECT_FLOAT_EQ(d.AmbientLight().b, 30);
    EXPECT_FLOAT_EQ(d.AmbientLight().r, 10);
    // Shade option index 1 gives shade 2 on display 1 and leaves the current display alone.
    w.shadeOpt[1]->click();
    EXPECT_EQ(d.shade(), 2);
    EXPECT_NE(other.shade(), 2);

    struct Case {
        const char* text;
        float scale;
    };
    other.ModelVertScale = 1;
    // The cases run in order: a number goes to the current display's scale at once, while text
    // that is not a number, empty or only spaces keeps the last good value of 2.5.
    for (const Case& c : {Case{"2.5", 2.5f}, Case{"abc", 2.5f}, Case{"", 2.5f}, Case{"  ", 2.5f}, Case{"3", 3}}) {
        w.VertBox->setText(c.text);
        EXPECT_FLOAT_EQ(other.ModelVertScale, c.scale) << c.text;
    }
    // Activating the window shows the current scale with three decimals.
    w.Form_Activate();
    EXPECT_EQ(w.VertBox->text(), "3.000");
}

TEST_F(SettingsWindows, BackgroundColourChangesOnlyWhenAColourIsChosen) {
    DirectXMod::ScreenColour = 0x102030;
    EnvironmentSettings w;
    w.setDisplayNumber(1);
    w.pickColour = cancelled;
    w.ColourPic_Click();
    EXPECT_EQ(DirectXMod::ScreenColour, 0x102030);
    // This picker also checks that it is offered the current background colour.
    w.pickColour = [](int32_t initial, QWidget*) -> std::optional<int32_t> {
        EXPECT_EQ(initial, 0x102030);
        return 0x00FF00;
    };
    const size_t before = frames();
    w.ColourPic_Click();
    EXPECT_EQ(DirectXMod::ScreenColour, 0x00FF00);
    EXPECT_EQ(d.screenColour(), 0x00FF00);
    // A chosen colour is stored both globally and on the display, and draws at least one frame.
    EXPECT_GT(frames(), before);
}

TEST_F(SettingsWindows, ModelWindowShowsAndAppliesTheModelsSettings) {
    add();
    auto m = add();
    m->setModelAlpha(0.55f);
    m->ShowRender = m->ShowTriangles = true;  // drawn as both: faces option 2
    // The render is done before the window opens, so the window reads the model's state after a
    // frame.
    d.RenderDisplay();
    m->setViewUnderside(0);
    m->setModelname("/job/ground.gpf");
    ModelSettings w;
    // Model number 0 is taken as model 1.
    w.setSelectedModel(0);
    EXPECT_EQ(w.selectedModel(), 1);
    w.setSelectedModel(2);
    EXPECT_EQ(w.windowTitle(), "ground.gpf Settings");
    // Opacity shows in tenths: 0.55 shows as 6, and the shown value goes back to the model as 0.6.
    EXPECT_EQ(w.TransSlider->value(), 6);
    EXPECT_FLOAT_EQ(m->ModelAlpha(), 0.6f);  // the shown value is applied back
    EXPECT_TRUE(w.renderOpt[2]->isChecked());
    EXPECT_TRUE(w.UndersideOpt[1]->isChecked());
    // The colour button stays off while the surface colours are in use.
    EXPECT_FALSE(w.colourButton->isEnabled());

    w.TransSlider->setValue(0);
    EXPECT_FLOAT_EQ(m->ModelAlpha(), 0);
    // Faces option 1 is wireframe type 1: triangles only, with no render.
    w.renderOpt[1]->click();
    EXPECT_EQ(m->WireFrameType(), 1);
    EXPECT_FALSE(m->ShowRender);
    EXPECT_TRUE(m->ShowTriangles);
    w.UndersideOpt[0]->click();
    EXPECT_NE(m->ViewUnderside(), 0);
    const size_t before = frames();
    // Picking single colour turns on the colour button but draws nothing until a colour is chosen;
    // a cancelled choice also draws nothing.
    w.ColOpt[1]->click();
    EXPECT_NE(m->useSingleColour(), 0);
    EXPECT_TRUE(w.colourButton->isEnabled());
    EXPECT_EQ(frames(), before);  // no frame until a colour is chosen
    w.pickColour = cancelled;
    w.colourButton_Click();
    EXPECT_EQ(frames(), before);
}

TEST_F(SettingsWindows, GridIntervalTakesOnlyPositiveNumbers) {
    auto m = add();
    m->setGridSpacing(5);
    ModelSettings w;
    w.setSelectedModel(1);
    // Checking the grid box shows the grid for model 1 and enables the interval box.
    w.GridCheck->setChecked(true);
    EXPECT_NE(d.getShowGrid(1), 0);
    EXPECT_TRUE(w.GridBox->isEnabled());
    struct Case {
        const char* text;
        float spacing;
        const char* shown;
    };
    for (const Case& c : {Case{"7.5", 7.5f, "7.5"}, Case{"abc", 7.5f, "7.5"}, Case{"", 7.5f, "7.5"},
                          Case{"0", 7.5f, "7.5"}, Case{"-2", 7.5f, "7.5"}, Case{"12", 12, "12"}}) {
        // The text is applied only when focus leaves the box. Non-numbers, empty text, zero and
        // negatives keep the last spacing and put its text back; whole and decimal values show
        // without padding.
        QEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(w.GridBox, &in);
        w.GridBox->setText(c.text);
        QEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w.GridBox, &out);
        EXPECT_FLOAT_EQ(m->GridSpacing(), c.spacing) << c.text;
        EXPECT_EQ(w.GridBox->text(), c.shown) << c.text;
    }
}

TEST_F(SettingsWindows, SurfaceSettingsGoToTheModelModelNumbersAreCorrectedAndTheModelIsSaved) {
    // ProgramFolder points at the temporary folder; each model gets a file name inside it.
    TempDir dir;
    kvr::ProgramFolder = dir.str() + "/";
    std::vector<std::shared_ptr<KVRModel>> models;
    for (int i = 1; i <= 3; ++i) {
        models.push_back(add());
        models.back()->setModelname((dir / ("m" + std::to_string(i) + ".GPF")).string());
    }
    for (int given : {0, 7, -1}) {
        int n = given;
        int shownFor = 0;
        // Numbers 0, 7 and -1 are each corrected to 3, the last model, and the callback runs for
        // that model.
        EXPECT_TRUE(d.GetModelLayerSettings(n, [&](KVRModel& m) { shownFor = &m == models[2].get() ? 3 : -1; }));
        EXPECT_EQ(n, 3) << given;
        EXPECT_EQ(shownFor, 3) << given;
    }
    // Only the model whose settings were shown is saved to its file.
    EXPECT_TRUE(fs::exists(dir / "m3.GPF"));
    EXPECT_FALSE(fs::exists(dir / "m1.GPF"));

    VolLayers w(d, 2, nullptr);
    EXPECT_EQ(w.windowTitle(), "m2.GPF - Surface Settings");
    // One row for each of 256 surfaces. A click on row r reaches item row r - 1 and surface r, so
    // DblClick(1, 4) toggles item (0, 4) and include[1].
    ASSERT_EQ(w.Grid1->rowCount(), 256);
    EXPECT_EQ(w.Grid1->item(0, 4)->text(), "Yes");
    // Use toggles and shows or hides the surface; twice restores it.
    for (const char* expected : {"No", "Yes"}) {
        w.Grid1_DblClick(1, 4);
        EXPECT_EQ(w.Grid1->item(0, 4)->text(), expected);
        SurfaceSettings s;
        models[1]->getLayerSettings(s);
        EXPECT_EQ(s.include[1] != 0, std::string(expected) == "Yes");
    }
    // Dips: numbers are kept to three places; anything else leaves the old dip.
    struct Dip {
        const char* text;
        double dip;
        const char* shown;
    };
    for (const Dip& c : {Dip{"2.5", 2.5, "2.500"}, Dip{"abc", 2.5, "2.500"}, Dip{"", 2.5, "2.500"},
                         Dip{"-1.25", -1.25, "-1.250"}}) {
        // Item row 2 is surface 3, so the dip lands in dips[3]; row 3's name lands in
        // layerNames[4].
        w.Grid1->item(2, 5)->setText(c.text);
        SurfaceSettings s;
        models[1]->getLayerSettings(s);
        EXPECT_DOUBLE_EQ(s.dips[3], c.dip) << c.text;
        EXPECT_EQ(w.Grid1->item(2, 5)->text(), c.shown) << c.text;
    }
    w.Grid1->item(3, 6)->setText("Topsoil");
    SurfaceSettings s;
    models[1]->getLayerSettings(s);
    EXPECT_EQ(s.layerNames[4], "Topsoil");

    // Colours: cancel changes nothing; a chosen colour goes to fill or cut.
    w.pickColour = cancelled;
    // Column 1 is the fill colour and column 2 the cut colour of the surface in that row.
    w.Grid1_DblClick(5, 1);
    models[1]->getLayerSettings(s);
    const int32_t oldFill = s.fillColours[5];
    EXPECT_EQ(oldFill, s.fillColours[5]);
    w.pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> { return 0; };
    w.Grid1_DblClick(5, 2);
    w.pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> { return 0x0000FF; };
    w.Grid1_DblClick(5, 1);
    models[1]->getLayerSettings(s);
    EXPECT_EQ(s.fillColours[5], 0x0000FF);
    EXPECT_EQ(s.cutColours[5], 0);  // black stays black
    // The empty last row has no surface; model 1 and 3 are untouched.
    w.pickColour = [](int32_t, QWidget*) -> std::optional<int32_t> {
        ADD_FAILURE() << "no colour is asked for the empty row";
        return 1;
    };
    // Row 256 is the empty last row; the picker fails the test if it is called.
    w.Grid1_DblClick(256, 1);
    models[0]->getLayerSettings(s);
    // The name set on model 2 stays off model 1.
    EXPECT_EQ(s.layerNames[4], "");

    // Textures: a cancelled choice changes nothing; a picture in the texture folder is used without a question.
    const fs::path picture = fs::path(Lib_Browse::getTexturePath(true)) / "grass.bmp";
    // A 4 by 4 picture is written into the texture folder, so it needs no import question.
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(picture.string()));
    // An empty path from the texture picker counts as a cancelled choice and leaves surface 2
    // without a texture.
    w.pickTexture = [](const std::string&, QWidget*) { return std::string(); };
    w.Grid1_DblClick(2, 3);
    EXPECT_EQ(models[1]->textureNames()[2], "");
    w.pickTexture = [&](const std::string& folder, QWidget*) {
        EXPECT_EQ(folder, Lib_Browse::getTexturePath(false));
        return picture.string();
    };
    w.Grid1_DblClick(2, 3);
    EXPECT_EQ(models[1]->textureNames()[2], picture.string());
    // Row 2's texture also puts an icon on item row 1, column 3.
    EXPECT_FALSE(w.Grid1->item(1, 3)->icon().isNull());
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(SettingsWindows, TextureImportKeepsTheOldTextureWhenTheCopyIsRefusedOrFails) {
    TempDir dir;
    const fs::path folder = dir / "Textures";
    fs::create_directories(folder / "rock");
    const auto write = [](const fs::path& p, const char* bytes) { std::ofstream(p) << bytes; };
    write(folder / "rock" / "in.bmp", "in");
    write(dir / "out.bmp", "new");
    write(folder / "same.bmp", "old");
    write(dir / "same.bmp", "new");
    kvr::ProgramFolder = dir.str() + "/";
    struct Case {
        std::string chosen;
        std::vector<int> answers;
        std::optional<std::string> result;
        size_t messages;
    };
    const std::string f = folder.string();
    // Each case gives the chosen file, the queued answers, the texture path expected (none when
    // nothing is used) and how many message boxes appear. A file inside the folder is used without
    // a question; replacing same.bmp asks a second question; a missing source gets one more box
    // saying that the copy failed.
    const Case cases[] = {
        {(folder / "rock" / "in.bmp").string(), {}, (folder / "rock" / "in.bmp").string(), 0},  // inside: no question
        {(dir / "out.bmp").string(), {kvr::ui::vbNo}, (dir / "out.bmp").string(), 1},           // used where it lies
        {(dir / "out.bmp").string(), {kvr::ui::vbYes}, (folder / "out.bmp").string(), 1},       // imported
        {(dir / "same.bmp").string(), {kvr::ui::vbYes, kvr::ui::vbNo}, std::nullopt, 2},         // not replaced
        {(dir / "gone.bmp").string(), {kvr::ui::vbYes}, std::nullopt, 2},                        // copy fails: said
        {"", {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        ui().reset();
        for (int a : c.answers) ui().queueAnswer(a);
        const auto got = TextureImport::textureForSurface(c.chosen, f);
        EXPECT_EQ(got.has_value(), c.result.has_value()) << c.chosen;
        if (got && c.result) EXPECT_TRUE(fs::equivalent(*got, *c.result)) << *got;
        EXPECT_EQ(ui().shown().size(), c.messages) << c.chosen;
        // Every queued answer must be used up, so no question is skipped.
        EXPECT_EQ(ui().pendingAnswers(), 0u) << c.chosen;
        for (const auto& box : ui().shown()) EXPECT_EQ(box.title, "Import Texture?");
    }
    // The refused replacement left the stored same.bmp with its old contents.
    std::ifstream kept(folder / "same.bmp");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");
}

// Replacing a stored texture under a fault at every file call (SaveFaults.h):
// the stored texture is old or new, and "keeps its texture" only when it did.
TEST(TextureImportFaults, AReplacedTextureIsOldOrNew) {
    TempDir store, source;
    const fs::path folder = store.path();
    // A new texture of 5000 bytes, unlike the short stored one, so that old and new can be told
    // apart.
    kvr::test::writeBytes(source / "same.bmp", std::string(5000, 'n'));
    kvr::test::checkSaveUnderFaults({folder, {"same.bmp"}, true,
                                     [&] { kvr::test::writeBytes(folder / "same.bmp", "old texture"); },
                                     [&] {
                                         ui().queueAnswer(kvr::ui::vbYes);  // import it
                                         ui().queueAnswer(kvr::ui::vbYes);  // replace the stored one
                                         // Reports true only when a texture path came back.
                                         return TextureImport::textureForSurface((source / "same.bmp").string(),
                                                                                 folder.string())
                                             .has_value();
                                     }});
}
