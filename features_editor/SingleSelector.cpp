/*
 * Builds the Select dialog in twips: a prompt over a single-selection list, OK and Cancel beside
 * it, and All and None buttons created hidden. OK only sets DialogOK and hides, while Cancel
 * clears it and rejects, so callers read DialogOK rather than a result code. Whenever the window
 * is shown or activated, sizeToItems refits it to the entries and moves the buttons into the
 * layout it computed.
 */
#include "SingleSelector.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "DialogState.h"
#include "Errors.h"
#include "FunctionKeyFilter.h"
#include "ListDialogFit.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {
constexpr double FormHeight = 3315;
}

SingleSelector::SingleSelector(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Cleared at construction, so a dialog left without OK reports no choice.
    kvr::DialogOK = kvr::vbFalse;
    setWindowTitle(QStringLiteral("Select"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    Prompt = new QLabel(QStringLiteral("&Select items:"), this);
    Prompt->setWordWrap(true);
    Prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tw::place(Prompt, 180, 120, 3435, 465);
    ItemList = new QListWidget(this);
    ItemList->setSelectionMode(QAbstractItemView::SingleSelection);
    Prompt->setBuddy(ItemList);
    tw::place(ItemList, 180, 660, 3315, 2400);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 3660, 630, 1215, 375);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 3660, 1050, 1215, 375);
    AllButton = new QPushButton(QStringLiteral("&All"), this);
    tw::place(AllButton, 3660, 2880, 555, 315);
    AllButton->hide();
    NoneButton = new QPushButton(QStringLiteral("&None"), this);
    tw::place(NoneButton, 4320, 2880, 615, 315);
    NoneButton->hide();
    // Set explicitly, the plain font keeps the dialog's bold from reaching these six controls.
    QFont plain = font();
    plain.setBold(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Prompt, ItemList, OKButton, CancelButton, AllButton, NoneButton})
        w->setFont(plain);

    connect(OKButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbTrue;
        hide();
    });
    // A double-click goes through OK's own handler.
    connect(ItemList, &QListWidget::itemDoubleClicked, OKButton, &QPushButton::click);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbFalse;
        done(QDialog::Rejected);
    });
    connect(AllButton, &QPushButton::clicked, ItemList, &QListWidget::selectAll);
    connect(NoneButton, &QPushButton::clicked, ItemList, &QListWidget::clearSelection);

    tw::placeForm(this, 0, 0, 5025, FormHeight);
    kvr::installFunctionKeys(this);
}

void SingleSelector::sizeToItems() {
    Errors::StepRunner run(windowTitle().toStdString());
    // Each placement runs as a runner step named after the title. A failing step ends the chain,
    // and the later buttons stay where they were.
    if (!fitListDialogToItems(run, *this, *ItemList, FormHeight, layout_)) return;
    const auto& l = layout_;
    if (!run.step([&] { tw::move(OKButton, l.buttonsLeft, 630); })) return;
    if (!run.step([&] { tw::move(CancelButton, l.buttonsLeft, 1050); })) return;
    if (!run.step([&] { tw::move(AllButton, l.buttonsLeft, 2880); })) return;
    run.step([&] { tw::move(NoneButton, l.noneLeft, 2880); });
}

void SingleSelector::showEvent(QShowEvent* event) {
    sizeToItems();
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        // Centres on the owner's whole top-level window, frame included.
        move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    QDialog::showEvent(event);
}

bool SingleSelector::event(QEvent* event) {
    // Activation refits again, so a window reactivated after its list changed is sized afresh.
    if (event->type() == QEvent::WindowActivate) sizeToItems();
    return QDialog::event(event);
}

// Esc and other rejects go through Cancel's handler, which clears DialogOK.
void SingleSelector::reject() { CancelButton->click(); }
