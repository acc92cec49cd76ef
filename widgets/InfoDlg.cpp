#include "InfoDlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {

// A caption and its value field on one line of a frame.
QLabel* addLine(QWidget* frame, const QString& caption, double top, double valueLeft, const QString& design) {
    auto* c = new QLabel(caption, frame);
    tw::move(c, 120, top);
    c->adjustSize();
    auto* v = new QLabel(design, frame);
    tw::move(v, valueLeft, top);
    v->adjustSize();
    return v;
}

}  // namespace

InfoDlg::InfoDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(tw::toPixelsX(4995), tw::toPixelsY(3300));

    Pt1Frame = new QGroupBox(QStringLiteral("Point 1"), this);
    tw::place(Pt1Frame, 0, 0, 2415, 1335);
    Frame2 = new QGroupBox(QStringLiteral("Point 2"), this);
    tw::place(Frame2, 2520, 0, 2415, 1335);
    Frame1 = new QGroupBox(this);
    tw::place(Frame1, 0, 1440, 4935, 1335);

    const std::array<QGroupBox*, 2> frames{Pt1Frame, Frame2};
    for (int i = 0; i < 2; ++i) {
        Label2[i] = addLine(frames[i], QStringLiteral("Label:"), 360, 600, QStringLiteral("...."));
        East[i] = addLine(frames[i], QStringLiteral("East:"), 600, 600, QStringLiteral("...."));
        North[i] = addLine(frames[i], QStringLiteral("North:"), 840, 600, QStringLiteral("...."));
        Level[i] = addLine(frames[i], QStringLiteral("Level:"), 1080, 600, QStringLiteral("...."));
    }
    HzDist = addLine(Frame1, QStringLiteral("Hz Distance"), 240, 1080, QStringLiteral("....."));
    SlopeDist = addLine(Frame1, QStringLiteral("Slope Distance:"), 600, 1320, QStringLiteral("....."));
    Bearing = addLine(Frame1, QStringLiteral("Bearing:"), 960, 720, QStringLiteral("....."));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 1920, 2880, 1215, 375);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QWidget::hide);
}

void InfoDlg::showEvent(QShowEvent* event) {
    // The value fields size themselves to what the caller wrote into them.
    for (QLabel* l : {Label2[0], Label2[1], East[0], East[1], North[0], North[1], Level[0], Level[1], HzDist,
                      SlopeDist, Bearing})
        l->adjustSize();
    QDialog::showEvent(event);
}

void InfoDlg::reject() { hide(); }
