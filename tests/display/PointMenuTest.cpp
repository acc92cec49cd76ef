// The point menu: its items for a point's codes, the code and action an item
// names, and the texture changes it makes after asking.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "DisplayTestSupport.h"
#include "FeatureDefs.h"
#include "KVRModel.h"
#include "PointMenu.h"
#include "ScriptedInteraction.h"
#include "SurveyGridModel.h"
#include "TestSupport.h"

using kvr::test::ui;
namespace fs = std::filesystem;

// entries gives each space-separated code a block of four items: a heading, then Properties,
// Change texture and Remove texture. Ids run from 1 down the whole menu, and choice turns an id
// back into a code and action. The cases below follow (id − 1) / 4 for the block and (id − 1) % 4
// for the item, so id 7 gives block 1 and item 2, which is TREE and ChangeTexture.
TEST(PointMenu, ItemsFollowTheCodesAndNameTheirCodeWithoutSuffix) {
    // An empty label still gives one item, disabled and with id 0, so the menu is never empty and
    // that item names no code.
    const auto none = PointMenu::entries("");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].text, "Uncoded");
    EXPECT_EQ(none[0].id, 0);
    EXPECT_FALSE(none[0].enabled);

    // "KERB TREE/3" splits at the space into two codes, hence 2 × 4 = 8 items.
    const auto two = PointMenu::entries("KERB TREE/3");
    ASSERT_EQ(two.size(), 8u);
    const char* texts[] = {"KERB", "Properties", "Change texture", "Remove texture",
                           "TREE/3", "Properties", "Change texture", "Remove texture"};
    for (size_t i = 0; i < two.size(); ++i) {
        EXPECT_EQ(two[i].text, texts[i]);
        // Ids start at 1, which leaves 0 for a dismissed menu; choice maps 0 to no action.
        EXPECT_EQ(two[i].id, int(i) + 1);
        // The code is a heading.
        EXPECT_EQ(two[i].enabled, i % 4 >= 1) << i;
        // Only the last item of the first block carries a separator; the last block has nothing
        // after it to separate.
        EXPECT_EQ(two[i].separatorAfter, i == 3) << i;
    }

    using A = PointMenu::Action;
    // Id 6 is the second item of the second block, so TREE and Properties. Id 9 is past the eighth
    // item and gives no code. The suffix "/3" never reaches the code. With "KERB  LAMP", id 11
    // (block 2) names LAMP only if the empty word between the two spaces keeps ids 5 to 8 for
    // itself, which this case pins down.
    const struct {
        const char* text;
        int id;
        const char* code;
        A action;
    } cases[] = {
        {"KERB TREE/3", 3, "KERB", A::ChangeTexture}, {"KERB TREE/3", 7, "TREE", A::ChangeTexture},
        {"KERB TREE/3", 8, "TREE", A::RemoveTexture}, {"KERB TREE/3", 6, "TREE", A::Properties},
        {"KERB TREE/3", 0, "", A::None},               {"KERB TREE/3", 9, "", A::None},
        {"KERB  LAMP", 11, "LAMP", A::ChangeTexture}, {"", 3, "", A::None},
    };
    for (const auto& c : cases) {
        const auto [code, action] = PointMenu::choice(c.text, c.id);
        EXPECT_EQ(code, c.code) << c.text << " " << c.id;
        EXPECT_EQ(action, c.action) << c.text << " " << c.id;
    }
}

