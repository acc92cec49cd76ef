#include "DriveThroughDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "DirectXMod.h"
#include "DisplayDesignString.h"
#include "FILEOPS_Dialogs.h"
#include "Interaction.h"
#include "KVR_BearingControl.h"
#include "KeyStateTracker.h"
#include "MossFileReader.h"
#include "RoadLine.h"
#include "RtError.h"
#include "RtNumber.h"
#include "StringChoice.h"

using namespace DriveThrough;

namespace {

constexpr int TwipsPerPixel = 15;
int px(int twips) { return twips / TwipsPerPixel; }
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string text(const QLineEdit* box) { return box->text().toStdString(); }
void message(const std::string& text) { kvr::ui::msgBox(text, kvr::ui::vbExclamation, "Drive Through"); }

}  // namespace

DriveThroughDlg::DriveThroughDlg(QWidget* parent) : QWidget(parent), target_(std::make_shared<CurrentDisplayTarget>()) {
    setObjectName("DriveThroughDlg");
    setWindowTitle("Drive Through");
    setAutoFillBackground(true);
    const int menuHeight = 24;
    resize(px(2820), px(3930) + menuHeight);

    menuBar = new QMenuBar(this);
    menuBar->setGeometry(0, 0, px(2820), menuHeight);
    QMenu* file = menuBar->addMenu("File");
    MNU_Open = file->addAction("&Open");
    MNU_Open->setShortcut(QKeySequence("Ctrl+O"));
    MNU_Open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    MNU_Open->setStatusTip("Reads a design string file (.NST) for the drive-through");
    connect(MNU_Open, &QAction::triggered, this, [this] { MNU_Open_Click(); });
    QMenu* import = file->addMenu("&Import");
    MNU_MXAlignment = import->addAction("&MX Alignment");
    MNU_MXAlignment->setStatusTip("Converts an alignment of a road-design exchange file into the drive-through string");
    connect(MNU_MXAlignment, &QAction::triggered, this, [this] { MNU_MXAlignment_Click(); });
    file->addSeparator();
    MNU_Close = file->addAction("Close");
    connect(MNU_Close, &QAction::triggered, this, [this] { unload(); });

    auto place = [menuHeight](QWidget* w, int l, int t, int wd = -1, int h = -1) {
        if (wd < 0) {
            w->move(px(l), px(t) + menuHeight);
            w->adjustSize();
        } else {
            w->setGeometry(px(l), px(t) + menuHeight, px(wd), px(h));
        }
    };
    auto button = [&](const char* name, const char* tip, QStyle::StandardPixmap icon, int l, int t) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        place(b, l, t, 550, 375);
        return b;
    };
    StartButton = button("StartButton", "Start", QStyle::SP_MediaPlay, 30, 30);
    lastButton = button("lastButton", "Last", QStyle::SP_MediaSeekBackward, 580, 30);
    pauseButton = button("pauseButton", "Pause", QStyle::SP_MediaPause, 1130, 30);
    nextButton = button("nextButton", "Next", QStyle::SP_MediaSeekForward, 1680, 30);
    StopButton = button("StopButton", "Stop", QStyle::SP_MediaStop, 2230, 30);
    RecordButton = button("RecordButton", "Record", QStyle::SP_DialogSaveButton, 0, 405);
    ExitButton = button("ExitButton", "Exit", QStyle::SP_DialogCloseButton, 580, 405);
    WalkButton = button("WalkButton", "Walk", QStyle::SP_ArrowUp, 1130, 405);
    for (QToolButton* b : {StartButton, lastButton, pauseButton, nextButton, StopButton, RecordButton})
        b->setEnabled(false);
    RecordButton->setStatusTip("Recording a drive-through is not offered");
    connect(StartButton, &QToolButton::clicked, this, [this] { StartButton_Click(); });
    connect(StopButton, &QToolButton::clicked, this, [this] { StopButton_Click(); });
    connect(pauseButton, &QToolButton::clicked, this, [this] { pauseButton_Click(); });
    connect(nextButton, &QToolButton::clicked, this, [this] { nextButton_Click(); });
    connect(lastButton, &QToolButton::clicked, this, [this] { lastButton_Click(); });
    connect(ExitButton, &QToolButton::clicked, this, [this] { unload(); });
    connect(WalkButton, &QToolButton::clicked, this, [this] { WalkButton_Click(); });

    Lookbrg = new KVR_BearingControl(this);
    Lookbrg->setObjectName("Lookbrg");
    Lookbrg->setToolTip("View Direction");
    place(Lookbrg, 1700, 405 + 180, 1035, 315);

    auto label = [&](const char* name, const char* caption, int l, int t) {
        auto* w = new QLabel(caption, this);
        w->setObjectName(name);
        place(w, l, t);
        return w;
    };
    ChainageLabel = label("ChainageLabel", "CH:", 30, 830);
    ChainageLabel->hide();
    StringLabel = label("StringLabel", "String", 30, 1100);
    StringName = new QLabel("NONE", this);
    StringName->setObjectName("StringName");
    StringName->setFrameShape(QFrame::Box);
    StringName->setBackgroundRole(QPalette::Button);
    StringName->setAutoFillBackground(true);
    place(StringName, 480, 1100, 2325, 255);

    auto box = [&](const char* name, const char* initial, int l, int t, int w) {
        auto* b = new QLineEdit(initial, this);
        b->setObjectName(name);
        place(b, l, t, w, 285);
        b->installEventFilter(this);
        return b;
    };
    Label1 = label("Label1", "Chainage Start", 30, 1400);
    ChStartBox = box("ChStartBox", "", 1680, 1400, 1095);
    Label2 = label("Label2", "Chainage End", 30, 1700);
    ChEndBox = box("ChEndBox", "", 1680, 1700, 1095);
    Label3 = label("Label3", "Chainage Interval", 30, 2000);
    ChIntBox = box("ChIntBox", "0.5", 1680, 2000, 1095);
    Label4 = label("Label4", "Height Above Ground", 30, 2300);
    HeightBox = box("HeightBox", "2", 1680, 2300, 1095);

    auto check = [&](const char* name, const char* caption, bool checked, bool textLeft, int l, int t, int w, int h) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        c->setChecked(checked);
        if (textLeft) c->setLayoutDirection(Qt::RightToLeft);
        place(c, l, t, w, h);
        return c;
    };
    HugCheck = check("HugCheck", "Terrain Hugging", true, true, 0, 2640, 1455, 375);
    BombCheck = check("BombCheck", "Bomb Bay View", false, false, 1560, 2640, 1215, 375);
    ChkLoop = check("ChkLoop", "Loop", true, true, 0, 3000, 1455, 255);
    OffsetBox = box("OffsetBox", "0", 1560, 3240, 1215);
    Label5 = label("Label5", "Offset From String", 30, 3360);
    OffsetOption[0] = new QRadioButton("-ve =Offset  Left", this);
    OffsetOption[1] = new QRadioButton("Offset Right", this);
    OffsetOption[0]->setObjectName("OffsetOption0");
    OffsetOption[1]->setObjectName("OffsetOption1");
    OffsetOption[0]->setChecked(true);
    place(OffsetOption[0], 0, 3600, 1455, 255);
    place(OffsetOption[1], 1560, 3600, 1215, 255);
    hide();
}

