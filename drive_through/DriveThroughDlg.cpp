#include "DriveThroughDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "DXDisplay.h"
#include "DirectXMod.h"
#include "DisplayDesignString.h"
#include "FILEOPS_Dialogs.h"
#include "Interaction.h"
#include "KVR_BearingControl.h"
#include "KeyStateTracker.h"
#include "Lib_Browse.h"
#include "MossFileReader.h"
#include "RoadLine.h"
#include "RtError.h"
#include "RtNumber.h"
#include "StringChoice.h"
#include "StringTable.h"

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
    // The controls keep the designed order and grouping; the grids size them
    // to the font, so no caption is cut off.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 0, 2, 2);
    outer->setSpacing(4);
    menuBar = new QMenuBar(this);
    outer->setMenuBar(menuBar);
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

    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    outer->addLayout(buttons);
    auto button = [&](const char* name, const char* tip, QStyle::StandardPixmap icon, int row, int column) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setMinimumSize(px(550), px(375));
        buttons->addWidget(b, row, column);
        return b;
    };
    StartButton = button("StartButton", "Start", QStyle::SP_MediaPlay, 0, 0);
    lastButton = button("lastButton", "Last", QStyle::SP_MediaSeekBackward, 0, 1);
    pauseButton = button("pauseButton", "Pause", QStyle::SP_MediaPause, 0, 2);
    nextButton = button("nextButton", "Next", QStyle::SP_MediaSeekForward, 0, 3);
    StopButton = button("StopButton", "Stop", QStyle::SP_MediaStop, 0, 4);
    RecordButton = button("RecordButton", "Record", QStyle::SP_DialogSaveButton, 1, 0);
    ExitButton = button("ExitButton", "Exit", QStyle::SP_DialogCloseButton, 1, 1);
    WalkButton = button("WalkButton", "Walk", QStyle::SP_ArrowUp, 1, 2);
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
    buttons->addWidget(Lookbrg, 1, 3, 1, 2);

    auto label = [&](const char* name, const char* caption) {
        auto* w = new QLabel(caption, this);
        w->setObjectName(name);
        return w;
    };
    ChainageLabel = label("ChainageLabel", "CH:");
    ChainageLabel->hide();
    outer->addWidget(ChainageLabel);
    auto* form = new QGridLayout;
    form->setSpacing(3);
    outer->addLayout(form);
    StringLabel = label("StringLabel", "String");
    StringName = new QLabel("NONE", this);
    StringName->setObjectName("StringName");
    StringName->setFrameShape(QFrame::Box);
    StringName->setBackgroundRole(QPalette::Button);
    StringName->setAutoFillBackground(true);
    form->addWidget(StringLabel, 0, 0);
    form->addWidget(StringName, 0, 1);

    auto box = [&](const char* name, const char* initial) {
        auto* b = new QLineEdit(initial, this);
        b->setObjectName(name);
        b->setMinimumWidth(px(700));
        b->installEventFilter(this);
        return b;
    };
    auto row = [&](int r, QLabel* l, QLineEdit* b) {
        form->addWidget(l, r, 0);
        form->addWidget(b, r, 1);
    };
    Label1 = label("Label1", "Chainage Start");
    ChStartBox = box("ChStartBox", "");
    row(1, Label1, ChStartBox);
    Label2 = label("Label2", "Chainage End");
    ChEndBox = box("ChEndBox", "");
    row(2, Label2, ChEndBox);
    Label3 = label("Label3", "Chainage Interval");
    ChIntBox = box("ChIntBox", "0.5");
    row(3, Label3, ChIntBox);
    Label4 = label("Label4", "Height Above Ground");
    HeightBox = box("HeightBox", "2");
    row(4, Label4, HeightBox);

    auto check = [&](const char* name, const char* caption, bool checked, bool textLeft) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        c->setChecked(checked);
        if (textLeft) c->setLayoutDirection(Qt::RightToLeft);
        return c;
    };
    HugCheck = check("HugCheck", "Terrain Hugging", true, true);
    BombCheck = check("BombCheck", "Bomb Bay View", false, false);
    ChkLoop = check("ChkLoop", "Loop", true, true);
    // The options take whole rows: the panel is narrow.
    auto* options = new QGridLayout;
    options->addWidget(HugCheck, 0, 0, Qt::AlignLeft);
    options->addWidget(ChkLoop, 0, 1, Qt::AlignRight);
    form->addLayout(options, 5, 0, 1, 2);
    form->addWidget(BombCheck, 6, 0, 1, 2);
    OffsetBox = box("OffsetBox", "0");
    Label5 = label("Label5", "Offset From String");
    row(7, Label5, OffsetBox);
    OffsetOption[0] = new QRadioButton("-ve =Offset  Left", this);
    OffsetOption[1] = new QRadioButton("Offset Right", this);
    OffsetOption[0]->setObjectName("OffsetOption0");
    OffsetOption[1]->setObjectName("OffsetOption1");
    OffsetOption[0]->setChecked(true);
    form->addWidget(OffsetOption[0], 8, 0, 1, 2);
    form->addWidget(OffsetOption[1], 9, 0, 1, 2);
    form->setColumnStretch(1, 1);
    outer->addStretch(1);
    hide();
    // The display writes the chainage over the view in this window's font.
    DXDisplay::setOverlayFontSource([self = QPointer<DriveThroughDlg>(this)] { return self ? self->font() : QFont(); });
}

