// The file, folder and picture choosers: the requests their callers' texts
// become, and the dialogs driven as a user would (titles, filters, start
// folders, thumbnails, path completion).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <filesystem>

#include "BrowseDialogs.h"
#include "JobSettings.h"
#include "Lib_BrowseAutoComplete.h"
#include "Lib_BrowseChoosers.h"
#include "ModalDriver.h"
#include "TestSupport.h"
#include "RasterTestPictures.h"
#include "lib_GraphicLoad.h"
#include "thumbs.h"

namespace fs = std::filesystem;
using kvr::test::onModal;
using kvr::test::ui;

namespace {

// One parameter row: the texts a caller hands to browseForFile, and the request fields the chooser
// should then see. A "<job>" in a folder text stands for the temporary job folder and is replaced
// by the test's expand lambda.
struct RequestCase {
    const char* name;
    std::string startFile, title, filter, folder;
    std::string wantTitle, wantFilter, wantFolder, wantStartFile;
};
// GoogleTest prints a parameter through this overload, so a failing case is reported by its name
// rather than as a dump of every string field.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class FileRequests : public ::testing::TestWithParam<RequestCase> {};

// The fake chooser records the request it gets. It answers with 38 bytes: the 16-byte path, a NUL,
// then 21 bytes of junk. The expected "/picked/file.ini" shows that browseForFile keeps only the
// text before the first NUL.
TEST_P(FileRequests, FollowTheCallersTexts) {
    const RequestCase& c = GetParam();
    kvr::test::TempDir job;
    // The "Coord" folder exists so that the case written as "<job>\\COORD" can be matched to it,
    // with the real folder's spelling coming back in the request.
    fs::create_directory(job / "Coord");
    kvr::JobFolder = job.str();
    // Only the first "<job>" is replaced; 5 is the length of that marker.
    auto expand = [&](std::string s) {
        if (auto p = s.find("<job>"); p != std::string::npos) s.replace(p, 5, job.str());
        return s;
    };
    Lib_Browse::FileChooserRequest seen;
    Lib_Browse::setFileChooser([&](const Lib_Browse::FileChooserRequest& r) {
        seen = r;
        // The length is given explicitly because a std::string built from a char pointer alone
        // would stop at the NUL, and the truncation would never be tested.
        return std::string("/picked/file.ini\0garbage after the end", 38);
    });
    EXPECT_EQ(Lib_Browse::browseForFile(nullptr, c.startFile, c.title, c.filter, "ini", expand(c.folder)),
              "/picked/file.ini");
    EXPECT_EQ(seen.title, c.wantTitle);
    EXPECT_EQ(seen.filter, c.wantFilter);
    EXPECT_EQ(seen.folder, expand(c.wantFolder));
    EXPECT_EQ(seen.startFile, c.wantStartFile);
    // Plain file requests never ask for thumbnails; only picture requests do, as tested further
    // below.
    EXPECT_FALSE(seen.thumbnails);
}

// First case: the title is lower-cased, a "|" is appended to the filter, and an empty folder
// becomes the job folder with a trailing slash. Second case: an empty title stays empty, a filter
// already ending in "|" is left alone, and backslashes become slashes. Third case: the title and
// start file are trimmed and lowered, and an empty filter becomes "|". The last lambda names each
// instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileRequests,
    ::testing::Values(
        RequestCase{"FeaturesFile", "", "Features file to Open.", "ini (*.ini)|*.ini|All Files (*.*)|*.*", "",
                    "features file to open.", "ini (*.ini)|*.ini|All Files (*.*)|*.*|", "<job>/", ""},
        RequestCase{"NoTitleStartFolderGivenBackslashes", "", "", "Autocad LIN File (*.lin)|*.lin|", "<job>\\COORD",
                    "", "Autocad LIN File (*.lin)|*.lin|", "<job>/Coord/", ""},
        RequestCase{"TitleTrimmedStartFileLowered", "  Site.GPF ", "  Browse for File  ", "", "<job>/",
                    "browse for file", "|", "<job>/", "site.gpf"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here every request comes back empty. The one exception is openPictureFileDialog with its last
// argument true, which raises CancelError instead of returning an empty string.
TEST(Choosers, WithoutAChooserEveryRequestIsCancelled) {
    EXPECT_EQ(Lib_Browse::browseForFile(nullptr, "", "t", "a|*.a", "", "/"), "");
    EXPECT_EQ(Lib_Browse::browseForFolder(nullptr, "t", "/"), "");
    EXPECT_EQ(thumbs::openPictureFileDialog(nullptr, "t", "/", "All Files|*.*", false), "");
    EXPECT_EQ(kvr::test::errorNumberOf([] { thumbs::openPictureFileDialog(nullptr, "t", "/", "All|*.*", true); }),
              thumbs::CancelError);
}

// Asking for "A/B" finds the existing "a/b" regardless of case. A start path whose tail does not
// exist ("gone/deeper") falls back to its nearest existing ancestor, "a".
TEST(Choosers, FolderStartsAtTheNearestFolderThereAndRefusesAMissingChoice) {
    kvr::test::TempDir dir;
    fs::create_directories(dir / "a" / "b");
    Lib_Browse::FolderChooserRequest seen;
    std::string answer = (dir / "a").string();
    Lib_Browse::setFolderChooser([&](const Lib_Browse::FolderChooserRequest& r) {
        seen = r;
        return answer;
    });
    EXPECT_EQ(Lib_Browse::browseForFolder(nullptr, "Browse for Texture Folder", (dir / "A" / "B").string()), answer);
    EXPECT_EQ(seen.title, "Browse for Texture Folder");
    EXPECT_EQ(seen.startFolder, (dir / "a" / "b").string());  // found without regard to case
    Lib_Browse::browseForFolder(nullptr, "T", (dir / "a" / "gone" / "deeper").string());
    EXPECT_EQ(seen.startFolder, (dir / "a").string());

    // A chosen folder that does not exist gives exactly one message box naming it, and the call
    // returns an empty string. The vbOK queued below is the answer that box consumes.
    answer = (dir / "missing").string();
    ui().queueAnswer(kvr::ui::vbOK);
    EXPECT_EQ(Lib_Browse::browseForFolder(nullptr, "T", dir.str()), "");
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].text, "The folder " + answer + " cannot be read.");
    // An empty answer, the chooser's cancel, also returns an empty string.
    answer.clear();
    EXPECT_EQ(Lib_Browse::browseForFolder(nullptr, "T", dir.str()), "");
}

// Unlike plain file requests, the picture title is passed through unlowered. The folder still
// gains a trailing slash and the filter a trailing "|". Cancelling behaves as in the no-chooser
// test: empty when the last argument is false, CancelError when it is true.
TEST(Choosers, PictureRequestsAskForThumbnailsAndKeepTheirTitle) {
    Lib_Browse::FileChooserRequest seen;
    std::string answer = "/t/grass.bmp";
    Lib_Browse::setFileChooser([&](const Lib_Browse::FileChooserRequest& r) {
        seen = r;
        return answer;
    });
    EXPECT_EQ(thumbs::openPictureFileDialog(nullptr, "Choose a texture", "/t", "All Files|*.*", true), answer);
    EXPECT_TRUE(seen.thumbnails);
    EXPECT_EQ(seen.title, "Choose a texture");
    EXPECT_EQ(seen.folder, "/t/");
    EXPECT_EQ(seen.filter, "All Files|*.*|");
    answer.clear();
    EXPECT_EQ(thumbs::openPictureFileDialog(nullptr, "Choose texture", "/t", "All|*.bmp;*.jpg", false), "");
    EXPECT_EQ(kvr::test::errorNumberOf([] { thumbs::openPictureFileDialog(nullptr, "C", "/t", "A|*.*", true); }),
              thumbs::CancelError);
}

// ---- The dialogs ----

class ChooserDialogs : public ::testing::Test {
protected:
    // Sets up the real dialogs via registerBrowseDialogs. Under textures it writes a 40 by 20 red
    // PNG, a file with a JPEG start marker followed by junk, and a metafile; features.ini at the
    // top level is there for path completion.
    void SetUp() override {
        registerBrowseDialogs(nullptr);
        fs::create_directory(dir / "textures");
        fs::create_directory(dir / "jobs");
        QImage red(40, 20, QImage::Format_ARGB32);
        red.fill(QColor(255, 0, 0));
        kvr::test::writeBytes(dir / "textures" / "red.png", lib_GraphicLoad::pictureToBytes(red, "png"));
        kvr::test::writeBytes(dir / "textures" / "broken.jpg", "\xff\xd8\xff not really");
        kvr::test::writeBytes(dir / "textures" / "plan.wmf", raster_test::redRectangleMetafile());
        kvr::test::writeBytes(dir / "features.ini", "[x]\n");
    }
    // Looks up the dialog's file-name line edit by its Qt object name; findChild returns null when
    // there is no such child.
    static QLineEdit* nameBox(QFileDialog* d) { return d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    kvr::test::TempDir dir;
};

// onModal is registered before the browse call that opens the dialog, so the handler runs while
// the dialog is modal. The completer is polled for up to 5 seconds because QFileSystemModel lists
// folders asynchronously. Pressing Return with "features.ini" in the name box accepts that file.
TEST_F(ChooserDialogs, FileChooserShowsTheRequestAndCompletesPaths) {
    onModal<FileChooserDialog>([&](FileChooserDialog* d) {
        EXPECT_EQ(d->windowTitle(), "features file to open.");
        EXPECT_EQ(QDir(d->directory()).canonicalPath().toStdString(), fs::canonical(dir.path()).string());
        ASSERT_EQ(d->nameFilters().size(), 2);
        EXPECT_TRUE(d->nameFilters()[0].startsWith("ini (*.ini)"));
        QLineEdit* box = nameBox(d);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->completer(), nullptr);
        QTest::keyClicks(box, "feat");
        QTRY_VERIFY_WITH_TIMEOUT(box->completer()->completionCount() > 0, 5000);
        EXPECT_EQ(box->completer()->currentCompletion(), "features.ini");
        box->setText("features.ini");
        QTest::keyClick(box, Qt::Key_Return);
    });
    const std::string chosen = Lib_Browse::browseForFile(nullptr, "", "Features file to Open.",
                                                         "ini (*.ini)|*.ini|All Files (*.*)|*.*", "", dir.str());
    EXPECT_EQ(fs::canonical(chosen), fs::canonical(dir / "features.ini"));

