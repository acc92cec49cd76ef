/*
 * Shows the Raster Manager window as a thin layer over logic_, which holds the view state, the
 * mode and every label text. Buttons, mouse events on the view and focus changes in the four
 * coordinate boxes are forwarded to logic_, and each is followed by sync, the one place that
 * copies logic_'s texts, flags and images back into the widgets. RasterViewWidget paints logic_'s
 * view image and reports mouse input through frmRaster::logic(). logic_ calls back through
 * keepTurning, to keep the window responsive while a picture turns, and through typeCoordinates,
 * to write the four boxes; both are set before logic_.load(). The boxes sit in boxes_ as Easting
 * 1, Northing 1, Easting 2, Northing 2, and the index handed to logic_ is the position in that
 * array.
 */
#include "frmRaster.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "GlobalState.h"
#include "JobSettings.h"
#include "Lib_BrowseChoosers.h"
#include "TwipsGeometry.h"

namespace raster {

namespace {

using kvr::twips::place;

// The pictures of the picture buttons, drawn.
QIcon buttonIcon(char kind) {
    // A 20-pixel square on a transparent background, drawn with a 1.5-pixel antialiased black pen.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    switch (kind) {
    case 'e':  // the whole picture: a frame with corner arrows
        p.drawRect(4, 4, 12, 12);
        p.drawLine(1, 1, 6, 6), p.drawLine(19, 1, 14, 6), p.drawLine(1, 19, 6, 14), p.drawLine(19, 19, 14, 14);
        break;
    case 'p':  // pan: four arrows
        p.drawLine(10, 2, 10, 18), p.drawLine(2, 10, 18, 10);
        p.drawLine(10, 2, 7, 5), p.drawLine(10, 2, 13, 5), p.drawLine(10, 18, 7, 15), p.drawLine(10, 18, 13, 15);
        p.drawLine(2, 10, 5, 7), p.drawLine(2, 10, 5, 13), p.drawLine(18, 10, 15, 7), p.drawLine(18, 10, 15, 13);
        break;
    case 'z':  // zoom area: a magnifier over a dashed box
        p.drawEllipse(QPointF(8, 8), 5, 5), p.drawLine(12, 12, 18, 18);
        break;
    case 'd':  // zoom by dragging: a magnifier with an up-down arrow
        p.drawEllipse(QPointF(7, 7), 4.5, 4.5), p.drawLine(10, 10, 14, 14);
        p.drawLine(17, 3, 17, 17), p.drawLine(17, 3, 15, 6), p.drawLine(17, 3, 19, 6), p.drawLine(17, 17, 15, 14),
            p.drawLine(17, 17, 19, 14);
        break;
    case '1':
    // Kinds '1' and '2' share the cross and differ only by the digit drawn at its lower right.
    case '2':  // pick a point: an arrow onto a cross
        p.drawLine(3, 10, 17, 10), p.drawLine(10, 3, 10, 17);
        p.drawText(QRectF(11, 9, 9, 11), Qt::AlignCenter, QString(QChar(kind)));
        break;
    // Any other kind, such as the 'r' of cmdRefresh, gets the turning arrow.
    default:  // transform and redraw: a turning arrow
        p.drawArc(QRectF(3, 3, 14, 14), 30 * 16, 280 * 16);
        p.drawLine(15, 3, 16, 8), p.drawLine(16, 8, 11, 8);
        break;
    }
    return QIcon(pm);
}

QPushButton* pictureButton(QWidget* parent, char kind, const char* tip, double left, double top) {
    auto* b = new QPushButton(parent);
    b->setIcon(buttonIcon(kind));
    b->setToolTip(tip);
    // Enter reaches the window (which runs OK), not the button with the focus.
    b->setAutoDefault(false);
    // A 375-twip square, the size every picture button is given.
    place(b, left, top, 375, 375);
    return b;
}

// Labels are 255 twips high unless told otherwise.
QLabel* label(QWidget* parent, const char* text, double left, double top, double width, double height = 255) {
    auto* l = new QLabel(text, parent);
    place(l, left, top, width, height);
    return l;
}

}  // namespace

