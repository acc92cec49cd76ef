/*
 * Builds the dialog "Point Beyond Model Boundary" from controls at fixed twip places. It shows the
 * two pictures of BoundaryViews through PictureView widgets, which turn mouse pixels into each
 * picture's user scale and pass them to the views. PassInModel hands over the model and fills the
 * point grid. On each show that the program asks for, activate reads the point from Tag as "x,y".
 * An option button or its letter key ends in choose, which writes the option number into Tag and
 * hides the dialog. A close from the window system, or Escape, goes through Cancel Run's question.
 */
#include "DtmExtendOptsDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

#include "BackgroundModelServices.h"
#include "Editobservations.h"
#include "FILEOPS.h"
#include "Interaction.h"
#include "ManualSlopeLevel.h"
#include "RtNumber.h"
#include "RtText.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"

namespace kvr::volumes {

// Mouse tracking lets moves with no button held reach mouseMoveEvent, so the X, Y and Z labels
// follow the pointer.
PictureView::PictureView(kvr::plan::PictureBox& picture, QWidget* parent) : QWidget(parent), picture_(picture) {
    setMouseTracking(true);
}

QPointF PictureView::toUser(QPointF pixel) const {
    // A picture of no pixels counts as one pixel, which keeps the division finite; with ScaleLeft
    // 0 and a width of 200 over 400 pixels, pixel 100 maps to 50.
    const double w = picture_.ClientWidth() > 0 ? picture_.ClientWidth() : 1;
    const double h = picture_.ClientHeight() > 0 ? picture_.ClientHeight() : 1;
    return {picture_.ScaleLeft() + pixel.x() * picture_.ScaleWidth() / w,
            picture_.ScaleTop() + pixel.y() * picture_.ScaleHeight() / h};
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Shows the picture's image as BoundaryViews last drew it, because repainting the widget
    // redraws nothing in the picture.
    p.drawImage(0, 0, picture_.image());
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    const QPointF u = toUser(event->position());
    emit mousePressed(event->button(), u.x(), u.y());
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF u = toUser(event->position());
    emit mouseMoved(event->buttons(), u.x(), u.y());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF u = toUser(event->position());
    emit mouseReleased(event->button(), u.x(), u.y());
}

}  // namespace kvr::volumes

using kvr::volumes::BoundaryViews;

namespace {

QFont regularFont() {
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    return f;
}

// The number before the first comma and the one after it.
bool splitPair(const std::string& text, double& a, double& b) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    try {
        a = kvr::rt::Val(text.substr(0, comma));
        b = kvr::rt::Val(text.substr(comma + 1));
    } catch (...) {
        return false;
    }
    return true;
}

// Text that Val cannot read counts as 0.
double leadingNumber(const std::string& text) {
    try {
        return kvr::rt::Val(text);
    } catch (...) {
        return 0;
    }
}

}  // namespace