    onModal<FileChooserDialog>([](FileChooserDialog* d) {
        // An empty title is shown as a single blank.
        EXPECT_EQ(d->windowTitle(), " ");  // no title: a blank title bar
        d->reject();
    });
    EXPECT_EQ(Lib_Browse::browseForFile(nullptr, "", "", "All Files (*.*)|*.*", "", dir.str()), "");
}

// The dialog is opened twice, showing that icon mode and the thumbnail provider are set up on
// every opening, not just the first.
TEST_F(ChooserDialogs, PictureChooserShowsThumbnailsEachTime) {
    for (int round = 0; round < 2; ++round) {
        onModal<FileChooserDialog>([&](FileChooserDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Choose a texture");
            auto* list = d->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->viewMode(), QListView::IconMode);
            // The list's icons are at least as large as the provider's thumbnails.
            EXPECT_GE(list->iconSize().width(), ThumbnailIconProvider::ThumbnailSize);
            auto* provider = dynamic_cast<const ThumbnailIconProvider*>(d->iconProvider());
            ASSERT_NE(provider, nullptr);
            // The picture's own colours, and the type's icon for a damaged one.
            const QImage thumb = provider->icon(QFileInfo(QString::fromStdString((dir / "textures" / "red.png").string())))
                                     .pixmap(96, 96)
                                     .toImage();
            ASSERT_FALSE(thumb.isNull());
            // The centre pixel of the 96-pixel thumbnail keeps the picture's own red, so the
            // thumbnail is scaled from the picture rather than being a file-type icon.
            EXPECT_EQ(thumb.pixelColor(thumb.width() / 2, thumb.height() / 2), QColor(255, 0, 0));
            (void)provider->icon(QFileInfo(QString::fromStdString((dir / "textures" / "broken.jpg").string())));
            // A metafile through the program's loader: the red rectangle it fills.
            const QImage drawn = provider->icon(QFileInfo(QString::fromStdString((dir / "textures" / "plan.wmf").string())))
                                     .pixmap(96, 96)
                                     .toImage();
            ASSERT_FALSE(drawn.isNull());
            // The metafile is drawn through the program's loader; its filled rectangle shows red
            // at the centre.
            EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(255, 0, 0));
            nameBox(d)->setText("red.png");
            QTest::keyClick(nameBox(d), Qt::Key_Return);
        });
        const std::string chosen = thumbs::openPictureFileDialog(nullptr, "Choose a texture",
                                                                 (dir / "textures").string(), "All Files|*.*", true);
        EXPECT_EQ(fs::canonical(chosen), fs::canonical(dir / "textures" / "red.png"));
    }
    // Rejecting the dialog when the last argument is true raises CancelError rather than returning
    // an empty string.
    onModal<FileChooserDialog>([](FileChooserDialog* d) { d->reject(); });
    EXPECT_EQ(kvr::test::errorNumberOf([&] {
                  thumbs::openPictureFileDialog(nullptr, "Choose a texture", dir.str(), "All Files|*.*", true);
              }),
              thumbs::CancelError);
}

