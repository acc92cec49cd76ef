/*
 * Builds the "Shift" dialog by hand, placing each widget at twip coordinates through tw::place,
 * and connects its buttons and check boxes to the handlers below. The level check boxes (null,
 * specified, other model and the observation null box) clear each other: ticking one unticks the
 * others its handler names and then runs their handlers, so that labels, the level box and the
 * file frame stay in step. OK and Cancel record the outcome in kvr::DialogOK. The dialog filters
 * focus events of its line boxes: it selects all text on entry and checks known boxes for a number
 * on exit.
 */
#include "ShiftPoints.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

#include "DialogState.h"
#include "FILEOPS_Dialogs.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "JobSettings.h"
#include "LIB_CTRLControls.h"
#include "RtNumber.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace symbol_editor {

namespace {

// What a number box lets the user type: a sign, digits, one full stop and an
// exponent; the check on leaving the box decides whether the whole is a number.
QValidator* numberValidator(QObject* parent) {
    // Partial text passes while typing: "-1.5e" is accepted though it is not yet a number, while
    // "1.2.3" is refused because only one full stop can match.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?")),
                                           parent);
}

}  // namespace

void ShiftPoints::placeTwips(QWidget* w, double left, double top, double width, double height) {
    tw::place(w, left, top, width, height);
}

// Only the height changes; the current pixel width is kept.
void ShiftPoints::setHeightTwips(QWidget* w, double height) { w->resize(w->width(), tw::toPixelsY(height)); }

// Only the top changes; the current pixel left edge is kept.
void ShiftPoints::setTopTwips(QWidget* w, double top) { w->move(w->x(), tw::toPixelsY(top)); }