RasterViewWidget::RasterViewWidget(frmRaster* form, QWidget* parent) : QWidget(parent), form_(form) {
    // Tracking delivers moves with no button held, so logic_ can follow the pointer outside drags.
    // The left-button state is passed along so the two can be told apart.
    setMouseTracking(true);
    // Fixed at RasterManager::ViewSize pixels a side.
    setFixedSize(RasterManager::ViewSize, RasterManager::ViewSize);
}

void RasterViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, form_->logic().viewImage());
}

void RasterViewWidget::mousePressEvent(QMouseEvent* e) {
    // Only the left button reaches logic_; other buttons are ignored on both press and release.
    if (e->button() != Qt::LeftButton) return;
    form_->logic().mouseDown(e->position().x(), e->position().y());
    // Every input ends in sync, so the labels, cursor and picture show the new state.
    form_->sync();
}

void RasterViewWidget::mouseMoveEvent(QMouseEvent* e) {
    form_->logic().mouseMove(e->position().x(), e->position().y(), e->buttons() & Qt::LeftButton);
    form_->sync();
}

void RasterViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    form_->logic().mouseUp(e->position().x(), e->position().y());
    form_->sync();
}

frmRaster::frmRaster(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Raster Manager");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The places are drawn for a small dialog font.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    menuBar = new QMenuBar(this);
    QMenu* mnuFile = menuBar->addMenu("&File");
    mnuFileOpen = mnuFile->addAction("Open");
    connect(mnuFileOpen, &QAction::triggered, this, [this] { mnuFileOpen_Click(); });
    auto* client = new QWidget(this);
    const int menuHeight = menuBar->sizeHint().height();
    // The design sizes of 10860 by 7560 twips are for the whole window. The frame is taken off to
    // get the client area, which then sits under the menu bar.
    client->setGeometry(0, menuHeight, kvr::twips::toPixelsX(10860 - kvr::twips::FrameWidth),
                        kvr::twips::toPixelsY(7560 - kvr::twips::FrameHeight));
    setFixedSize(client->width(), client->height() + menuHeight);
    menuBar->setGeometry(0, 0, width(), menuHeight);

    cmdZoomExtents = pictureButton(client, 'e', "Unzoom", 240, 120);
    cmdPan = pictureButton(client, 'p', "Pan", 660, 120);
    cmdZoom = pictureButton(client, 'z', "Zoom Area", 1080, 120);
    cmdDragZoom = pictureButton(client, 'd', "Zoom By Dragging Up or Down", 1500, 120);
    Label3 = label(client, "Mode:", 240, 600, 600);
    lblMode = label(client, "", 840, 600, 1800);
    lblH = label(client, "Easting:", 2280, 120, 1000);
    lblHorizontal = label(client, "", 3300, 120, 1800);
    lblV = label(client, "Northing:", 2280, 420, 1000);
    lblVertical = label(client, "", 3300, 420, 1800);
    picRaster = new RasterViewWidget(this, client);
    kvr::twips::move(picRaster, 240, 1020);
    picSmall = new QLabel(client);
    kvr::twips::move(picSmall, 6600, 60);
    // The edge labels start at 0,0 and are moved by positionEdgeLabels on each sync.
    lblHEqualToLow = label(client, "X: =", 0, 0, 480);
    lblLeft = label(client, "0", 0, 0, 700);
    lblHEqualToHigh = label(client, "X: =", 0, 0, 480);
    lblRight = label(client, "", 0, 0, 700);
    lblVEqualToLow = label(client, "Y:=", 0, 0, 450);
    lblTop = label(client, "0", 0, 0, 600);
    lblVEqualToHigh = label(client, "Y:=", 0, 0, 450);
    lblBottom = label(client, "", 0, 0, 600);
    // The two "X: =" labels are right-aligned so their text ends where their value begins.
    for (QLabel* l : {lblHEqualToLow, lblHEqualToHigh}) l->setAlignment(Qt::AlignRight);

    Frame1 = new QGroupBox("Image Parameters", client);
    place(Frame1, 6600, 1320, 4020, 4980);
    optSelectOnScreen = new QRadioButton("Select On Screen", Frame1);
    place(optSelectOnScreen, 120, 300, 1900, 255);
    optRectify = new QRadioButton("Rectify", Frame1);
    place(optRectify, 2160, 300, 1500, 255);
    fraRectify = new QGroupBox("Settings for Rectify Option", Frame1);
    place(fraRectify, 120, 660, 3780, 4200);
    Frame3 = new QGroupBox(fraRectify);
    place(Frame3, 120, 240, 3540, 1800);
    Label11 = label(Frame3, "Click image and type in Easting and Northings to link point 1.", 120, 120, 3300, 420);
    Label11->setWordWrap(true);
    cmdP1 = pictureButton(Frame3, '1', "Click here to select point 1 on the image.", 120, 600);
    Label12 = label(Frame3, "Easting:", 600, 600, 750);
    txtE1 = new QLineEdit(Frame3);
    place(txtE1, 1380, 570, 1200, 300);
    Label13 = label(Frame3, "Northing:", 600, 960, 780);
    txtN1 = new QLineEdit(Frame3);
    place(txtN1, 1380, 930, 1200, 300);
    Label4 = label(Frame3, "X1:", 120, 1380, 360);
    lblX1 = label(Frame3, "No point selected", 480, 1380, 1350);
    Label5 = label(Frame3, "Y1:", 1860, 1380, 360);
    lblY1 = label(Frame3, "No point selected", 2220, 1380, 1300);
    Frame2 = new QGroupBox(fraRectify);
    place(Frame2, 120, 2100, 3540, 1800);
    Label14 = label(Frame2, "Click image and type in Eastings and Northings to link point 2.", 120, 120, 3300, 420);
    Label14->setWordWrap(true);
    cmdP2 = pictureButton(Frame2, '2', "Click here to select point 2 on the image.", 120, 600);
    Label15 = label(Frame2, "Easting:", 600, 600, 750);
    txtE2 = new QLineEdit(Frame2);
    place(txtE2, 1380, 570, 1200, 300);
    Label16 = label(Frame2, "Northing:", 600, 960, 780);
    txtN2 = new QLineEdit(Frame2);
    place(txtN2, 1380, 930, 1200, 300);
    Label7 = label(Frame2, "X2:", 120, 1380, 360);
    lblX2 = label(Frame2, "No point selected", 480, 1380, 1350);
    Label9 = label(Frame2, "Y2:", 1860, 1380, 360);
    lblY2 = label(Frame2, "No point selected", 2220, 1380, 1300);
    // The place call that follows sets the position this button ends up at.
    cmdRefresh = pictureButton(fraRectify, 'r', "Transform and Redraw", 3000, 3900 - 60);
    place(cmdRefresh, 3180, 3780, 375, 375);
    cmdOK = new QPushButton("OK", client);
    place(cmdOK, 8040, 6480, 1215, 495);
    cmdCancel = new QPushButton("Cancel", client);
    place(cmdCancel, 9360, 6480, 1215, 495);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // The design texts, replaced when the picture is displayed.
    txtE1->setText("1000"), txtN1->setText("1000"), txtE2->setText("1000"), txtN2->setText("2000");
    boxes_ = {txtE1, txtN1, txtE2, txtN2};
    // The filter routes each box's focus changes to eventFilter.
    for (QLineEdit* box : boxes_) box->installEventFilter(this);
    // Checked before toggled is connected, so this starting state calls neither setRectifyOption
    // nor enableRectifyControls.
    optRectify->setChecked(true);

    // Each button calls logic_ and then sync, as the view's mouse handlers do.
    connect(cmdZoomExtents, &QPushButton::clicked, this, [this] { logic_.zoomExtents(), sync(); });
    connect(cmdPan, &QPushButton::clicked, this, [this] { logic_.panButton(), sync(); });
    connect(cmdZoom, &QPushButton::clicked, this, [this] { logic_.zoomButton(), sync(); });
    connect(cmdDragZoom, &QPushButton::clicked, this, [this] { logic_.dragZoomButton(), sync(); });
    connect(cmdP1, &QPushButton::clicked, this, [this] { logic_.pickPoint1(), sync(); });
    connect(cmdP2, &QPushButton::clicked, this, [this] { logic_.pickPoint2(), sync(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(optRectify, &QRadioButton::toggled, this, [this](bool on) {
        logic_.setRectifyOption(on);
        enableRectifyControls(on);
    });

    logic_.keepTurning = [this] {
        // The view and the command buttons stay disabled while the picture
        // turns; Cancel can be pressed.
        sync();
        // Lets clicks and repaints through while logic_ is busy, which is how a press of Cancel
        // can be seen at all. Returning false ends the turning.
        QCoreApplication::processEvents();
        return !logic_.Cancelled();
    };
    // Fills the boxes from logic_'s four texts in boxes_ order. setText moves no focus, so
    // coordinateLeft is not called for them.
    logic_.typeCoordinates = [this](const std::array<std::string, 4>& texts) {
        for (size_t i = 0; i < 4; ++i) boxes_[i]->setText(QString::fromStdString(texts[i]));
    };
    // Runs after both callbacks are set, so load can already use them.
    logic_.load();
    sync();
}

frmRaster::~frmRaster() = default;

std::array<std::string, 4> frmRaster::coordinateTexts() const {
    std::array<std::string, 4> texts;
    // Each text is taken as typed and passed to logic_ as a string.
    for (size_t i = 0; i < 4; ++i) texts[i] = boxes_[i]->text().toStdString();
    return texts;
}

void frmRaster::enableRectifyControls(bool enabled) {
    // The frames are disabled too, which greys their labels along with the boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdP1, cmdP2, txtE1, txtE2, txtN1, txtN2, cmdRefresh,
                                                      fraRectify, Frame3, Frame2})
        w->setEnabled(enabled);
}

void frmRaster::positionEdgeLabels() {
    const RasterViewState& s = logic_.state();
    const QPoint at = picRaster->pos();
    const int L = at.x(), T = at.y();
    // Under the view, "X: =" and its value side by side about the edge.
    const int below = T + picRaster->height() + 2;
    // Kept at least the label's width from the client's left edge, so the "X: =" label never moves
    // to a negative x. With the view at 16 and the image's left at 0, a 32-pixel label gives low
    // 32, which puts the label at 0 and the value at 32.
    const int low = std::max(L + int(s.image.left), lblHEqualToLow->width());
    lblHEqualToLow->move(low - lblHEqualToLow->width(), below);
    lblLeft->move(low, below);
    // On the right edge the label ends, and the value starts, exactly at the image's right side,
    // with no such limit.
    lblHEqualToHigh->move(L + int(s.image.right) - lblHEqualToHigh->width(), below);
    lblRight->move(L + int(s.image.right), below);
    // The vertical labels go 4 pixels right of the view, with "Y:=" just above each image edge and
    // its value 2 pixels below that edge.
    const int right = L + picRaster->width() + 4;
    lblVEqualToLow->move(right, T + int(s.image.top) - lblVEqualToLow->height() - 2);
    lblTop->move(right, T + int(s.image.top) + 2);
    lblVEqualToHigh->move(right, T + int(s.image.bottom) - lblVEqualToHigh->height() - 2);
    lblBottom->move(right, T + int(s.image.bottom) + 2);
}

void frmRaster::sync() {
    lblMode->setText(QString::fromStdString(logic_.lblMode));
    lblH->setText(QString::fromStdString(logic_.lblH));
    lblV->setText(QString::fromStdString(logic_.lblV));
    lblHorizontal->setText(QString::fromStdString(logic_.lblHorizontal));
    lblVertical->setText(QString::fromStdString(logic_.lblVertical));
    lblX1->setText(QString::fromStdString(logic_.lblX1));
    lblY1->setText(QString::fromStdString(logic_.lblY1));
    lblX2->setText(QString::fromStdString(logic_.lblX2));
    lblY2->setText(QString::fromStdString(logic_.lblY2));
    lblLeft->setText(QString::fromStdString(logic_.lblLeft));
    lblRight->setText(QString::fromStdString(logic_.lblRight));
    lblTop->setText(QString::fromStdString(logic_.lblTop));
    lblBottom->setText(QString::fromStdString(logic_.lblBottom));
    // All eight edge labels show or hide together.
    for (QLabel* l : {lblVEqualToLow, lblTop, lblVEqualToHigh, lblBottom, lblHEqualToLow, lblLeft, lblHEqualToHigh,
                      lblRight})
        l->setVisible(logic_.edgeLabelsVisible());
    positionEdgeLabels();
    // A one-shot request from logic_: the boxes are emptied once and the flag is cleared, so the
    // next sync leaves them alone.
    if (logic_.clearCoordinates) {
        for (QLineEdit* box : boxes_) box->clear();
        logic_.clearCoordinates = false;
    }
    // The view, OK, Pan and Zoom follow controlsEnabled; Unzoom, drag zoom and Cancel are not
    // touched here.
    const bool on = logic_.controlsEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{picRaster, cmdOK, cmdPan, cmdZoom})
        w->setEnabled(on);
    // The point and refresh buttons also need Rectify checked. This overrides what
    // enableRectifyControls set on the last toggle.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdP1, cmdP2, cmdRefresh}) w->setEnabled(on && optRectify->isChecked());
    picRaster->setCursor(logic_.crossPointer() ? Qt::CrossCursor : Qt::ArrowCursor);
    // The thumbnail label takes the thumbnail's own size each time, so a new picture resizes it.
    picSmall->setFixedSize(logic_.thumbImage().size());
    picSmall->setPixmap(QPixmap::fromImage(logic_.thumbImage()));
    // update schedules a repaint, which draws logic_'s current view image.
    picRaster->update();
}