// The folder dialog lists folders only and opens at the start folder. Pressing Return with the
// name box left empty accepts that start folder as the choice.
TEST_F(ChooserDialogs, FolderChooserOpensAtTheStartFolder) {
    onModal<FolderChooserDialog>([&](FolderChooserDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Browse for Texture Folder");
        EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(QDir(d->directory()).canonicalPath().toStdString(), fs::canonical(dir / "textures").string());
        QTest::keyClick(nameBox(d), Qt::Key_Return);  // the start folder is the one chosen
    });
    const std::string chosen = Lib_Browse::browseForFolder(nullptr, "Browse for Texture Folder", (dir / "textures").string());
    EXPECT_EQ(fs::canonical(chosen), fs::canonical(dir / "textures"));
    onModal<FolderChooserDialog>([](FolderChooserDialog* d) { d->reject(); });
    EXPECT_EQ(Lib_Browse::browseForFolder(nullptr, "T", dir.str()), "");
}

// A null edit box is refused with -1; a real one returns 0. Folder-only completion offers both
// folders for "/", matches "/TE" to textures regardless of case, and never offers features.ini.
// File-system completion includes files, completes inside subfolders, and offers nothing under a
// missing folder. Each completion is expected as the full path.
TEST_F(ChooserDialogs, AutoCompleteOffersFoldersOrFiles) {
    EXPECT_EQ(Lib_Browse::enableAutoComplete(nullptr, 1), -1);
    struct Case {
        int32_t options;
        const char* typed;
        int count;           // completions offered
        const char* first;   // the first of them
    };
    for (const Case& c : {Case{Lib_Browse::SHACF_FILESYS_DIRS | Lib_Browse::SHACF_AUTOSUGGEST_FORCE_ON, "/", 2, "jobs"},
                          Case{Lib_Browse::SHACF_FILESYS_DIRS, "/TE", 1, "textures"},
                          Case{Lib_Browse::SHACF_FILESYS_DIRS, "/fea", 0, ""},
                          Case{Lib_Browse::SHACF_FILESYSTEM, "/fea", 1, "features.ini"},
                          Case{Lib_Browse::SHACF_FILESYSTEM, "/textures/r", 1, "textures/red.png"},
                          Case{Lib_Browse::SHACF_FILESYSTEM, "/nowhere/x", 0, ""}}) {
        SCOPED_TRACE(c.typed);
        QLineEdit box;
        ASSERT_EQ(Lib_Browse::enableAutoComplete(&box, c.options), 0);
        QTest::keyClicks(&box, QString::fromStdString(dir.str()) + c.typed);
        EXPECT_EQ(box.completer()->completionCount(), c.count);
        if (c.count > 0)
            EXPECT_EQ(box.completer()->currentCompletion(), QString::fromStdString(dir.str() + "/" + c.first));
    }
}

}  // namespace