namespace {

// Each test starts with a texture folder holding a red brick.bmp and a folder outside it holding a
// green stone.bmp. The shared line-feature table is reset to a single KERB definition whose
// texture is old.bmp.
class PointMenuTextures : public ::testing::Test {
protected:
    // The change test calls SetUp again for each case. Creating existing folders, rewriting the
    // pictures and reassigning the table all work a second time, so every case starts from
    // old.bmp.
    void SetUp() override {
        fs::create_directories(folder());
        fs::create_directories(outside());
        picture(folder() / "brick.bmp", Qt::red);
        picture(outside() / "stone.bmp", Qt::green);
        // The table is static and shared between tests; assign(2, {}) drops whatever earlier tests
        // left. KERB sits at index 1 with the line count 1, and no point definitions are declared.
        FeatFile::LineFeatureDefs.assign(2, {});
        FeatFile::LineFeatureDefs[1].Code = "KERB";
        FeatFile::LineFeatureDefs[1].Texture = "old.bmp";
        FeatFile::LineFeatureDefCount = 1;
        FeatFile::PointFeatureDefCount = 0;
        model->texturePath = folder().string();
    }
    // ASSERT_TRUE in this void helper only leaves the helper when the save fails; the calling test
    // goes on, and its later checks on the picture fail instead.
    static void picture(const fs::path& p, Qt::GlobalColor c) {
        QImage img(2, 2, QImage::Format_RGB32);
        img.fill(c);
        ASSERT_TRUE(img.save(QString::fromStdString(p.string())));
    }
    fs::path folder() const { return dir / "Textures"; }
    fs::path outside() const { return dir / "elsewhere"; }
    // This is a reference into the shared table, so each read sees what the last change or removal
    // wrote there.
    const std::string& kerbTexture() const { return FeatFile::LineFeatureDefs[1].Texture; }
    kvr::test::TempDir dir;
    std::shared_ptr<KVRModel> model = std::make_shared<KVRModel>();
};

}  // namespace

