/*
 * Tests `textureFromChosenFile`, which turns a file from the chooser into the texture path to
 * store, against a temporary texture folder. A picture already inside the folder is used where it
 * lies. A picture from outside is copied in after a Yes to the import question, and to the replace
 * question when a file of that name is already there. Answers are queued on `ui()` before each
 * call and are used up in the order the questions come. The function returns nothing when the user
 * cancels, says No, the copy fails, or the file is not a picture.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "Interaction.h"
#include "JobSettings.h"
#include "ProgramSettings.h"
#include "TestSupport.h"
#include "TextureChoice.h"

using features_editor::importQuestion;
using features_editor::textureFromChosenFile;
using kvr::test::readBytes;
using kvr::test::ui;
using kvr::test::writeBytes;
namespace fs = std::filesystem;

namespace {

void writePicture(const fs::path& path, QRgb colour) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    // The save is asserted so a test never runs on a picture that failed to write.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
}

class TextureChoice : public ::testing::Test {
protected:
    void SetUp() override {
        // The program folder is set so the code under test finds its settings under the temporary
        // folder.
        kvr::ProgramFolder = dir.str() + "/";
        textures = dir / "Textures";
        fs::create_directories(textures);
        fs::create_directories(dir / "elsewhere");
        writePicture(dir / "elsewhere" / "brick.bmp", qRgb(200, 0, 0));
        // This red brick picture lies outside the texture folder, so choosing it always raises the
        // import question.
        outside = (dir / "elsewhere" / "brick.bmp").string();
    }
    std::string folder() const { return textures.string(); }
    kvr::test::TempDir dir;
    fs::path textures;
    std::string outside;
};

}  // namespace

TEST_F(TextureChoice, APictureInsideTheFolderIsUsedWhereItIsWhateverTheLetterCase) {
    writePicture(textures / "grass.bmp", qRgb(0, 200, 0));
    fs::create_directories(textures / "sub");
    writePicture(textures / "sub" / "moss.bmp", qRgb(0, 100, 0));
    // The same folder named in capitals is still matched, so the chosen path is kept as it is.
    const std::string upperFolder = dir.str() + "/TEXTURES";
    struct Case {
        std::string chosen, folder;
    } cases[] = {{(textures / "grass.bmp").string(), folder()},
                 {(textures / "grass.bmp").string(), upperFolder},
                 {(textures / "grass.bmp").string(), folder() + "/"},
                 {(textures / "sub" / "moss.bmp").string(), folder()}};
    for (const auto& c : cases) {
        // Each case returns the chosen path unchanged: folder with or without a trailing slash, in
        // another case, or a picture in a subfolder.
        EXPECT_EQ(textureFromChosenFile(c.chosen, c.folder), c.chosen) << c.chosen << " in " << c.folder;
    }
    EXPECT_TRUE(ui().shown().empty());
}

TEST_F(TextureChoice, CancelNoAndAFolderThatOnlyBeginsLikeTheTextureFolderAskOrChangeNothing) {
    // Cancelled chooser: nothing asked.
    EXPECT_FALSE(textureFromChosenFile("", folder()));
    EXPECT_TRUE(ui().shown().empty());
    // "TexturesOld" is not inside "Textures": the import question comes, No keeps the texture.
    fs::create_directories(dir / "TexturesOld");
    writePicture(dir / "TexturesOld" / "old.bmp", qRgb(1, 2, 3));
    // The queued No answers the import question. The result is empty and nothing is copied.
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_FALSE(textureFromChosenFile((dir / "TexturesOld" / "old.bmp").string(), folder()));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, importQuestion());
    EXPECT_EQ(ui().shown()[0].title, "Import Texture?");
    EXPECT_EQ(ui().shown()[0].style, kvr::ui::vbYesNo | kvr::ui::vbQuestion);
    EXPECT_FALSE(fs::exists(textures / "old.bmp"));
    EXPECT_EQ(importQuestion(),
              "The texture you have chosen does not reside within your textures storage directory\r\n\r\n"
              "Would you like to import the file?");
}

TEST_F(TextureChoice, ImportCopiesIntoTheFolderAndReplacesAnExistingTextureOnlyWhenTold) {
    // A new name: copied, the texture is the copy.
    ui().queueAnswer(kvr::ui::vbYes);
    const auto imported = textureFromChosenFile(outside, folder());
    ASSERT_TRUE(imported);
    EXPECT_TRUE(fs::equivalent(*imported, textures / "brick.bmp"));
    EXPECT_EQ(readBytes(textures / "brick.bmp"), readBytes(outside));
    EXPECT_EQ(ui().shown().size(), 1u);

    // The same name again, with other bytes: the replace question decides.
    writePicture(outside, qRgb(0, 0, 200));
    const std::string before = readBytes(textures / "brick.bmp");
    ui().queueAnswer(kvr::ui::vbYes);
    // The first Yes answers the import question and the No refuses the replace question, so the
    // earlier copy stays byte for byte.
    ui().queueAnswer(kvr::ui::vbNo);
    EXPECT_FALSE(textureFromChosenFile(outside, folder()));
    EXPECT_EQ(readBytes(textures / "brick.bmp"), before);
    EXPECT_EQ(ui().shown().back().text,
              "A texture named brick.bmp is already in your textures storage directory.\r\n\r\n"
              "Do you want to replace it?");

    ui().queueAnswer(kvr::ui::vbYes);
    ui().queueAnswer(kvr::ui::vbYes);
    const auto replaced = textureFromChosenFile(outside, folder());
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(fs::equivalent(*replaced, textures / "brick.bmp"));
    EXPECT_EQ(readBytes(textures / "brick.bmp"), readBytes(outside));
    // Both queued answers were taken, which shows each question was asked once.
    EXPECT_EQ(ui().pendingAnswers(), 0u);
}

TEST_F(TextureChoice, AFailedCopyOrAFileThatIsNoPictureIsToldAndChangesNothing) {
    // The texture folder is missing: the copy fails and says where it was going.
    const std::string missing = (dir / "gone").string();
    ui().queueAnswer(kvr::ui::vbYes);
    // The copy into a folder that does not exist fails. Its message is the second shown, after the
    // import question, and names the target path.
    EXPECT_FALSE(textureFromChosenFile(outside, missing));
    ASSERT_EQ(ui().shown().size(), 2u);
    EXPECT_NE(ui().shown()[1].text.find(missing + "/brick.bmp"), std::string::npos) << ui().shown()[1].text;
    EXPECT_FALSE(fs::exists(missing));

    // Not pictures, inside the folder or outside: refused before any question, naming the file.
    writeBytes(textures / "notes.bmp", "just text");
    writeBytes(dir / "elsewhere" / "empty.jpg", "");
    // A text file with a picture extension, an empty file and a file that does not exist are each
    // refused with one message. No import question comes first.
    for (const std::string& bad : {(textures / "notes.bmp").string(), (dir / "elsewhere" / "empty.jpg").string(),
                                   (dir / "elsewhere" / "nothing.bmp").string()}) {
        const size_t shown = ui().shown().size();
        EXPECT_FALSE(textureFromChosenFile(bad, folder())) << bad;
        ASSERT_EQ(ui().shown().size(), shown + 1) << bad;
        EXPECT_EQ(ui().shown().back().text, "The file " + bad + " is not a picture and cannot be a texture.");
        EXPECT_EQ(ui().shown().back().title, "Choose texture");
    }
    EXPECT_FALSE(fs::exists(textures / "empty.jpg"));
}
