/*
 * Shows the modal "Spot Heights" dialog, with one frame for text spot heights and one for block
 * text attributes, each headed by a check box and holding lower-limit, upper-limit and code boxes.
 * The constructor loads the saved settings from the given file, or from spot::settingsFile() when
 * the name is empty. The check boxes enable their frames and the OK button. The limit boxes are
 * checked for a number when they lose focus and again on OK, which writes the settings and
 * accepts. Cancel and Escape reject, and the window's close request is ignored.
 */
#include "DWGSHDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "Interaction.h"
#include "LIB_CTRLControls.h"
#include "TwipsGeometry.h"

namespace Lib_DWGImport {

namespace {

namespace spot = kvr::cad::spot;

// A check box that a user clicks between checked and unchecked only; a
// greyed value (2) comes only from the settings file, and a click on it
// checks the box.
class SettingCheck final : public QCheckBox {
public:
    // Tristate lets the settings file show a greyed state, while the overridden nextCheckState
    // keeps user clicks to checked and unchecked.
    SettingCheck(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) { setTristate(true); }

protected:
    // From greyed, a click gives Checked because the state is not Checked.
    void nextCheckState() override { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }
};

// Setting 1 maps to checked and 2 to greyed; any other value maps to unchecked.
Qt::CheckState stateOf(int value) {
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

int valueOf(const QCheckBox* box) {
    return box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

std::string textOf(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

DWGSHDialog::DWGSHDialog(QWidget* parent, std::string iniFile)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      iniFile_(iniFile.empty() ? spot::settingsFile() : std::move(iniFile)) {
    setWindowTitle("Spot Heights");
    setModal(true);
    auto frame = [this](const char* name, double left, double top, double width, double height) {
        auto* f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        kvr::twips::place(f, left, top, width, height);
        return f;
    };
    Frame3 = frame("Frame3", 30, 0, 3135, 1515);
    Frame1 = frame("Frame1", 60, 1560, 4515, 1515);
    // The check boxes lie on the top edges of their frames as headings.
    LevCheck = new SettingCheck("Text as Sport Heights", this);
    LevCheck->setObjectName("LevCheck");
    kvr::twips::place(LevCheck, 120, 0, 2400, 285);
    BlockCheck = new SettingCheck("Block Text Attributes", this);
    BlockCheck->setObjectName("BlockCheck");
    kvr::twips::place(BlockCheck, 180, 1560, 2400, 285);
    // The filled background hides the frame's border behind the caption, and raise keeps the box
    // drawn above its frame.
    for (QCheckBox* c : {LevCheck, BlockCheck}) {
        c->setAutoFillBackground(true);
        // These states are set before the signals are connected at the end of construction, so no
        // apply function runs while the frame widgets are still null.
        c->setCheckState(Qt::Checked);
        c->raise();
    }
    // Index 0 is the text frame (Frame3) and index 1 the block frame (Frame1); object names get
    // "(0)" or "(1)" appended.
    for (int i = 0; i < 2; ++i) {
        QFrame* f = i == 0 ? Frame3 : Frame1;
        const QString n = QString("(%1)").arg(i);
        auto label = [&](const char* name, const char* caption, double top, double width, double height) {
            auto* l = new QLabel(caption, f);
            l->setObjectName(QString(name) + n);
            kvr::twips::place(l, 180, top, width, height);
            return l;
        };
        auto box = [&](const char* name, double top) {
            auto* b = new QLineEdit(f);
            b->setObjectName(QString(name) + n);
            kvr::twips::place(b, 1500, top, 1455, 315);
            return b;
        };
        // These widgets are children of the frame, so their positions are in twips from the
        // frame's corner.
        Label1[size_t(i)] = label("Label1", "&Lower Limit", 360, 1290, 255);
        LowerLimit[size_t(i)] = box("LowerLimit", 360);
        Label2[size_t(i)] = label("Label2", "&Upper Limit", 720, 1290, 255);
        UpperLimit[size_t(i)] = box("UpperLimit", 720);
        Label10[size_t(i)] = label("Label10", "Code", 1080, 375, 195);
        Label10[size_t(i)]->adjustSize();
        txtSH[size_t(i)] = box("txtSH", 1080);
        // The buddies let the &L and &U mnemonics move focus into the limit boxes.
        Label1[size_t(i)]->setBuddy(LowerLimit[size_t(i)]);
        Label2[size_t(i)]->setBuddy(UpperLimit[size_t(i)]);
        // Only the limit boxes are filtered; the code box is never checked for a number.
        for (QLineEdit* b : {LowerLimit[size_t(i)], UpperLimit[size_t(i)]}) b->installEventFilter(this);
    }
    Label6 = new QLabel("(Leave blank for CAD Name)", Frame1);
    Label6->setObjectName("Label6");
    Label6->setWordWrap(true);
    kvr::twips::place(Label6, 3030, 900, 1425, 525);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    kvr::twips::place(OKButton, 3300, 120, 1215, 375);
    // Enter presses OK; Cancel is never made the default by focus.
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);
    kvr::twips::place(CancelButton, 3300, 600, 1215, 375);
    // The connections come after every widget exists, because the apply functions touch both
    // frames' widgets and the OK button.
    connect(LevCheck, &QCheckBox::stateChanged, this, [this] { applyLevCheck(); });
    connect(BlockCheck, &QCheckBox::stateChanged, this, [this] { applyBlockCheck(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // The settings, then the enabling of both frames whatever changed.
    const spot::SpotHeightSettings s = spot::readSettings(iniFile_);
    LevCheck->setCheckState(stateOf(s.levCheck));
    LowerLimit[0]->setText(QString::fromStdString(s.lowerLimit));
    UpperLimit[0]->setText(QString::fromStdString(s.upperLimit));
    txtSH[0]->setText(QString::fromStdString(s.spots));
    BlockCheck->setCheckState(stateOf(s.blockLevCheck));
    LowerLimit[1]->setText(QString::fromStdString(s.blockLowerLimit));
    UpperLimit[1]->setText(QString::fromStdString(s.blockUpperLimit));
    txtSH[1]->setText(QString::fromStdString(s.blockSpots));
    applyLevCheck();
    applyBlockCheck();

    // Tall enough for the block frame whole (its code row lay below a client
    // area of 3165 twips less the caption).
    constexpr double FormWidth = 4710, FormHeight = 3540;
    kvr::twips::placeForm(this, (kvr::twips::screenWidth() - FormWidth) / 2,
                          (kvr::twips::screenHeight() - FormHeight) / 2, FormWidth, FormHeight);
    // The dialog is centred on the screen at the form size, then locked at that size.
    setFixedSize(size());
}

// Here a greyed box counts as in use, unlike in applyLevCheck and okClicked, where only Checked
// does.
bool DWGSHDialog::CheckLimits() const { return LevCheck->checkState() != Qt::Unchecked; }
bool DWGSHDialog::CheckBlockLimits() const { return BlockCheck->checkState() != Qt::Unchecked; }

double DWGSHDialog::MinVal(int index) const {
    // Index 0 reads the text frame; any other index reads the block frame.
    return spot::limitValue(textOf(LowerLimit.at(size_t(index == 0 ? 0 : 1))));
}

double DWGSHDialog::MaxVal(int index) const {
    return spot::limitValue(textOf(UpperLimit.at(size_t(index == 0 ? 0 : 1))));
}

std::string DWGSHDialog::SpotHeightCode(int index) const { return textOf(txtSH.at(size_t(index == 0 ? 0 : 1))); }

// Both frames are saved whether or not they are enabled, and a greyed box is saved as 2, so it
// reloads greyed.
spot::SpotHeightSettings DWGSHDialog::settings() const {
    spot::SpotHeightSettings s;
    s.levCheck = valueOf(LevCheck);
    s.lowerLimit = textOf(LowerLimit[0]);
    s.upperLimit = textOf(UpperLimit[0]);
    s.spots = textOf(txtSH[0]);
    s.blockLevCheck = valueOf(BlockCheck);
    s.blockLowerLimit = textOf(LowerLimit[1]);
    s.blockUpperLimit = textOf(UpperLimit[1]);
    s.blockSpots = textOf(txtSH[1]);
    return s;
}

void DWGSHDialog::applyLevCheck() {
    // A greyed box counts as not checked here.
    const bool on = LevCheck->checkState() == Qt::Checked;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[0], Label2[0], LowerLimit[0], UpperLimit[0], txtSH[0],
                                                      Label10[0], Frame3})
        w->setEnabled(on);
    // OK stays enabled while either frame is checked; with both unchecked or greyed it is
    // disabled.
    OKButton->setEnabled(on || BlockCheck->checkState() == Qt::Checked);
}

void DWGSHDialog::applyBlockCheck() {
    const bool on = BlockCheck->checkState() == Qt::Checked;
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[1], Label2[1], LowerLimit[1], UpperLimit[1], txtSH[1],
                                                      Label10[1], Label6, Frame1})
        w->setEnabled(on);
    OKButton->setEnabled(on || LevCheck->checkState() == Qt::Checked);
}

// Returns an empty string when the text passes spot::limitBoxPasses; otherwise the message names
// the lower or upper limit by which box it is.
std::string DWGSHDialog::limitMessage(const QLineEdit* box) const {
    if (spot::limitBoxPasses(textOf(box))) return {};
    const bool lower = box == LowerLimit[0] || box == LowerLimit[1];
    return lower ? "Lower Limit must be numeric." : "Upper Limit must be numeric.";
}

void DWGSHDialog::refuse(QLineEdit* box, const std::string& message) {
    // While the message box is up, the focus-out it causes must not start a second message;
    // eventFilter tests this flag.
    refusing_ = true;
    kvr::ui::msgBox(message, kvr::ui::vbOKOnly);
    refusing_ = false;
    box->setFocus(Qt::OtherFocusReason);
    // Again once the focus change that lost it has ended.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}

// Selects all text when a limit box gains focus, and checks the box when it loses focus. The event
// is always passed on, never consumed.
bool DWGSHDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        LIB_CTRL::selectAllText(*box);
        // A mouse press would put the caret back after the selection.
        QTimer::singleShot(0, box, [box] { LIB_CTRL::selectAllText(*box); });
    } else if (box && event->type() == QEvent::FocusOut && !refusing_ && isVisible()) {
        // Leaving the window (a message box, another program) is no leaving of the box.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const std::string message = limitMessage(box);
            if (!message.empty()) refuse(box, message);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DWGSHDialog::okClicked() {
    // The limits of each frame in use are numbers (or empty) before anything is written.
    for (int i = 0; i < 2; ++i) {
        // A greyed or unchecked frame is not checked, since its boxes are disabled.
        if ((i == 0 ? LevCheck : BlockCheck)->checkState() != Qt::Checked) continue;
        for (QLineEdit* box : {LowerLimit[size_t(i)], UpperLimit[size_t(i)]}) {
            const std::string message = limitMessage(box);
            if (message.empty()) continue;
            // Only the first failing box is reported; the dialog stays open and nothing is saved.
            refuse(box, message);
            return;
        }
    }
    // A failed write only warns: the dialog is still accepted, and the values stay readable
    // through the accessors.
    ok_ = true;
    if (!spot::writeSettings(settings(), iniFile_))
        kvr::ui::msgBox("The spot height options could not be saved to " + iniFile_ +
                            "; they hold for this import only.",
                        kvr::ui::vbExclamation);
    hide();
    done(Accepted);
}

// Cancel and Escape both arrive here; ok_ is cleared so OK_Pressed-style checks see a cancel.
void DWGSHDialog::reject() {
    ok_ = false;
    hide();
    QDialog::done(Rejected);
}

// Close requests from the title bar or the system are refused, so the dialog ends only through OK,
// Cancel or Escape.
void DWGSHDialog::closeEvent(QCloseEvent* e) { e->ignore(); }

}  // namespace Lib_DWGImport