// A picture already in the folder needs only the "Changing textures" confirmation. One from
// elsewhere is first offered for import, and only a Yes copies it into the folder. The stored
// texture is then the copy's path, not the path it was chosen from.
TEST_F(PointMenuTextures, ChangeAsksImportsWithoutReplacingAndActsOnlyOnConsent) {
    const std::string inFolder = (folder() / "brick.bmp").string();
    const std::string fromOutside = (outside() / "stone.bmp").string();
    const struct {
        const char* name;
        std::string chosen;
        std::vector<int> answers;  // in the order asked
        bool changed;
        std::string stored;
    } cases[] = {
        {"a picture of the folder, confirmed", inFolder, {kvr::ui::vbOK}, true, inFolder},
        {"a picture of the folder, cancelled", inFolder, {kvr::ui::vbCancel}, false, "old.bmp"},
        {"import declined", fromOutside, {kvr::ui::vbNo}, false, "old.bmp"},
        {"imported and confirmed", fromOutside, {kvr::ui::vbYes, kvr::ui::vbOK}, true,
         (folder() / "stone.bmp").string()},
    };
    for (const auto& c : cases) {
        SetUp();
        // Removing any copy an earlier case made means the import finds no file of that name. No
        // replace question is then asked, so the queued answers line up with the questions.
        fs::remove(folder() / "stone.bmp");
        // The scripted interaction hands out the queued answers in order, one per question.
        for (int a : c.answers) ui().queueAnswer(a);
        EXPECT_EQ(PointMenu::changeTexture("KERB", {model}, c.chosen, folder().string()), c.changed) << c.name;
        EXPECT_EQ(kerbTexture(), c.stored) << c.name;
        ASSERT_FALSE(ui().shown().empty()) << c.name;
        // A declined import stops at the import question, so that is the last dialog; every other
        // case ends on the confirmation.
        EXPECT_EQ(ui().shown().back().title, c.answers.back() == kvr::ui::vbNo ? "Import Texture?" : "Changing textures");
    }
    // After the loop, this is the last case's confirmation, which names the code the change was
    // asked for.
    EXPECT_EQ(ui().shown().back().text, "This will change the texture for all KERB features. Are you sure?");

    // A picture of that name already in the folder stays as it is unless
    // the user agrees to replace it.
    picture(folder() / "stone.bmp", Qt::blue);
    // Both the size and the first pixel show whether the blue file in the folder was overwritten.
    const auto before = fs::file_size(folder() / "stone.bmp");
    picture(outside() / "stone.bmp", Qt::green);
    ui().queueAnswer(kvr::ui::vbYes);  // import
    ui().queueAnswer(kvr::ui::vbNo);   // do not replace
    // Yes to the import and No to replacing leaves the existing file in place and reports no
    // change.
    EXPECT_FALSE(PointMenu::changeTexture("KERB", {model}, fromOutside, folder().string()));
    EXPECT_EQ(QImage(QString::fromStdString((folder() / "stone.bmp").string())).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(fs::file_size(folder() / "stone.bmp"), before);
}

// Removal asks once: Cancel keeps old.bmp and returns false, while OK stores an empty texture and
// returns true.
TEST_F(PointMenuTextures, RemoveAsksThenTakesTheTextureAway) {
    ui().queueAnswer(kvr::ui::vbCancel);
    EXPECT_FALSE(PointMenu::removeTexture("KERB", {model}));
    EXPECT_EQ(kerbTexture(), "old.bmp");
    ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_TRUE(PointMenu::removeTexture("KERB", {model}));
    EXPECT_EQ(kerbTexture(), "");
    EXPECT_EQ(ui().shown().back().text, "This will remove the texture for all KERB features. Are you sure?");
    EXPECT_EQ(ui().shown().back().title, "Changing textures");
}

namespace {

// A display of one surveyed grid whose point 13 carries two codes, and a
// menu that writes down what it was shown and answers as told.
struct PointMenuRun : kvr::test::DisplayFixture {
    // Members are initialised before SetUp runs, so the display exists when SetUp adds the grid to
    // it.
    DXDisplay& d = newDisplay();
    std::shared_ptr<KVRModel> model;
    // This is the item id the menu answers with; 0 means a dismissed menu, like id 0 in choice.
    int answer = 0;
    std::vector<std::vector<PointMenu::Entry>> menus;
    // Both values are caught while the menu is up, so they show what was drawn before it appeared.
    bool ringWhileShown = false;
    size_t framesBeforeMenu = 0;

    void SetUp() override {
        ModelBuildArgs args = kvr::test::surveyGrid(4, 10, 0);
        args.model.Labels[13] = "KERB TREE/3";
        model = kvr::test::addToDisplay(d, std::move(args));
        FeatFile::LineFeatureDefs.assign(2, {});
        FeatFile::LineFeatureDefs[1].Code = "KERB";
        FeatFile::LineFeatureDefs[1].Texture = "old.bmp";
        FeatFile::LineFeatureDefCount = 1;
        FeatFile::PointFeatureDefCount = 0;
        // The display is drawn once before any click, so it has a frame of its models when run
        // picks.
        d.RenderDisplay();
    }
    // choose records the entries and notes whether the model's ring is up. It also counts the
    // frames presented since the device log was cleared, then answers with the chosen id.
    PointMenu::Ui menu() {
        PointMenu::Ui ui;
        ui.choose = [this](const std::vector<PointMenu::Entry>& entries) {
            menus.push_back(entries);
            ringWhileShown = model->highlightShown;
            framesBeforeMenu = device().count("Present");
            return answer;
        };
        return ui;
    }
    // Right-clicks near point 13 (E0 + 20, N0 + 20 of the grid).
    bool clickNearPoint13() {
        // The click is 1 m east and 1 m south of point 13, so run has to take the point near the
        // pixel rather than one exactly under it.
        const D3DVECTOR px = kvr::test::pixelOf(d, {kvr::test::E0 + 21, kvr::test::N0 + 19, 10});
        // Clearing the log makes the Present count cover only this click.
        device().clearCalls();
        return PointMenu::run(d, px.x, px.y, menu());
    }
};

}  // namespace

// Id 4 is the fourth item of the first block, Remove texture for KERB. The dismissed case queues
// no answer, so it must ask nothing.
TEST_F(PointMenuRun, RingsThePointShowsItsCodesThenActsAndTakesTheRingAway) {
    const struct {
        const char* name;
        int answer;
        std::vector<int> confirmations;
        std::string texture;
    } cases[] = {
        {"dismissed", 0, {}, "old.bmp"},
        {"remove texture of the first code, cancelled", 4, {kvr::ui::vbCancel}, "old.bmp"},
        {"remove texture of the first code", 4, {kvr::ui::vbOK}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menus.clear();
        answer = c.answer;
        // reset empties the shown dialogs and the answer queue left by the previous case.
        ui().reset();
        for (int a : c.confirmations) ui().queueAnswer(a);
        EXPECT_FALSE(clickNearPoint13());
        ASSERT_EQ(menus.size(), 1u);
        ASSERT_EQ(menus[0].size(), 8u);
        EXPECT_EQ(menus[0][0].text, "KERB");
        EXPECT_EQ(menus[0][4].text, "TREE/3");
        EXPECT_TRUE(ringWhileShown) << "the point is ringed while the menu shows";
        EXPECT_GE(framesBeforeMenu, 1u) << "and drawn with its ring before the menu";
        EXPECT_FALSE(model->highlightShown) << "the ring goes after the menu";
        // There is one dialog per queued confirmation and every queued answer is used: nothing
        // left unasked, nothing left over.
        EXPECT_EQ(ui().shown().size(), c.confirmations.size());
        EXPECT_EQ(ui().pendingAnswers(), 0u);
        EXPECT_EQ(FeatFile::LineFeatureDefs[1].Texture, c.texture);
    }
}

// A second model below the first, with codes of its own: the click on the
// first model's point names that point's codes and rings it there.
TEST_F(PointMenuRun, WithASecondModelThePointOfTheModelClickedIsNamedAndRinged) {
    ModelBuildArgs below = kvr::test::surveyGrid(4, 0, 0);
    // Labels are indexed from 1 to NumPts. Every point of this grid is coded GS, so a first entry
    // of KERB shows the pick went to point 13 of the first model.
    for (int32_t i = 1; i <= below.model.NumPts; ++i) below.model.Labels[i] = "GS";
    const auto second = kvr::test::addToDisplay(d, std::move(below));
    d.RenderDisplay();
    bool secondRinged = false;
    PointMenu::Ui ui = menu();
    // The recording choose is kept and wrapped, so the entries are still recorded and the second
    // model's ring is read at the same moment.
    const auto choose = ui.choose;
    ui.choose = [&](const std::vector<PointMenu::Entry>& entries) {
        secondRinged = second->highlightShown;
        return choose(entries);
    };
    const D3DVECTOR px = kvr::test::pixelOf(d, {kvr::test::E0 + 21, kvr::test::N0 + 19, 10});
    EXPECT_FALSE(PointMenu::run(d, px.x, px.y, ui));
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_FALSE(menus[0].empty());
    EXPECT_EQ(menus[0][0].text, "KERB");
    EXPECT_TRUE(ringWhileShown);
    EXPECT_FALSE(secondRinged);
}

// A display with no models gives run nothing to pick: the press ends (true) and no menu is asked
// for.
TEST_F(PointMenuRun, ADisplayWithoutModelsEndsThePressWithoutAMenu) {
    DXDisplay& empty = newDisplay();
    EXPECT_TRUE(PointMenu::run(empty, 200, 150, menu()));
    EXPECT_TRUE(menus.empty());
}

TEST_F(PointMenuRun, PropertiesHandsTheCodeWithoutSuffixToTheWindowLayer) {
    std::vector<std::string> asked;
    PointMenu::Ui withProperties = menu();
    withProperties.properties = [&](const std::string& code) { asked.push_back(code); };
    const D3DVECTOR px = kvr::test::pixelOf(d, {kvr::test::E0 + 21, kvr::test::N0 + 19, 10});
    for (int id : {2, 6, 1, 3}) {  // then a heading and "Change texture": no Properties
        // Ids 2 and 6 are the Properties items of the two blocks; properties receives KERB and
        // TREE, without the suffix.
        answer = id;
        PointMenu::run(d, px.x, px.y, withProperties);
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"KERB", "TREE"}));
}