DtmExtendOptsDlg::DtmExtendOptsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Point Beyond Model Boundary");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    // The client area holds every control, the level labels at the foot
    // included: only the borders come off the window's size.
    setFixedSize(kvr::twips::toPixelsX(7845 - kvr::twips::FrameWidth),
                 kvr::twips::toPixelsY(7890 - kvr::twips::FrameWidth));

    // The pictures get the same pixel sizes as SnapShot and sectionPic, placed below, so each
    // image fills its widget.
    views_ = std::make_unique<BoundaryViews>(kvr::twips::toPixelsX(7815), kvr::twips::toPixelsY(2355),
                                             kvr::twips::toPixelsX(7575), kvr::twips::toPixelsY(855));

    Toolbar = new QToolBar(this);
    kvr::twips::place(Toolbar, 0, 0, 7845, 360);
    auto* group = new QActionGroup(this);
    // ExclusiveOptional lets at most one mode button be down and lets that one be raised, which
    // gives Mode::None.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    windowButton = Toolbar->addAction("window");
    realtimeButton = Toolbar->addAction("realtime");
    panButton = Toolbar->addAction("pan");
    for (QAction* a : {windowButton, realtimeButton, panButton}) {
        a->setCheckable(true);
        group->addAction(a);
    }
    windowButton->setToolTip("Zoom to a window");
    realtimeButton->setToolTip("Zoom in real time");
    panButton->setToolTip("Pan");
    allButton = Toolbar->addAction("all");
    allButton->setToolTip("The whole model");
    connect(allButton, &QAction::triggered, this, [this] {
        views_->zoomAll();
        // The views draw only into their pictures, so the widgets must be repainted by hand.
        refreshPictures();
    });

    SnapShot = new kvr::volumes::PictureView(views_->snapShot(), this);
    kvr::twips::place(SnapShot, 0, 360, 7815, 2355);
    sectionPic = new kvr::volumes::PictureView(views_->sectionPic(), this);
    kvr::twips::place(sectionPic, 120, 2760, 7575, 855);
    Picture1 = new QWidget(this);
    kvr::twips::place(Picture1, 0, 3720, 7815, 375);
    xlabel = new QLabel("X:", Picture1);
    ylabel = new QLabel("Y:", Picture1);
    zlabel = new QLabel("Z:", Picture1);
    kvr::twips::move(xlabel, 120, 0);
    kvr::twips::move(ylabel, 2160, 0);
    kvr::twips::move(zlabel, 4200, 0);
    grid = new kvr::ui::SpreadGrid(this);
    kvr::twips::place(grid, 0, 4080, 7815, 1095);
    grid->setMaxCols(3);
    grid->setText(1, 0, "X");
    grid->setText(2, 0, "Y");
    grid->setText(3, 0, "Z");
    for (int c = 1; c <= 3; ++c) grid->setCellType(c, -1, kvr::ui::SpreadGrid::CellType::StaticText);

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::NoFrame);
    kvr::twips::place(Frame1, 0, 5160, 7815, 2655);
    Image1 = new QLabel(Frame1);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    kvr::twips::place(Image1, 0, 60, 1170, 690);
    MissingPointLabel = new QLabel("The point (0, 0) is not on the second model.", Frame1);
    kvr::twips::place(MissingPointLabel, 1260, 120, 5475, 255);
    Line1 = new QFrame(Frame1);
    Line1->setFrameShape(QFrame::HLine);
    kvr::twips::place(Line1, 1260, 420, 6420, 15);
    UseAllTheTime = new QCheckBox("&Use selected option for all future points", Frame1);
    // Placed to end where the line ends and wrapped where the font is wider
    // than the one the places were drawn for.
    kvr::twips::place(UseAllTheTime, 1260, 480, 6420, 255);
    UseAllTheTime->setLayoutDirection(Qt::LeftToRight);
    Label1 = new QLabel("Where possible derive missing levels from:", Frame1);
    Label1->setWordWrap(true);
    kvr::twips::place(Label1, 120, 900, 2970, 420);
    modelList = new QComboBox(Frame1);
    kvr::twips::place(modelList, 3120, 960, 3015, 315);
    modelButton = new QPushButton(Frame1);
    modelButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    modelButton->setToolTip("Add a background model");
    kvr::twips::place(modelButton, 6120, 960, 300, 300);
    dipCheck = new QCheckBox("Apply Dip", Frame1);
    kvr::twips::place(dipCheck, 6480, 960, 1335, 255);
    // The index of each caption is the option number that choose writes into Tag; 5 is Cancel Run.
    const char* captions[] = {"&Ignore", "Extend &Tri", "Extend &Slope", "&Near Level", "&Manual", "&Cancel Run"};
    for (int k = 0; k < 6; ++k) {
        ExtOptButton[k] = new QPushButton(captions[k], Frame1);
        // The buttons sit 1260 twips apart; only the labels of Extend Tri (1) and Near Level (3)
        // start out visible.
        kvr::twips::place(ExtOptButton[k], k * 1260, 1380, 1275, 915);
        // With autoDefault off, a button that has focus does not become the default, so Enter
        // presses no option.
        ExtOptButton[k]->setAutoDefault(false);
        connect(ExtOptButton[k], &QPushButton::clicked, this, [this, k] { optionPressed(k); });
        const int lefts[] = {120, 1380, 2640, 3900, 5220, 6420};
        NewLevelLabel[k] = new QLabel("0.000", Frame1);
        NewLevelLabel[k]->setAlignment(Qt::AlignCenter);
        kvr::twips::place(NewLevelLabel[k], lefts[k], 2340, 975, 255);
        NewLevelLabel[k]->setVisible(k == 1 || k == 3);
    }
    ExtOptButton[6] = new QPushButton("Dummy for pic", this);
    ExtOptButton[6]->hide();
    ViewSnapShot = new QPushButton("View", this);
    kvr::twips::place(ViewSnapShot, 8760, 3600, 795, 315);
    connect(ViewSnapShot, &QPushButton::clicked, this, [this] { viewSnapShotPressed(); });
    connect(modelButton, &QPushButton::clicked, this, [this] { modelButtonPressed(); });

    // The dialog keeps its bold font, while each child that exists at this point gets the regular
    // one.
    for (QWidget* w : findChildren<QWidget*>()) w->setFont(regularFont());
    connect(SnapShot, &kvr::volumes::PictureView::mousePressed, this, &DtmExtendOptsDlg::snapPressed);
    connect(SnapShot, &kvr::volumes::PictureView::mouseMoved, this, &DtmExtendOptsDlg::snapMoved);
    connect(SnapShot, &kvr::volumes::PictureView::mouseReleased, this, &DtmExtendOptsDlg::snapReleased);

    // Loading: the snapshot at the fallback window, the model list filled.
    views_->drawSnapShot(0, 0, 0, 0, 0, 0);
    fillModelList();
    Toolbar->setVisible(true);
    // Every key of the dialog is seen here first.
    watchKeys(this);
}