void frmRaster::mnuFileOpen_Click() {
    const std::string chosen = Lib_Browse::browseForFile(this, "", "", OpenFilter, "", kvr::JobFolder);
    // An empty result opens nothing.
    if (chosen.empty()) return;
    logic_.openFile(chosen);
    sync();
}

void frmRaster::cmdRefresh_Click() {
    // The boxes' current texts go with the request, whether or not the boxes have lost focus.
    logic_.transformAndRedraw(coordinateTexts());
    sync();
}

void frmRaster::cmdOK_Click() {
    // A box being typed in counts as left.
    for (size_t i = 0; i < 4; ++i)
        if (boxes_[i]->hasFocus()) logic_.coordinateLeft(int(i), boxes_[i]->text().toStdString());
    // ok decides whether the window may close. When it returns false the window stays up, with
    // sync showing logic_'s state.
    const bool hide = logic_.ok(coordinateTexts());
    sync();
    if (hide) done(QDialog::Accepted);
}

void frmRaster::cmdCancel_Click() {
    logic_.cancel();
    sync();
    // Cancel always closes, after logic_ has been told.
    done(QDialog::Rejected);
}

void frmRaster::keyPressEvent(QKeyEvent* e) {
    // Return and Enter run OK and Escape runs Cancel, as no button is an auto default.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        cmdOK_Click();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmRaster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The activation after the show re-rectifies when asked to.
    QTimer::singleShot(0, this, [this] {
        logic_.activate();
        sync();
    });
}

void frmRaster::closeEvent(QCloseEvent* e) {
    // The title bar's close is Cancel.
    logic_.cancel();
    QDialog::closeEvent(e);
}

bool frmRaster::eventFilter(QObject* watched, QEvent* e) {
    for (size_t i = 0; i < 4; ++i) {
        if (watched != boxes_[i]) continue;
        if (e->type() == QEvent::FocusIn) {
            // Entering a box can change logic_'s labels, so sync follows; leaving a box only hands
            // over its text.
            logic_.coordinateFocus(int(i));
            sync();
        } else if (e->type() == QEvent::FocusOut) {
            logic_.coordinateLeft(int(i), boxes_[i]->text().toStdString());
        }
    }
    // The event is passed on either way.
    return QDialog::eventFilter(watched, e);
}

}  // namespace raster
