/*
 * Builds the Grid Setup dialog's controls in code and orders the two spacing rows, and their tab
 * order, by NorthingFirst. An application-wide focusChanged watch checks each spacing box as the
 * focus leaves it: a box whose text is not a number takes the focus back. OK needs at least one
 * nonzero spacing; OK and Cancel both set DialogOK. The dialog's own reject path runs through
 * Cancel. setCaptionColour stores the grid colour and paints the colour frame's caption with it.
 */
#include "GridSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ColourChooser.h"
#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_CTRLControls.h"
#include "LIB_STRG.h"
#include "RtNumber.h"

namespace kvr::printing {

namespace {

// Selects the whole text of a box when it gets the focus.
class SelectAllOnFocus final : public QObject {
public:
    using QObject::QObject;
    // The selection is made from a zero timer, after the focus event has been delivered. Returning
    // false lets the box handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, [box] { LIB_CTRL::selectAllText(*box); });
        return false;
    }
};

}  // namespace

GridSetup::GridSetup(QWidget* parent) : QDialog(parent) {
    setObjectName("GridSetup");
    setWindowTitle("Grid Setup");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Frame1 = new QGroupBox("Spacing", this);
    Label2 = new QLabel("&East:", Frame1);
    EFreq = new QLineEdit("Text1", Frame1);
    EFreq->setObjectName("EFreq");
    Label2->setBuddy(EFreq);
    Label3 = new QLabel("&North:", Frame1);
    NFreq = new QLineEdit("Text2", Frame1);
    NFreq->setObjectName("NFreq");
    Label3->setBuddy(NFreq);
    ScaleOpt = new QCheckBox("Sho&w spacing", Frame1);
    ScaleOpt->setObjectName("ScaleOpt");
    ScaleOpt->setChecked(true);
    auto* spacing = new QGridLayout(Frame1);
    // The East row comes first, the North row first where northings lead.
    const bool northFirst = kvr::NorthingFirst != 0;
    // With northings first, North takes row 0 and East row 1; otherwise the reverse. The "Show
    // spacing" box stays in row 2 in either case.
    spacing->addWidget(Label2, northFirst ? 1 : 0, 0);
    spacing->addWidget(EFreq, northFirst ? 1 : 0, 1);
    spacing->addWidget(Label3, northFirst ? 0 : 1, 0);
    spacing->addWidget(NFreq, northFirst ? 0 : 1, 1);
    spacing->addWidget(ScaleOpt, 2, 0, 1, 2);

    Frame2 = new QGroupBox("Origin", this);
    GridOriginOption[0] = new QRadioButton("At &zero", Frame2);
    GridOriginOption[1] = new QRadioButton("At &display origin", Frame2);
    GridOriginOption[0]->setChecked(true);
    auto* origin = new QVBoxLayout(Frame2);
    for (int i = 0; i < 2; ++i) {
        GridOriginOption[i]->setObjectName(QString("GridOriginOption%1").arg(i));
        origin->addWidget(GridOriginOption[i]);
    }

    Frame3 = new QGroupBox("Display", this);
    const char* modes[3] = {"&Intersections", "&Side bars", "&Full grid"};
    auto* display = new QVBoxLayout(Frame3);
    for (int i = 0; i < 3; ++i) {
        DisplayOpt[i] = new QRadioButton(modes[i], Frame3);
        DisplayOpt[i]->setObjectName(QString("DisplayOpt%1").arg(i));
        display->addWidget(DisplayOpt[i]);
    }
    DisplayOpt[2]->setChecked(true);

    ColourFrame = new QGroupBox("Colour", this);
    ColourFrame->setObjectName("ColourFrame");
    ChangeColourButton = new QPushButton("&Change...", ColourFrame);
    ChangeColourButton->setObjectName("ChangeColourButton");
    ChangeColourButton->setAutoDefault(false);
    (new QVBoxLayout(ColourFrame))->addWidget(ChangeColourButton);
    // Sets the same starting value as colour_ and also paints the caption, so the frame shows the
    // colour before the caller sets one.
    setCaptionColour(0x00C00000);

    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setAutoDefault(false);

    auto* outer = new QGridLayout(this);
    outer->addWidget(Frame1, 0, 0);
    outer->addWidget(Frame2, 1, 0);
    outer->addWidget(Frame3, 0, 1);
    outer->addWidget(ColourFrame, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    outer->addLayout(buttons, 2, 0, 1, 2);

    // The tab order follows the rows as laid out above, and then goes on to the "Show spacing"
    // box.
    if (northFirst) {
        setTabOrder(NFreq, EFreq);
        setTabOrder(EFreq, ScaleOpt);
    } else {
        setTabOrder(EFreq, NFreq);
        setTabOrder(NFreq, ScaleOpt);
    }
    auto* selectAll = new SelectAllOnFocus(this);
    EFreq->installEventFilter(selectAll);
    NFreq->installEventFilter(selectAll);
    // The connection is kept so that the destructor can end this application-wide watch.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget* from, QWidget* to) { focusMoved(from, to); });
    connect(ChangeColourButton, &QPushButton::clicked, this, [this] { ChangeColourButton_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    kvr::installFunctionKeys(this);
    resize(4530 / 15, 3480 / 15);
}

// The dialog's own destruction hides it and moves the focus: the watch ends
// before, so no focus move reaches a dialog being taken apart.
GridSetup::~GridSetup() { disconnect(focusWatch_); }

void GridSetup::setCaptionColour(int32_t colour) {
    colour_ = colour;
    // Only the frame palette's WindowText changes, which is the colour of the group box's caption.
    QPalette p = ColourFrame->palette();
    p.setColor(QPalette::WindowText, kvr::ui::toQColor(colour));
    ColourFrame->setPalette(p);
}

void GridSetup::focusMoved(QWidget* from, QWidget* to) {
    // The focus given back to a refused box leaves the other box unchecked,
    // so two refused boxes never hand the focus to and fro.
    if (returning_) {
        // The flag is cleared only when the focus actually reaches the refused box; focus moves
        // before that are ignored.
        if (to == returning_) returning_ = nullptr;
        return;
    }
    // Nothing is checked while the dialog is hidden, when the focus did not come from a spacing
    // box, or when it goes to Cancel, so the user can still cancel with a bad spacing.
    if (!isVisible() || (from != EFreq && from != NFreq) || to == CancelButton) return;
    // The check is skipped when the focus moves into another window. A null target, the focus
    // leaving the application, is still checked.
    if (to && to->window() != this) return;
    // from is one of the two spacing boxes at this point.
    auto* box = static_cast<QLineEdit*>(from);
    if (!LIB_STRG::isValidNumber(kvr::rt::Variant(box->text().toStdString()))) {
        returning_ = box;
        // The focus is returned on the next pass of the event loop, after the current focus change
        // has finished.
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
}

void GridSetup::ChangeColourButton_Click() {
    // Starts from the grid's colour; a cancelled choice keeps it.
    if (const auto chosen = kvr::ui::chooseProgramColour(colour_, this)) setCaptionColour(*chosen);
}

void GridSetup::OKButton_Click() {
    // OK is refused only when both spacings evaluate to 0. Example: East "0" with North "5" is
    // accepted.
    if (kvr::rt::Val(EFreq->text().toStdString()) != 0 || kvr::rt::Val(NFreq->text().toStdString()) != 0) {
        kvr::DialogOK = kvr::vbTrue;
        // accept hides the dialog; the caller reads the controls afterwards.
        accept();
        return;
    }
    // The dialog stays open and DialogOK is left as it was.
    kvr::ui::msgBox("No interval set.", kvr::ui::vbExclamation, "Setup Grid");
}

void GridSetup::CancelButton_Click() {
    kvr::DialogOK = kvr::vbFalse;
    QDialog::reject();
}

// Escape and the window's close button both call reject in Qt, so they end through Cancel with
// DialogOK false.
void GridSetup::reject() { CancelButton_Click(); }

}  // namespace kvr::printing