// CustomizeWindowHint with only WindowTitleHint asks for a title bar without the default window
// buttons.
ShiftPoints::ShiftPoints(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Shift"));
    // Labels sit 30 twips below the given top so their text lines up with the box on the same row;
    // rows are 300 twips apart (180, 480, 780).
    auto label = [](const char* text, QWidget* in, double l, double t, double w) {
        auto* lab = new QLabel(QString::fromLatin1(text), in);
        tw::place(lab, l, t + 30, w, 255);
        return lab;
    };
    // Every box made here gets the dialog as its event filter, so its focus events reach
    // eventFilter; boxes missing from eventFilter's name table only get the select-all.
    auto box = [this](QWidget* in, double l, double t, const char* text = "") {
        auto* b = new QLineEdit(QString::fromLatin1(text), in);
        tw::place(b, l, t, 1215, 285);
        b->installEventFilter(this);
        return b;
    };
    auto check = [](const char* text, QWidget* in, double l, double t, double w) {
        auto* c = new QCheckBox(QString::fromLatin1(text), in);
        tw::place(c, l, t, w, 255);
        return c;
    };
    Frame1 = new QGroupBox(this);
    tw::place(Frame1, 960, 120, 3192, 1152);
    Label1 = label("Shift &eastings by:", Frame1, 120, 180, 1560);
    east = box(Frame1, 1740, 180);
    Label2 = label("Shift &northings by:", Frame1, 120, 480, 1560);
    north = box(Frame1, 1740, 480);
    Label3 = label("Shift &levels by:", Frame1, 120, 780, 1560);
    level = box(Frame1, 1740, 780);
    // A buddy lets the & shortcut in the label text move the focus to its box.
    Label1->setBuddy(east);
    Label2->setBuddy(north);
    Label3->setBuddy(level);
    NullCheck = check("Give selected points n&ull level", this, 960, 1380, 3400);
    SpecifiedCheck = check("Shift selected points to  specified level", this, 960, 1680, 3600);
    OtherModelCheck = check("Give selected points levels from another model", this, 960, 1980, 3900);
    // While hidden, OtherModelCheck cannot block OK, because OK's file test also requires the box
    // to be visible.
    OtherModelCheck->hide();

    Frame2 = new QGroupBox(this);
    tw::place(Frame2, 600, 1320, 3912, 912);
    Label4 = label("&Offset line horizontally by:", Frame2, 120, 180, 2300);
    OffsetLine = box(Frame2, 2460, 180);
    Label8 = label("Offset level of line by:", Frame2, 120, 480, 2300);
    OffsetLineLevel = box(Frame2, 2460, 480);
    Label4->setBuddy(OffsetLine);

    FileFrame = new QGroupBox(this);
    tw::place(FileFrame, 120, 2220, 4815, 2895);
    // Stays hidden until OtherModelCheck is ticked.
    FileFrame->hide();
    Label9 = label("File:", FileFrame, 60, 120, 400);
    primaryList = new QComboBox(FileFrame);
    primaryList->addItem(QStringLiteral("None"));
    tw::place(primaryList, 480, 120, 3780, 315);
    OpenFileButton = new QPushButton(QStringLiteral("..."), FileFrame);
    tw::place(OpenFileButton, 4320, 120, 375, 315);
    dipCheck = check("Use dipped levels", FileFrame, 120, 540, 2400);
    Label10 = label("Shift background leves by:", FileFrame, 120, 840, 2400);
    // Starts at "0.000" and is not in the validator list below, so it takes any text.
    levelCorrectionBox = box(FileFrame, 2640, 840, "0.000");
    const char* shifts[3] = {"Shift all selected", "Shift only selected points above the other model",
                             "Shift only selected points below the other model"};
    // The three options stack 270 twips apart (tops 1200, 1470, 1740); sharing FileFrame as parent
    // makes them one exclusive group.
    for (int i = 0; i < 3; ++i) {
        shiftOption[size_t(i)] = new QRadioButton(QString::fromLatin1(shifts[i]), FileFrame);
        tw::place(shiftOption[size_t(i)], 120, 1200 + 270 * i, 4500, 255);
    }
    shiftOption[0]->setChecked(true);
    Frame4 = new QGroupBox(QStringLiteral("If a point falls outside the other model......"), FileFrame);
    tw::place(Frame4, 120, 2040, 4575, 735);
    const char* extends[3] = {"Null Level", "Extend Model", "Near Level"};
    // Laid side by side 1500 twips apart (lefts 120, 1620, 3120) inside Frame4, so they form a
    // group separate from shiftOption.
    for (int i = 0; i < 3; ++i) {
        extendOption[size_t(i)] = new QRadioButton(QString::fromLatin1(extends[i]), Frame4);
        tw::place(extendOption[size_t(i)], 120 + 1500 * i, 360, 1400, 255);
    }
    extendOption[0]->setChecked(true);

    Frame3 = new QGroupBox(this);
    tw::place(Frame3, 120, 6120, 4752, 1995);
    Label5 = label("Apply constant to target height:", Frame3, 120, 180, 2900);
    txtTargetHt = box(Frame3, 3120, 180);
    Label6 = label("Apply constant to slope distance:", Frame3, 120, 480, 2900);
    txtSlopeDist = box(Frame3, 3120, 480);
    Label7 = label("Apply constant to vertical angle:", Frame3, 120, 780, 2900);
    mebAngle = box(Frame3, 3120, 780);
    // The mask allows an optional sign or digit followed by optional digits, up to three before
    // and four after the point.
    mebAngle->setInputMask(QStringLiteral("#999.9999"));
    optVAsign[0] = new QRadioButton(QStringLiteral("Vertical angle is clockwise (+ve)"), Frame3);
    optVAsign[1] = new QRadioButton(QStringLiteral("Vertical angle is anticlockwise (-ve)"), Frame3);
    for (int i = 0; i < 2; ++i) {
        // Right-to-left puts each button's circle on the right of its text.
        optVAsign[size_t(i)]->setLayoutDirection(Qt::RightToLeft);
        tw::place(optVAsign[size_t(i)], 120, 1080 + 270 * i, 4400, 255);
    }
    optVAsign[0]->setChecked(true);
    NullCheckObs = check("Give selected points n&ull level", Frame3, 120, 1680, 3400);

    // Each validator is parented to its box and goes with it; mebAngle relies on its mask and
    // levelCorrectionBox has neither.
    for (QLineEdit* b : {east, north, level, OffsetLine, OffsetLineLevel, txtSlopeDist, txtTargetHt})
        b->setValidator(numberValidator(b));

    OKButton = new QPushButton(QStringLiteral("Ok"), this);
    // Enter in the dialog presses OK.
    OKButton->setDefault(true);
    tw::place(OKButton, 1320, 5160, 1095, 375);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 2640, 5160, 1095, 375);
    connect(OKButton, &QPushButton::clicked, this, &ShiftPoints::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &ShiftPoints::cancelButton_Click);
    connect(NullCheck, &QCheckBox::clicked, this, &ShiftPoints::NullCheck_Click);
    connect(NullCheckObs, &QCheckBox::clicked, this, &ShiftPoints::NullCheckObs_Click);
    connect(SpecifiedCheck, &QCheckBox::clicked, this, &ShiftPoints::SpecifiedCheck_Click);
    connect(OtherModelCheck, &QCheckBox::clicked, this, &ShiftPoints::OtherModelCheck_Click);
    connect(OpenFileButton, &QPushButton::clicked, this, &ShiftPoints::OpenFileButton_Click);
    // The client size is the outer design size less tw::FrameWidth and tw::FrameHeight, converted
    // to pixels.
    resize(tw::toPixelsX(5085 - tw::FrameWidth), tw::toPixelsY(5610 - tw::FrameHeight));
    kvr::installFunctionKeys(this);
}

// Refuses only when the other-model box is both ticked and shown and no file has been chosen
// (empty or "<NONE>"); the dialog then stays open.
void ShiftPoints::OKButton_Click() {
    if (OtherModelCheck->isChecked() && OtherModelCheck->isVisible() && (fileName_.empty() || fileName_ == "<NONE>")) {
        kvr::ui::msgBox("Please select the model file that points should be shifted to.", kvr::ui::vbExclamation,
                        "No File Selected");
        return;
    }
    // -1 marks OK for the caller; Cancel stores 0.
    kvr::DialogOK = -1;
    done(QDialog::Accepted);
    hide();
}

