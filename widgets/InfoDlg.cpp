/*
 * Builds the measurement window at its designed twips positions, recording each caption and value
 * pair in lines_, and lays it out again on every show. layOut sizes each pair to its text and
 * moves values right of long captions. It passes the widest right edge of the point frames and of
 * the totals frame to DialogLayout::layoutInfoDlg for the frame, button and window geometry. OK
 * and Escape only hide the window.
 */
#include "InfoDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "DialogLayout.h"
#include "FunctionKeyFilter.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {

// Every caption starts 120 twips into its frame.
constexpr double CaptionLeft = 120;

QLabel* label(QWidget* frame, const QString& text, double left, double top) {
    auto* l = new QLabel(text, frame);
    tw::move(l, left, top);
    l->adjustSize();
    return l;
}

}  // namespace

InfoDlg::InfoDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Information"));
    // A default InfoLayout gives the designed geometry until the first show lays the window out.
    const DialogLayout::InfoLayout design;
    setFixedSize(tw::toPixelsX(design.formWidth), tw::toPixelsY(3300));

    Pt1Frame = new QGroupBox(QStringLiteral("Point 1"), this);
    tw::place(Pt1Frame, 0, 0, design.pointFrameWidth, 1335);
    Frame2 = new QGroupBox(QStringLiteral("Point 2"), this);
    tw::place(Frame2, design.frame2Left, 0, design.pointFrameWidth, 1335);
    Frame1 = new QGroupBox(this);
    tw::place(Frame1, 0, 1440, design.frame1Width, 1335);

    // n counts the recorded lines: four per point frame twice, then three totals, filling all 11
    // entries of lines_.
    size_t n = 0;
    auto line = [&](QWidget* frame, QLabel*& caption, QLabel*& value, const char* text, double top, double left,
                    const char* designText) {
        caption = label(frame, QString::fromUtf8(text), CaptionLeft, top);
        value = label(frame, QString::fromUtf8(designText), left, top);
        // Keeping the designed left means each layout starts from the design, so a value moves
        // back when its caption gets shorter.
        lines_[n++] = {caption, value, left};
    };
    const std::array<QGroupBox*, 2> frames{Pt1Frame, Frame2};
    for (size_t i = 0; i < 2; ++i) {
        line(frames[i], Label1[i], Label2[i], "Label:", 360, 600, "....");
        line(frames[i], Label3[i], East[i], "East:", 600, 600, "....");
        line(frames[i], Label4[i], North[i], "North:", 840, 600, "....");
        line(frames[i], Label5[i], Level[i], "Level:", 1080, 600, "....");
    }
    line(Frame1, Label6, HzDist, "Hz Distance", 240, 1080, ".....");
    line(Frame1, Label7, SlopeDist, "Slope Distance:", 600, 1320, ".....");
    line(Frame1, Label8, Bearing, "Bearing:", 960, 720, ".....");

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, design.okLeft, 2880, 1215, 375);
    OKButton->setDefault(true);
    // OK hides the window rather than destroying it, so it and its fields stay loaded.
    connect(OKButton, &QPushButton::clicked, this, &QWidget::hide);
    kvr::installFunctionKeys(this);
}

void InfoDlg::layOut() {
    // The value fields size themselves to what the caller wrote into them and
    // start after their captions' text.
    double pointRight = 0, totalsRight = 0;
    for (const Line& l : lines_) {
        l.caption->adjustSize();
        l.value->adjustSize();
        const double left = DialogLayout::valueLeft(l.designLeft, CaptionLeft, tw::widthOf(l.caption));
        l.value->move(tw::toPixelsX(left), l.caption->y());
        // The right edge in twips is the value's width plus its pixel x converted to twips.
        const double right = tw::widthOf(l.value) + l.value->x() * tw::perPixelX();
        // Both point frames share one widest edge so they get the same width; the totals frame is
        // measured separately.
        double& widest = l.value->parentWidget() == Frame1 ? totalsRight : pointRight;
        widest = std::max(widest, right);
    }
    const DialogLayout::InfoLayout l = DialogLayout::layoutInfoDlg(pointRight, totalsRight);
    tw::place(Pt1Frame, 0, 0, l.pointFrameWidth, 1335);
    tw::place(Frame2, l.frame2Left, 0, l.pointFrameWidth, 1335);
    tw::place(Frame1, 0, 1440, l.frame1Width, 1335);
    tw::place(OKButton, l.okLeft, 2880, 1215, 375);
    setFixedSize(tw::toPixelsX(l.formWidth), tw::toPixelsY(3300));
}

void InfoDlg::showEvent(QShowEvent* event) {
    layOut();
    QDialog::showEvent(event);
}

// Escape also just hides the window.
void InfoDlg::reject() { hide(); }
