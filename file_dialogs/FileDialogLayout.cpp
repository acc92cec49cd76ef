/*
 * Fits the file dialog's controls to a new window size by rewriting the places and sizes in a
 * DialogLayout, in twips. Each size is set only when its guard leaves it positive. Sizes flow
 * downward: the left menu and the right-hand pane come from the window, then the file list,
 * preview and history frame from the pane's halves, then the history list from the frame, and last
 * the bottom row from the pane's width.
 */
#include "FileDialogLayout.h"

namespace kvr::file_dialogs {

void layOut(DialogLayout& l, int w, int h, int s, bool previewShown) {
    if (s + 60 < h) l.VerticalMenu1.height = h - (s + 60);
    // The pane leaves room for the status bar, the bottom row and two 60-twip gaps: h 7000, s 300
    // and a row height of 765 give 5815.
    if (s + 60 + l.FileTypePic.height + 60 < h) l.HistoryFramePic.height = h - (s + 60 + l.FileTypePic.height + 60);
    if (l.VerticalMenu1.width + 60 < w) l.HistoryFramePic.width = w - (l.VerticalMenu1.width + 60);
    // r aliases the pane, so every read below sees the sizes just set.
    const TwipRect& r = l.HistoryFramePic;
    const int half = r.height / 2;
    l.HistoryFrame.top = half + 30;
    if (half > 60) l.HistoryFrame.height = half - 60;
    if (l.Toolbar1.height + 30 < half) {
        l.FileView1.height = half - (l.Toolbar1.height + 30);
        // The preview stays square and as tall as the file list.
        l.Picture1.height = l.Picture1.width = l.FileView1.height;
    }
    if (previewShown && l.Picture1.width + 60 < r.width) {
        l.HistoryFrame.width = r.width - 60;
        l.FileView1.width = r.width - (l.Picture1.width + 60);
        l.Picture1.top = l.Toolbar1.height;
        l.Picture1.left = l.FileView1.width;
    } else if (r.width > 60) {
        l.HistoryFrame.width = l.FileView1.width = r.width - 60;
    }
    l.HistoryToolbar.top = 240;
    l.ListHistoryPic.top = l.HistoryToolbar.top + l.HistoryToolbar.height + 30;
    if (l.HistoryFrame.width > 60) {
        l.ListHistoryPic.width = l.HistoryFrame.width - 60;
        const int above = l.HistoryToolbar.top + l.HistoryToolbar.height + 60;
        if (above < l.HistoryFrame.height) {
            l.ListHistoryPic.height = l.HistoryFrame.height - above;
            l.ListHistory = {0, 0, l.ListHistoryPic.width, l.ListHistoryPic.height};
        }
        if (l.Description.left + 120 < l.HistoryFrame.width)
            l.Description.width = l.HistoryFrame.width - (l.Description.left + 120);
    }
    l.FileTypePic.top = r.top + r.height + 30;
    l.FileTypePic.width = r.width;
    if (l.Command1.width + 60 < l.FileTypePic.width)
        l.Command1.left = l.CancelButton.left = l.FileTypePic.width - (l.Command1.width + 60);
    if (l.Command1.width + l.txtFileName.left + 120 < l.FileTypePic.width)
        l.txtFileName.width = l.cboFileTypes.width =
            l.FileTypePic.width - (l.Command1.width + l.txtFileName.left + 120);
}

}  // namespace kvr::file_dialogs
