#pragma once
// Where the file dialog's controls go for a window size (Form_Resize), in
// twips: the folder groups keep their width on the left, the right-hand
// area takes the rest, the file list its upper half and the history pane
// its lower half, the name and type row below it. A size is applied only
// when its guard passes; otherwise the control keeps the size it had.
namespace kvr::file_dialogs {

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipRect&) const = default;
};

// The controls' places as designed. Places of controls inside a holder are
// taken from the holder's corner: Toolbar1, FileView1, backgroundCheck,
// Picture1 and HistoryFrame inside HistoryFramePic; HistoryToolbar, Label3,
// Description and ListHistoryPic inside HistoryFrame; ListHistory inside
// ListHistoryPic; the labels, boxes and buttons of the bottom row inside
// FileTypePic.
struct DialogLayout {
    TwipRect VerticalMenu1{0, 0, 3000, 6735};
    TwipRect HistoryFramePic{3000, 0, 9120, 6375};
    TwipRect Toolbar1{60, 0, 5445, 330};
    TwipRect FileView1{60, 360, 6015, 3495};
    TwipRect backgroundCheck{6120, 0, 3015, 255};
    TwipRect Picture1{6120, 360, 3495, 3495};
    TwipRect HistoryFrame{60, 3900, 8835, 2415};
    TwipRect HistoryToolbar{120, 240, 3735, 330};
    TwipRect Label3{3840, 240, 500, 255};
    TwipRect Description{4380, 240, 4000, 315};
    TwipRect ListHistoryPic{30, 600, 8490, 1695};
    TwipRect ListHistory{0, 0, 7430, 1635};
    TwipRect FileTypePic{3000, 6420, 8115, 765};
    TwipRect Label1{120, 0, 800, 255};
    TwipRect txtFileName{960, 0, 5415, 315};
    TwipRect Label2{120, 405, 800, 255};
    TwipRect cboFileTypes{960, 405, 5415, 315};
    TwipRect Command1{6480, 0, 1575, 375};
    TwipRect CancelButton{6480, 405, 1575, 375};
};

// Lays the controls out for an inner window size w x h with a status bar of
// height s; previewShown: the "showimage" button is pressed and visible.
void layOut(DialogLayout& l, int w, int h, int s, bool previewShown);

}  // namespace kvr::file_dialogs
