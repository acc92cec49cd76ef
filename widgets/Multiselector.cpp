/*
 * Builds the multi-select dialog at fixed twip positions and refits it each time it is shown or
 * activated. OK and the options button set the shared DialogOK flag and only hide the dialog,
 * which ends its exec. Cancel clears the flag and rejects, and Escape and the close box go through
 * Cancel. activate moves the button column to the fitted layout at each call and adds the second
 * export option only on the first.
 */
#include "Multiselector.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "DialogState.h"
#include "Errors.h"
#include "FunctionKeyFilter.h"
#include "ListDialogFit.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {
// Twip offsets of the list, the rows of the button column and the radio options; every refit keeps
// FormHeight.
constexpr double ListTop = 480;
constexpr double OkTop = 480;
constexpr double CancelTop = 900;
constexpr double AllTop = 1320;
constexpr double OptionsTop = 1740;
constexpr double OptTop = 2220;
constexpr double FormHeight = 3315;
}  // namespace

Multiselector::Multiselector(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The flag is shared between dialogs, so each new dialog starts it false.
    kvr::DialogOK = kvr::vbFalse;
    setWindowTitle(QStringLiteral("Multi-select"));

    Prompt = new QLabel(QStringLiteral("&Select items:"), this);
    tw::place(Prompt, 120, 120, 3000, 285);
    ItemList = new QListWidget(this);
    ItemList->setSelectionMode(QAbstractItemView::MultiSelection);
    Prompt->setBuddy(ItemList);
    tw::place(ItemList, 180, ListTop, 2200, 2415);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    tw::place(OKButton, 2545, OkTop, 1275, 375);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 2545, CancelTop, 1275, 375);
    AllButton = new QPushButton(QStringLiteral("&All"), this);
    tw::place(AllButton, 2545, AllTop, 615, 375);
    NoneButton = new QPushButton(QStringLiteral("&None"), this);
    tw::place(NoneButton, 3205, AllTop, 615, 375);
    cmdOptions = new QPushButton(QStringLiteral("String Graphics"), this);
    tw::place(cmdOptions, 2545, OptionsTop, 1275, 375);
    cmdOptions->hide();

    auto* opt0 = new QRadioButton(this);
    tw::place(opt0, 2545, OptTop, 1275, 255);
    opt0->setChecked(true);
    // opt[0] exists from construction, hidden and checked, whatever the usage.
    opt0->hide();
    opt.push_back(opt0);

    SelectedPtsCheck = new QCheckBox(QStringLiteral("Selected points only"), this);
    tw::place(SelectedPtsCheck, 180, 2955, 2200, 255);
    SelectedPtsCheck->hide();

    connect(OKButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbTrue;
        hide();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbFalse;
        done(QDialog::Rejected);
    });
    connect(AllButton, &QPushButton::clicked, this, &Multiselector::selectAll);
    connect(NoneButton, &QPushButton::clicked, this, &Multiselector::selectNone);
    connect(cmdOptions, &QPushButton::clicked, this, [this] {
        // With any other caption this button does nothing, and the dialog stays open.
        if (windowTitle().trimmed() != QLatin1String("Show String")) return;
        kvr::DialogOK = kvr::vbTrue;
        cmdOptionsTag = QStringLiteral("Options Button was clicked.");
        hide();
    });

    tw::placeForm(this, 0, 0, 5025, FormHeight);
    kvr::installFunctionKeys(this);
}

void Multiselector::selectAll() {
    for (int i = 0; i < ItemList->count(); ++i) ItemList->item(i)->setSelected(true);
}

void Multiselector::selectNone() {
    for (int i = 0; i < ItemList->count(); ++i) ItemList->item(i)->setSelected(false);
}

std::vector<bool> Multiselector::selection() const {
    std::vector<bool> out;
    for (int i = 0; i < ItemList->count(); ++i) out.push_back(ItemList->item(i)->isSelected());
    return out;
}

void Multiselector::activate() {
    Errors::StepRunner run(windowTitle().toStdString());
    // A failed step ends the activation, and the later moves are not done.
    if (!fitListDialogToItems(run, *this, *ItemList, FormHeight, layout_)) return;
    const auto& l = layout_;
    for (QWidget* b : {static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton),
                       static_cast<QWidget*>(cmdOptions), static_cast<QWidget*>(AllButton)}) {
        // Each button keeps its current vertical place, turned from pixels into twips, and moves
        // only to the layout's left edge.
        if (!run.step([&] { tw::move(b, l.buttonsLeft, tw::perPixelY() * b->y()); })) return;
    }
    if (!run.step([&] { tw::move(NoneButton, l.noneLeft, AllTop); })) return;
    // Cleared at every activation, so the tag reports only a click made since the last one.
    cmdOptionsTag.clear();

    // Guarded by firstActivation_, which the end of activate clears, so later refits do not add
    // the format buttons again.
    if (firstActivation_ && usage_ == QLatin1String("GSI Export")) {
        if (!run.step([&] { opt[0]->setText(QStringLiteral("GSI 8")); })) return;
        if (!run.step([&] {
                auto* opt1 = new QRadioButton(QStringLiteral("GSI 16"), this);
                tw::place(opt1, 0, 0, 1275, 255);
                opt.push_back(opt1);
            }))
            return;
        if (!run.step([&] {
                for (auto* o : opt) {
                    tw::move(o, l.buttonsLeft, OptTop);
                    o->show();
                }
                // Both options first move to the option row, then opt[1] is placed 300 twips below
                // opt[0].
                tw::move(opt[1], l.buttonsLeft, OptTop + 300);
            }))
            return;
    }
    firstActivation_ = false;
}

void Multiselector::showEvent(QShowEvent* event) {
    // showEvent and WindowActivate both call activate, so the layout is refitted at each showing
    // and each return to the window.
    activate();
    QDialog::showEvent(event);
}

bool Multiselector::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) activate();
    return QDialog::event(event);
}

// Escape and the close box click Cancel, so DialogOK is cleared as it is for Cancel.
void Multiselector::reject() { CancelButton->click(); }