DriveThroughDlg::~DriveThroughDlg() {
    flags_->abortRun = true;
    flags_->stopRequested = true;
    flags_->paused = false;
    DirectXMod::WalkMode = false;
}

void DriveThroughDlg::setTarget(std::shared_ptr<RunTarget> target) { target_ = std::move(target); }

void DriveThroughDlg::showOver(QWidget* sidePanel) {
    if (!loaded_) load();
    if (sidePanel && parentWidget()) {
        const QPoint topLeft = sidePanel->mapTo(parentWidget(), QPoint(0, 0));
        setGeometry(topLeft.x(), topLeft.y(), sidePanel->width(), height());
    }
    show();
    raise();
    setFocus();
}

void DriveThroughDlg::load() {
    loaded_ = true;
    flags_->abortRun = true;
    if (!target_->exists()) return;
    savedButtonStates_.fill(true);
    // The display keeps its own copy of its string, so the dialog finds it
    // again whatever the shared string table holds now.
    const DisplayDesignString* s = target_->designString();
    if (s && s->NumberOfStringElements() > 0 && !s->stringName().empty()) {
        StringName->setText(q(s->stringName()));
        stringStartChainage_ = s->element(0, 1);
        stringEndChainage_ = s->element(0, s->NumberOfStringElements());
        ChStartBox->setText(q(kvr::rt::formatFixed(stringStartChainage_, 2)));
        ChEndBox->setText(q(kvr::rt::formatFixed(stringEndChainage_, 2)));
        StartButton->setEnabled(true);
        StopButton->setEnabled(false);
    } else {
        StringName->setText("None");
    }
    WalkButton->hide();
}

