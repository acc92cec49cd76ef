/*
 * Builds the CAD Entity Editor window and routes its grid's signals to CADEntityGridLogic, which
 * does all editing. The logic reaches the grid through a GridAdapter. It reaches menus and the
 * colour chooser through UiForwarder, which calls whichever CadDialogUi setUi last chose, so
 * another UI can be set after construction. OK calls the logic's ok before closing as accepted.
 * Cancel, Esc and the window's close button reach the logic's cancel.
 */
#include "CADEntityDialog.h"

#include <QCloseEvent>
#include <QPushButton>
#include <algorithm>

#include "DialogState.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"

namespace dwg_import {

// Members start in declaration order: the grid exists before gridAccess_ wraps it, and logic_,
// declared last, receives a built adapter and forwarder.
CADEntityDialog::CADEntityDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      fpSpread1(new kvr::ui::SpreadGrid(this)),
      ownUi_(this),
      gridAccess_(std::make_unique<GridAdapter<kvr::ui::SpreadGrid>>(*fpSpread1)),
      logic_(*gridAccess_, forwarder_) {
    setObjectName(QStringLiteral("CADEntityDialog"));
    setWindowTitle(QStringLiteral("CAD Entity Editor"));
    if (kvr::HostForm) setWindowIcon(kvr::HostForm->windowIcon());
    using namespace kvr::twips;
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setBlockSelection(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // The buttons stand below the grid at 5400: the client area is made deep
    // enough to show them whole (the outer height of 5820 would cut them).
    placeForm(this, 2760, 3750, 14370, std::max(5820.0, 5400 + 375 + 120 + FrameHeight));
    place(fpSpread1, 120, 240, 14370 - FrameWidth - 120 - 60, 5055);
    place(CancelButton, 11760, 5400, 1215, 375);
    place(OKButton, 13080, 5400, 1215, 375);

    connect(OKButton, &QPushButton::clicked, this, [this] {
        logic_.ok();
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(fpSpread1, &kvr::ui::SpreadGrid::Click, this, [this](int c, int r) { logic_.click(c, r); });
    connect(fpSpread1, &kvr::ui::SpreadGrid::DblClick, this, [this](int c, int r) { logic_.dblClick(c, r); });
    connect(fpSpread1, &kvr::ui::SpreadGrid::ComboSelChange, this,
            [this](int c, int r) { logic_.comboSelChange(c, r); });
    // Of RightClick's five arguments, only the second and third, the column and row, are passed
    // on.
    connect(fpSpread1, &kvr::ui::SpreadGrid::RightClick, this,
            [this](int, int c, int r, int, int) { logic_.rightClick(c, r); });
    logic_.load();
}

CADEntityDialog::~CADEntityDialog() = default;

void CADEntityDialog::reject() {
    logic_.cancel();
    QDialog::reject();
}

void CADEntityDialog::closeEvent(QCloseEvent* event) {
    logic_.cancel();
    QDialog::closeEvent(event);
}

}  // namespace dwg_import
