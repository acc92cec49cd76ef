/*
 * The selector is built in twips and resizes itself to its items each time it is shown or
 * activated. The global DialogOK is cleared at construction and by Cancel, and set by OK or a
 * double-click. OK only hides the form, so the caller tells OK from Cancel by DialogOK.
 * sizeToItems measures the items, derives a minimum item width, and moves and sizes the controls
 * from the layout that width gives.
 */
#include "SelectorDlg.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "DialogState.h"
#include "Errors.h"
#include "FunctionKeyFilter.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

SelectorDlg::SelectorDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The flag starts false, so the form reads as cancelled unless OK or a double-click sets it.
    kvr::DialogOK = kvr::vbFalse;
    setWindowTitle(QStringLiteral("Select"));

    Prompt = new QLabel(QStringLiteral("&Select an item:"), this);
    Prompt->setWordWrap(true);
    Prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tw::place(Prompt, 120, 120, 3000, 600);
    ItemList = new QListWidget(this);
    // Several items can be selected, although the caller reads only the current item.
    ItemList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Prompt->setBuddy(ItemList);
    tw::place(ItemList, 180, 840, 3315, 2205);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    // The buttons start at left 0; sizeToItems moves them to the layout's buttonsLeft.
    tw::place(OKButton, 0, 840, 1215, 375);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 0, 1260, 1215, 375);

    connect(OKButton, &QPushButton::clicked, this, &SelectorDlg::accepted_);
    // A double-click on an item acts as OK.
    connect(ItemList, &QListWidget::itemDoubleClicked, this, &SelectorDlg::accepted_);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbFalse;
        done(QDialog::Rejected);
    });

    tw::placeForm(this, 0, 0, 5565, 3585);
    kvr::installFunctionKeys(this);
}

void SelectorDlg::setUsage(const QString& usage) {
    usage_ = usage;
    // Only the exact text "Strings" lowers the minimum to 1275; any other usage leaves the current
    // minimum.
    if (usage == QLatin1String("Strings")) minimumItemWidth_ = 1275;
}

void SelectorDlg::sizeToItems() {
    // Each step runs under a runner named after the caption; when a step reports failure, every
    // later step is skipped, so the form may be left partly resized.
    Errors::StepRunner run(windowTitle().toStdString());
    std::vector<double> widths;
    if (!run.step([&] {
            for (int i = 0; i < ItemList->count(); ++i)
                widths.push_back(tw::textWidth(font(), ItemList->item(i)->text()));
        }))
        return;
    if (!run.step([&] {
            // The derived width becomes the new minimum, so it carries into the next activation.
            minimumItemWidth_ = DialogLayout::selectorItemWidth(usage_.toStdString(), minimumItemWidth_, widths);
        }))
        return;
    layout_ = DialogLayout::layoutListDialog(minimumItemWidth_);
    const auto& l = layout_;
    // The form keeps its current position, converted from pixels back to twips; only its width
    // changes and its height stays 3585.
    if (!run.step([&] { tw::placeForm(this, tw::perPixelX() * x(), tw::perPixelY() * y(), l.formWidth, 3585); }))
        return;
    if (!run.step([&] { tw::setWidth(Prompt, l.promptWidth); })) return;
    if (!run.step([&] { tw::setWidth(ItemList, l.listWidth); })) return;
    if (!run.step([&] { tw::move(OKButton, l.buttonsLeft, 840); })) return;
    run.step([&] { tw::move(CancelButton, l.buttonsLeft, 1260); });
}

void SelectorDlg::showEvent(QShowEvent* event) {
    sizeToItems();
    QDialog::showEvent(event);
}

bool SelectorDlg::event(QEvent* event) {
    // Sizing also runs on activation, so items added since the form was shown are measured again.
    if (event->type() == QEvent::WindowActivate) sizeToItems();
    return QDialog::event(event);
}

void SelectorDlg::accepted_() {
    kvr::DialogOK = kvr::vbTrue;
    hide();
}

// Escape and closing go through the Cancel button, so DialogOK is cleared the same way as a click
// on Cancel.
void SelectorDlg::reject() { CancelButton->click(); }