void DriveThroughDlg::unload() {
    flags_->abortRun = true;
    if (target_->exists()) target_->endDriving();
    flags_->stopRequested = true;
    DirectXMod::WalkMode = false;
    StopButton_Click();
    for (int i = 0; i < 1000; ++i) QCoreApplication::processEvents();
    loaded_ = false;
    hide();
    if (parentWidget()) parentWidget()->setFocus();
}

void DriveThroughDlg::StartButton_Click() {
    pauseButton->setEnabled(true);
    nextButton->setEnabled(false);
    lastButton->setEnabled(false);
    WalkButton->hide();
    ChainageLabel->show();
    if (flags_->paused) {
        flags_->paused = false;
        return;
    }
    if (text(ChStartBox).empty()) ChStartBox->setText(q(kvr::rt::CStr(stringStartChainage_)));
    if (text(ChEndBox).empty()) ChEndBox->setText(q(kvr::rt::CStr(stringEndChainage_)));
    // A start or end outside the string is brought to the string's nearer end.
    for (QLineEdit* b : {ChStartBox, ChEndBox}) {
        const double v = kvr::rt::Val(text(b));
        if (v < stringStartChainage_) b->setText(q(kvr::rt::CStr(stringStartChainage_)));
        if (v > stringEndChainage_) b->setText(q(kvr::rt::CStr(stringEndChainage_)));
    }
    RunInputs in;
    in.start = kvr::rt::Val(text(ChStartBox));
    in.end = kvr::rt::Val(text(ChEndBox));
    in.interval = kvr::rt::Val(text(ChIntBox));
    const std::string refusal = checkRunInterval(in.start, in.end, in.interval, !text(ChIntBox).empty());
    if (!refusal.empty()) {
        message(refusal);
        return;
    }
    if (!kvr::rt::IsNumeric(text(HeightBox))) {
        message("Invalid height value!");
        return;
    }
    in.hug = HugCheck->isChecked();
    in.bomb = BombCheck->isChecked();
    in.offset = kvr::rt::Val(text(OffsetBox));
    if (OffsetOption[0]->isChecked()) in.offset = -in.offset;
    in.height = kvr::rt::CInt(kvr::rt::Val(text(HeightBox)));

    StopButton->setEnabled(true);
    flags_->stopRequested = false;
    DirectXMod::WalkMode = false;
    flags_->abortRun = false;

    // The run outlives neither its flags nor its display: both are shared,
    // and the controls answer safely once the dialog is gone.
    const auto flags = flags_;
    const auto target = target_;
    QPointer<DriveThroughDlg> self(this);
    RunControls controls;
    controls.lookBearing = [self] { return self ? self->Lookbrg->Value() : 0.0; };
    controls.loop = [self] { return self && self->ChkLoop->isChecked(); };
    controls.showChainage = [self](const std::string& t) {
        if (!self) return;
        self->ChainageLabel->setText(q(t));
        self->ChainageLabel->adjustSize();
    };
    controls.processEvents = [self, flags] {
        QCoreApplication::processEvents();
        if (!self) flags->stopRequested = flags->abortRun = true, flags->paused = false;
    };
    controls.keyState = [](int vk) { return kvr::ui::KeyStateTracker::instance().query(vk); };
    controls.setWalkButtons = [self](bool lock) {
        if (self) self->setWalkButtons(lock);
    };
    controls.stopPressed = [self] { return self && self->StopButton->isDown(); };
    runDriveThrough(in, *flags, *target, controls);
}