DtmExtendOptsDlg::~DtmExtendOptsDlg() = default;

// Only the widgets that exist when this runs get the filter; children added later do not.
void DtmExtendOptsDlg::watchKeys(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Reads the flag and clears it, so a second call returns false until the flag is set again.
bool DtmExtendOptsDlg::Redraw() {
    const bool r = redrawFlag_;
    redrawFlag_ = false;
    return r;
}

void DtmExtendOptsDlg::PassInModel(const kvr::FlatArray<double>& X, const kvr::FlatArray<double>& Y,
                                   const kvr::FlatArray<double>& z, int32_t numcoords,
                                   const kvr::FlatArray3<int32_t>& tri, const kvr::FlatArray3<int32_t>& adj,
                                   const kvr::FlatArray<int16_t>& Con, int32_t NumTris, double tx, double ty,
                                   double tz, double TX2, double TY2, double TX3, double TY3, uint32_t col) {
    views_->PassInModel(X, Y, z, numcoords, tri, adj, Con, NumTris, tx, ty, tz, TX2, TY2, TX3, TY3, col);
    const kvr::FlatTriangleModelArrays& m = views_->model();
    // Grid redrawing is off while one row per point is written: row i holds point i, and row 0
    // holds the headings.
    grid->setReDraw(false);
    grid->setMaxRows(m.NumPts);
    for (int32_t i = 1; i <= m.NumPts; ++i) {
        grid->setText(1, i, QString::fromStdString(kvr::rt::CStr(m.X[i])));
        grid->setText(2, i, QString::fromStdString(kvr::rt::CStr(m.Y[i])));
        grid->setText(3, i, QString::fromStdString(kvr::rt::CStr(m.Z[i])));
    }
    grid->setReDraw(true);
    refreshPictures();
}

void DtmExtendOptsDlg::setMissingLevelModel(int v) {
    // An index outside the list is ignored and the current choice stays; 0 is None and i is
    // background model i.
    if (v >= 0 && v <= modelList->count() - 1) modelList->setCurrentIndex(v);
}

BoundaryViews::Mode DtmExtendOptsDlg::mode() const {
    // The buttons are checked with window first; the group lets at most one be down.
    if (windowButton->isChecked()) return BoundaryViews::Mode::Window;
    if (realtimeButton->isChecked()) return BoundaryViews::Mode::Realtime;
    if (panButton->isChecked()) return BoundaryViews::Mode::Pan;
    return BoundaryViews::Mode::None;
}

void DtmExtendOptsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show that the program asks for reads the point again; a spontaneous show from the
    // window system does not.
    if (!event->spontaneous()) activate();
}

void DtmExtendOptsDlg::activate() {
    double x = 0, y = 0;
    // Without a comma in Tag nothing changes, and the previous point and near level stay.
    if (!splitPair(Tag, x, y)) return;
    views_->tx = x;
    views_->ty = y;
    // A near point without a comma is no point of its own: a slope is then
    // carried from the point itself.
    if (!splitPair(NewLevelLabelTag[3], nearX, nearY)) {
        nearX = x;
        nearY = y;
    }
    // The near level is the label's text as Val reads it, and 0 when Val cannot read it.
    nearLevel = leadingNumber(NewLevelLabel[3]->text().toStdString());
    Toolbar->setVisible(true);
}

void DtmExtendOptsDlg::optionPressed(int k, bool byKey) {
    Toolbar->setVisible(true);
    // Cancel Run goes on only after Yes; any other answer leaves the dialog open and Tag
    // unchanged.
    if (k == 5) {
        if (kvr::ui::msgBox("Are you sure you want to end this Volume run.", kvr::ui::vbYesNo + kvr::ui::vbQuestion) !=
            kvr::ui::vbYes)
            return;
    } else if (k == 2 || k == 4) {
        // Extend Slope and Manual first ask for a level in ManualSlopeLevel. Its Tag carries
        // "tx,ty,nearX,nearY,nearLevel" in and must read OK, in any case, on return; otherwise the
        // press is dropped.
        ManualSlopeLevel entry(this);
        entry.Label1Tag[0] = k == 2 ? "SLOPE" : "MANUAL";
        entry.Tag = kvr::rt::CStr(views_->tx) + "," + kvr::rt::CStr(views_->ty) + "," + kvr::rt::CStr(nearX) + "," +
                    kvr::rt::CStr(nearY) + "," + kvr::rt::CStr(nearLevel);
        entry.exec();
        if (kvr::rt::UCase(entry.Tag) != "OK") return;
        NewLevelLabel[k]->setText(entry.CalcLevel->text());
        // For Extend Slope the tag of the calculated level is kept; for Manual, its text.
        NewLevelLabelTag[k] = k == 2 ? entry.CalcLevelTag : entry.CalcLevel->text().toStdString();
    }
    choose(k, byKey);
}

