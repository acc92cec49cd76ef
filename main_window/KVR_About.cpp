#include "KVR_About.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "DialogLayout.h"
#include "FunctionKeyFilter.h"
#include "TwipsGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Twips to pixels at the screen's resolution (the same across and down).
int px(double twips) { return kvr::twips::toPixelsX(twips); }

// The product logo: a triangulated ground surface under the product's name.
QPixmap logo() {
    QPixmap picture(301, 237);
    picture.fill(QColor(24, 48, 84));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const int cols = 9, rows = 5;
    auto at = [&](int i, int j) {
        const double x = 20 + i * 261.0 / cols + (j % 2) * 14;
        const double y = 110 + j * 22 + 14 * std::sin(i * 0.9 + j * 0.7);
        return QPointF(x, y);
    };
    for (int j = 0; j < rows - 1; ++j)
        for (int i = 0; i < cols; ++i) {
            QPolygonF a{at(i, j), at(i + 1, j), at(i, j + 1)};
            QPolygonF b{at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            const int shade = 90 + 18 * ((i + j) % 4);
            p.setPen(QPen(QColor(200, 230, 200), 1));
            p.setBrush(QColor(40, shade + 40, 60));
            p.drawPolygon(a);
            p.setBrush(QColor(50, shade + 30, 70));
            p.drawPolygon(b);
        }
    QFont font("DejaVu Sans", 40, QFont::Bold);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 10, 301, 70), Qt::AlignCenter, "KVR");
    font.setPointSize(12);
    p.setFont(font);
    p.drawText(QRect(0, 66, 301, 30), Qt::AlignCenter, "3D Modelling");
    return picture;
}

}  // namespace

std::string KVR_About::versionText(const ProgramVersion& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%02d Build %d", v.major, v.minor, v.revision);
    return buf;
}

KVR_About::KVR_About(QWidget* parent, std::string programFile) : QDialog(parent) {
    setWindowTitle("KVR Survey System for Windows");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(px(7200), px(4530));
    QFont bold("DejaVu Sans", 8);
    bold.setBold(true);
    setFont(bold);
    QFont plain("DejaVu Sans", 8);

    KVR_Logo_Box = new QLabel(this);
    KVR_Logo_Box->setGeometry(px(120), px(120), px(3975), px(3135));
    KVR_Logo_Box->setFrameShape(QFrame::Box);
    KVR_Logo_Box->setScaledContents(true);
    KVR_Logo_Box->setPixmap(logo());

    Label1 = new QLabel("KVR Engineering Surveying System for Windows", this);
    Label1->setGeometry(px(4320), px(240), px(2535), px(435));
    Label1->setWordWrap(true);
    auto* line1 = new QFrame(this);
    line1->setFrameShape(QFrame::HLine);
    line1->setGeometry(px(4320), px(720), px(6960 - 4320), 2);
    line1_ = line1;
    auto* line2 = new QFrame(this);
    line2->setFrameShape(QFrame::HLine);
    line2->setGeometry(px(240), px(3300), px(6960 - 240), 3);

    const int at[5][2] = {{4320, 960}, {4320, 1305}, {0, 0}, {5625, 960}, {5625, 1305}};
    for (int i : {0, 1, 3, 4}) {
        About[i] = new QLabel(this);
        About[i]->setFont(plain);
        About[i]->move(px(at[i][0]), px(at[i][1]));
    }
    About[0]->setText("Version");
    About[1]->setText("Compilation Date");
    About[3]->setText(QString::fromStdString(versionText(KvrVersion)));
    if (programFile.empty()) programFile = QCoreApplication::applicationFilePath().toStdString();
    const QFileInfo info(QString::fromStdString(programFile));
    if (!programFile.empty() && info.exists() && info.isFile())
        About[4]->setText(QLocale::c().toString(info.lastModified().date(), "dd MMM yyyy"));
    else
        About[4]->setText(QStringLiteral(__DATE__));

    OKButton = new QPushButton("OK", this);
    OKButton->setGeometry(px(4320), px(2040), px(2655), px(495));
    OKButton->setDefault(true);
    OKButton->setFont(plain);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    kvr::installFunctionKeys(this);
    layOut();
}

void KVR_About::layOut() {
    // The title may use the width up to the form's right margin, and as many
    // lines as its text needs there; what stands under it moves down as much.
    const int width = px(7200 - 120 - 4320);
    const int height = std::max(px(435), Label1->heightForWidth(width));
    Label1->setGeometry(px(4320), px(240), width, height);
    const int down = height - px(435);
    line1_->move(px(4320), px(720) + down);
    OKButton->move(px(4320), px(2040) + down);

    // The values keep their column, moved right when the headings' text
    // needs more room.
    for (int i : {0, 1, 3, 4}) About[i]->adjustSize();
    const double headings = std::max(kvr::twips::widthOf(About[0]), kvr::twips::widthOf(About[1]));
    const int valueX = px(DialogLayout::valueLeft(5625, 4320, headings));
    const int tops[2] = {px(960) + down, px(1305) + down};
    for (int row = 0; row < 2; ++row) {
        About[row]->move(px(4320), tops[row]);
        About[row + 3]->move(valueX, tops[row]);
    }
}

void KVR_About::showEvent(QShowEvent* event) {
    layOut();
    QDialog::showEvent(event);
}