void ShiftPoints::cancelButton_Click() {
    kvr::DialogOK = 0;
    done(QDialog::Rejected);
    hide();
}

// A ticked null box disables the level box and its label, and unticking enables them again.
void ShiftPoints::NullCheck_Click() {
    const bool ticked = NullCheck->isChecked();
    Label3->setEnabled(!ticked);
    level->setEnabled(!ticked);
    if (ticked) {
        // Unticking from code runs the box's own handler, as a click does.
        if (OtherModelCheck->isChecked()) OtherModelCheck->setChecked(false), OtherModelCheck_Click();
        if (SpecifiedCheck->isChecked()) SpecifiedCheck->setChecked(false), SpecifiedCheck_Click();
    }
}

// Shares Label3 and the level box with NullCheck, so either null box disables them.
void ShiftPoints::NullCheckObs_Click() {
    const bool ticked = NullCheckObs->isChecked();
    Label3->setEnabled(!ticked);
    level->setEnabled(!ticked);
    if (ticked) {
        if (OtherModelCheck->isChecked()) OtherModelCheck->setChecked(false), OtherModelCheck_Click();
        if (SpecifiedCheck->isChecked()) SpecifiedCheck->setChecked(false), SpecifiedCheck_Click();
    }
}

// Ticked, the level and line-level boxes take absolute values ("to"); unticked, they take offsets
// ("by"). The level box is enabled first because a ticked NullCheck may have disabled it.
void ShiftPoints::SpecifiedCheck_Click() {
    if (SpecifiedCheck->isChecked()) {
        Label3->setText(QStringLiteral("Shift levels to:"));
        level->setEnabled(true);
        if (NullCheck->isChecked()) NullCheck->setChecked(false), NullCheck_Click();
        if (OtherModelCheck->isChecked()) OtherModelCheck->setChecked(false), OtherModelCheck_Click();
        Label8->setText(QStringLiteral("Shift Levels of line to:"));
    } else {
        Label3->setText(QStringLiteral("Shift levels by:"));
        Label8->setText(QStringLiteral("Offset level of line by:"));
    }
}

// Unticked: the level box is enabled and the file frame hidden. Ticked: the level shift is forced
// to "0.000" and locked, since levels then come from the chosen model.
void ShiftPoints::OtherModelCheck_Click() {
    if (!OtherModelCheck->isChecked()) {
        level->setEnabled(true);
        FileFrame->hide();
        return;
    }
    if (NullCheck->isChecked()) NullCheck->setChecked(false), NullCheck_Click();
    if (SpecifiedCheck->isChecked()) SpecifiedCheck->setChecked(false), SpecifiedCheck_Click();
    level->setText(QStringLiteral("0.000"));
    level->setEnabled(false);
    FileFrame->show();
    primaryList->show();
}

// A cancelled or "<NONE>" choice leaves any earlier file in place.
void ShiftPoints::OpenFileButton_Click() {
    const std::string chosen = FILEOPS::OpenFile("GPF", kvr::JobFolder + "/" + kvr::CoordFolderName, "File Open", "");
    if (!chosen.empty() && chosen != "<NONE>") fileName_ = chosen;
}

bool ShiftPoints::checkNumeric(QLineEdit* box, const std::string& name, QWidget* next) {
    // Leaving a box for Cancel skips the check, so the dialog can be cancelled with bad text.
    if (next == CancelButton) return true;
    const std::string text = box->text().toStdString();
    if (text.empty() || kvr::rt::IsNumeric(text)) return true;
    kvr::ui::msgBox(name + " must be numeric", kvr::ui::vbExclamation);
    box->setFocus();
    return false;
}

bool ShiftPoints::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Deferring the select-all to the event loop lets the click that gave the focus finish first,
    // so the click's cursor placement does not undo the selection.
    if (box && event->type() == QEvent::FocusIn) QTimer::singleShot(0, box, [box] { LIB_CTRL::selectAllText(*box); });
    // The message box and setFocus move the focus again, which sends another FocusOut; checking_
    // stops that from starting a second check.
    if (box && event->type() == QEvent::FocusOut && !checking_) {
        // Member pointers map the box that lost focus to the field name shown in the message; the
        // table is built once for all dialogs.
        static const std::pair<QLineEdit* ShiftPoints::*, const char*> names[] = {
            {&ShiftPoints::east, "East"},           {&ShiftPoints::north, "North"},
            {&ShiftPoints::level, "Level"},         {&ShiftPoints::OffsetLine, "Offset"},
            {&ShiftPoints::OffsetLineLevel, "line levels"}, {&ShiftPoints::txtSlopeDist, "Slope distance"},
            {&ShiftPoints::txtTargetHt, "Target height"}};
        for (const auto& [member, name] : names)
            if (this->*member == box) {
                checking_ = true;
                // During FocusOut, the application's focus widget is the one taking the focus,
                // which checkNumeric compares with Cancel.
                checkNumeric(box, name, QApplication::focusWidget());
                checking_ = false;
            }
    }
    // Events are passed on and never swallowed, so the boxes still get their own focus handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace symbol_editor
