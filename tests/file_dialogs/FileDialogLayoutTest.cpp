// The file dialog's layout rules in twips: at the designed size, larger and
// smaller, with the preview shown, and so small that guards keep the sizes
// that last passed them.
#include <gtest/gtest.h>

#include "FileDialogLayout.h"

using kvr::file_dialogs::DialogLayout;
using kvr::file_dialogs::layOut;

// The same rules are checked at the designed size, a larger size and a smaller one. At 12075 x
// 7110 the menu height is 7110 - 345 = 6765, HistoryFramePic is 7110 - 1170 = 5940 high and 12075
// - 3060 = 9015 wide, and half is 2970.
TEST(FileDialogLayout, TheRulesAtSeveralSizes) {
    const int s = 285;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{12075, 7110}, {18000, 11000}, {9000, 6000}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        DialogLayout l;
        layOut(l, w, h, s, false);
        EXPECT_EQ(l.VerticalMenu1.height, h - (s + 60));
        EXPECT_EQ(l.VerticalMenu1.width, 3000);
        EXPECT_EQ(l.HistoryFramePic.height, h - (s + 60 + 765 + 60));
        EXPECT_EQ(l.HistoryFramePic.width, w - 3060);
        // Integer halving: an odd height loses its last twip from both the frame top and the frame
        // height.
        const int half = l.HistoryFramePic.height / 2;
        EXPECT_EQ(l.HistoryFrame.top, half + 30);
        EXPECT_EQ(l.HistoryFrame.height, half - 60);
        EXPECT_EQ(l.FileView1.height, half - (330 + 30));
        EXPECT_EQ(l.FileView1.width, l.HistoryFramePic.width - 60);
        EXPECT_EQ(l.HistoryFrame.width, l.HistoryFramePic.width - 60);
        EXPECT_EQ(l.ListHistoryPic.top, 240 + 330 + 30);
        EXPECT_EQ(l.ListHistoryPic.width, l.HistoryFrame.width - 60);
        EXPECT_EQ(l.ListHistoryPic.height, l.HistoryFrame.height - (240 + 330 + 60));
        EXPECT_EQ(l.ListHistory, (kvr::file_dialogs::TwipRect{0, 0, l.ListHistoryPic.width, l.ListHistoryPic.height}));
        EXPECT_EQ(l.Description.width, l.HistoryFrame.width - (4380 + 120));
        EXPECT_EQ(l.FileTypePic.top, l.HistoryFramePic.height + 30);
        EXPECT_EQ(l.FileTypePic.width, l.HistoryFramePic.width);
        EXPECT_EQ(l.Command1.left, l.FileTypePic.width - (1575 + 60));
        EXPECT_EQ(l.CancelButton.left, l.Command1.left);
        EXPECT_EQ(l.txtFileName.width, l.FileTypePic.width - (1575 + 960 + 120));
        EXPECT_EQ(l.cboFileTypes.width, l.txtFileName.width);
    }
}

TEST(FileDialogLayout, ThePreviewIsASquareBesideTheList) {
    DialogLayout l;
    // With the preview on, Picture1 is a square as high as the file list, and the list gives up
    // that width plus 60.
    layOut(l, 15000, 9000, 285, true);
    EXPECT_EQ(l.Picture1.width, l.FileView1.height);
    EXPECT_EQ(l.Picture1.height, l.FileView1.height);
    EXPECT_EQ(l.FileView1.width, l.HistoryFramePic.width - (l.Picture1.width + 60));
    EXPECT_EQ(l.Picture1.left, l.FileView1.width);
    EXPECT_EQ(l.Picture1.top, 330);
    EXPECT_EQ(l.HistoryFrame.width, l.HistoryFramePic.width - 60);
}

TEST(FileDialogLayout, AVerySmallWindowKeepsTheSizesThatLastPassedTheirGuards) {
    DialogLayout l;
    layOut(l, 12075, 7110, 285, false);
    const DialogLayout before = l;
    // The second call reuses the same layout. Each size whose guard fails at 2000 x 300 keeps the
    // value from the 12075 x 7110 call.
    layOut(l, 2000, 300, 285, false);
    EXPECT_EQ(l.VerticalMenu1.height, before.VerticalMenu1.height);      // 345 is not below 300
    EXPECT_EQ(l.HistoryFramePic.height, before.HistoryFramePic.height);
    EXPECT_EQ(l.HistoryFramePic.width, before.HistoryFramePic.width);    // 3060 is not below 2000
    EXPECT_EQ(l.Command1.left, before.Command1.left);
    EXPECT_EQ(l.txtFileName.width, before.txtFileName.width);
}