void DriveThroughDlg::StopButton_Click() {
    flags_->abortRun = true;
    ChainageLabel->hide();
    flags_->stopRequested = true;
    flags_->paused = false;
    DirectXMod::WalkMode = false;
    StopButton->setEnabled(false);
    WalkButton->hide();
}

void DriveThroughDlg::pauseButton_Click() {
    flags_->paused = !flags_->paused;
    nextButton->setEnabled(flags_->paused);
    lastButton->setEnabled(flags_->paused);
}

void DriveThroughDlg::nextButton_Click() { flags_->nextRequested = true; }
void DriveThroughDlg::lastButton_Click() { flags_->lastRequested = true; }

void DriveThroughDlg::WalkButton_Click() {
    startWalkMode();
    if (parentWidget()) parentWidget()->setFocus();
}

void DriveThroughDlg::startWalkMode() { DirectXMod::WalkMode = true; }

void DriveThroughDlg::setWalkButtons(bool lock) {
    const std::array<QToolButton*, 7> buttons{StartButton, lastButton,  pauseButton, nextButton,
                                              StopButton,  ExitButton, WalkButton};
    if (lock) {
        for (size_t i = 0; i < buttons.size(); ++i) savedButtonStates_[i] = buttons[i]->isEnabled();
        for (QToolButton* b : {StartButton, lastButton, pauseButton, nextButton, WalkButton}) b->setEnabled(false);
        StopButton->setEnabled(true);
        ExitButton->setEnabled(true);
    } else {
        for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(savedButtonStates_[i]);
    }
}

void DriveThroughDlg::showChosen(const std::string& name, double start, double end, int decimals) {
    StringName->setText(q(name));
    stringStartChainage_ = start;
    stringEndChainage_ = end;
    const auto shown = [decimals](double v) {
        return q(decimals < 0 ? kvr::rt::CStr(v) : kvr::rt::formatFixed(v, decimals));
    };
    ChStartBox->setText(shown(start));
    ChEndBox->setText(shown(end));
    StartButton->setEnabled(true);
    StopButton->setEnabled(false);
}

void DriveThroughDlg::MNU_Open_Click() {
    const std::string chosen =
        FILEOPS::Open_File_DLL("NST Files (*.nst)|*.NST", stringDialogFolder(*target_), "Open", "", -1, 1, true);
    if (chosen.empty()) return;
    ChosenString s;
    if (openStringFile(chosen, *target_, s)) {
        showChosen(s.name, s.startChainage, s.endChainage, -1);
    } else {
        StartButton->setEnabled(false);
        StopButton->setEnabled(false);
    }
}

void DriveThroughDlg::MNU_MXAlignment_Click() {
    const std::string file = FILEOPS::openFileOfTypes({"*.crd", "*.gen", "*.gno", "*.inp", "*.txt", "*.*"},
                                                      {"*.crd", "*.gen", "*.gno", "*.inp", "*.txt", "All Files"}, {""},
                                                      6);
    if (file.empty()) return;
    ThreeDRend::readMossFile(file, mossAlignmentName_);
    const int slot = ThreeDRend::exportMoss(this);
    if (slot < 0) return;
    if (DisplayDesignString* d = target_->designString()) d->setStringNumber(int16_t(slot));
    const ChosenString s = takeStringFromSlot(slot, *target_);
    showChosen(s.name, s.startChainage, s.endChainage, 3);
}

bool DriveThroughDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) savedBoxText_ = text(box);
    if (box && event->type() == QEvent::FocusOut) boxLostFocus(box);
    return QWidget::eventFilter(watched, event);
}

void DriveThroughDlg::boxLostFocus(QLineEdit* box) {
    const char* msg = nullptr;
    if (box == ChStartBox || box == ChEndBox) msg = "Invalid chainage value!";
    if (box == ChIntBox) msg = "Invalid interval value!";
    if (box == OffsetBox) msg = "Invalid offset value!";
    const std::string t = text(box);
    if (!msg || t.empty() || kvr::rt::IsNumeric(t)) return;
    message(msg);
    box->setText(q(savedBoxText_));
}