DriveThroughDlg::~DriveThroughDlg() {
    flags_->abortRun = true;
    flags_->stopRequested = true;
    flags_->paused = false;
    DirectXMod::WalkMode = false;
}

void DriveThroughDlg::setTarget(std::shared_ptr<RunTarget> target) { target_ = std::move(target); }

void DriveThroughDlg::showOver(QWidget* sidePanel, QWidget* cover) {
    if (!loaded_) load();
    for (QWidget* w : {sidePanel_.data(), cover_.data()})
        if (w) w->removeEventFilter(this);
    sidePanel_ = sidePanel;
    cover_ = cover;
    for (QWidget* w : {sidePanel, cover})
        if (w) w->installEventFilter(this);
    placeOverPanel();
    show();
    raise();
    setFocus();
}

void DriveThroughDlg::placeOverPanel() {
    if (!sidePanel_ || !parentWidget()) return;
    const QPoint topLeft = sidePanel_->mapTo(parentWidget(), QPoint(0, 0));
    // Down to the foot of the covered control, so nothing of it shows below
    // the dialog as if it were one of the dialog's own.
    int height = sizeHint().height();
    if (cover_)
        height = std::max(height, cover_->mapTo(parentWidget(), QPoint(0, cover_->height())).y() - topLeft.y());
    setGeometry(topLeft.x(), topLeft.y(), sidePanel_->width(), height);
}


void DriveThroughDlg::load() {
    loaded_ = true;
    flags_->abortRun = true;
    if (!target_->exists()) return;
    savedButtonStates_.fill(true);
    windowHandle_ = int32_t(effectiveWinId());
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

void DriveThroughDlg::chooseStringFile() {
    const std::string chosen = FILEOPS::Open_File_DLL("NST Files (*.nst)|*.NST", "", "Open", "", -1, 1, true);
    if (chosen.empty()) return;
    int slot = -1;
    if (!readStringFile(chosen, slot)) return;
    if (DisplayDesignString* d = target_->designString()) d->setStringNumber(int16_t(slot));
    StringName->setText(q(DesignStrings::table().stringName[size_t(slot)]));
    StartButton->setEnabled(true);
    StopButton->setEnabled(false);
}

std::string DriveThroughDlg::specialFolderPath(int32_t folderId) const {
    // The answer is held in 1,024 characters and ends at its first NUL.
    constexpr size_t BufferLength = 1024;
    std::string path = Lib_Browse::getShellFolderPath(windowHandle_, folderId, 0);
    if (const size_t nul = path.find('\0'); nul != std::string::npos) path.resize(nul);
    if (path.size() >= BufferLength) return {};
    return path;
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
    // The side panel or the covered control resized or moved: the dialog follows.
    if ((watched == sidePanel_ || watched == cover_) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOverPanel();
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