void DtmExtendOptsDlg::choose(int k, bool byKey) {
    // Tag becomes the option number, with a leading space when a key chose it: " 3" from the key,
    // "3" from the button.
    Tag = (byKey ? " " : "") + std::to_string(k);
    hide();
}

bool DtmExtendOptsDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text().toLower();
        // A single character typed without Ctrl or Alt is looked up in OptionLetters, and its
        // index is the option number.
        if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const int k = QString(OptionLetters).indexOf(text[0]);
            if (k >= 0) {
                optionPressed(k, true);
                return true;  // consumed: the focused control does not see it
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A close that does not come from the program acts as Cancel Run.
void DtmExtendOptsDlg::closeEvent(QCloseEvent* event) {
    if (event->spontaneous()) {
        // The close is refused; the dialog hides only if Cancel Run is confirmed.
        event->ignore();
        optionPressed(5);
        return;
    }
    QDialog::closeEvent(event);
}

// Escape, and any other reject, goes through Cancel Run's question instead of closing with no
// option.
void DtmExtendOptsDlg::reject() { optionPressed(5); }

void DtmExtendOptsDlg::fillModelList() {
    modelList->clear();
    // Entry 0 is None, so list index i is background model i.
    modelList->addItem("None");
    const int n = kvr::BackgroundModelServices::BackgroundModelCount();
    for (int i = 1; i <= n; ++i) {
        std::string name = kvr::BackgroundModelServices::BackgroundModels(i).Name();
        const size_t slash = name.find_last_of("\\/");
        // Only the name after the last slash or backslash is listed.
        if (slash != std::string::npos) name = name.substr(slash + 1);
        modelList->addItem(QString::fromStdString(name));
    }
}

void DtmExtendOptsDlg::modelButtonPressed() {
    // A model counts as added only when the count has risen after the existing-ground action; the
    // new last model is then selected at index now, because None takes index 0.
    const int before = kvr::BackgroundModelServices::BackgroundModelCount();
    editobservations().existingGround = true;
    if (onExistingGround) onExistingGround();
    const int now = kvr::BackgroundModelServices::BackgroundModelCount();
    if (now > before) {
        fillModelList();
        modelList->setCurrentIndex(now);
    }
}

void DtmExtendOptsDlg::viewSnapShotPressed() {
    // The dialog ends with ViewSnapShotTag "True" only while SnapShot is hidden.
    if (SnapShot->isVisible()) return;
    views_->snapShot().Cls();
    SnapShot->show();
    ViewSnapShotTag = "True";
    hide();
}

void DtmExtendOptsDlg::refreshPictures() {
    SnapShot->update();
    sectionPic->update();
}

void DtmExtendOptsDlg::showPoint(int32_t n) {
    grid->clearRowSelection();
    grid->selectWholeRow(n);
    grid->setActiveCell(1, n);
    grid->scrollToItem(grid->item(n - 1, 0));
}

void DtmExtendOptsDlg::snapPressed(Qt::MouseButton button, double x, double y) {
    if (button != Qt::LeftButton) return;
    const int32_t n = views_->press(mode(), x, y);
    // Only a press that picked a point selects that point's grid row.
    if (n >= 1) showPoint(n);
}

void DtmExtendOptsDlg::snapMoved(Qt::MouseButtons buttons, double x, double y) {
    // The labels take the texts that move computed and are resized to fit them; the pictures are
    // repainted after any redraw.
    views_->move(mode(), buttons & Qt::LeftButton, x, y);
    xlabel->setText(QString::fromStdString(views_->xText()));
    ylabel->setText(QString::fromStdString(views_->yText()));
    zlabel->setText(QString::fromStdString(views_->zText()));
    for (QLabel* l : {xlabel, ylabel, zlabel}) l->adjustSize();
    refreshPictures();
}

void DtmExtendOptsDlg::snapReleased(Qt::MouseButton button, double x, double y) {
    if (button != Qt::LeftButton) return;
    // A finished window zoom raises the window button, so the mode goes back to none.
    if (views_->release(mode(), x, y)) windowButton->setChecked(false);
    refreshPictures();
}
