/*
 * Builds the Layers window's widgets (a toolbar, the grid, and the OK and Cancel buttons), lays
 * them out in twips and passes every user action to LayerDialogLogic, which holds the state. The
 * constructor ends by loading the logic and checking the view button that matches
 * ShowLayersInUseOnly. OK sets the logic's flag before hiding, while Cancel, Escape and the
 * title-bar close clear it.
 */
#include "LayerDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QPushButton>
#include <QToolBar>
#include <algorithm>

#include "DialogState.h"
#include "SpreadGrid.h"
#include "TwipsGeometry.h"

namespace dwg_import {

namespace {
// A picture that customPicture cannot supply gives an empty icon, so the button shows only its
// caption and the exception does not leave the constructor.
QIcon toolPicture(const char* name) {
    try {
        return QIcon(QPixmap::fromImage(customPicture(name)));
    } catch (...) {
        return {};
    }
}
}  // namespace

// The initialisers run in declaration order: fpSpread1 exists before the adapter wraps it, and the
// adapter and forwarder exist before logic_ keeps references to them.
LayerDialog::LayerDialog(QWidget* owner)
    : QDialog(owner),
      fpSpread1(new kvr::ui::SpreadGrid(this)),
      ownUi_(this),
      gridAccess_(std::make_unique<GridAdapter<kvr::ui::SpreadGrid>>(*fpSpread1)),
      logic_(*gridAccess_, forwarder_) {
    setObjectName(QStringLiteral("LayerDialog"));
    setWindowTitle(QStringLiteral("Layers"));
    setSizeGripEnabled(true);
    if (kvr::HostForm) setWindowIcon(kvr::HostForm->windowIcon());
    using namespace kvr::twips;

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    viewGroup_ = new QActionGroup(this);
    viewGroup_->setExclusive(true);
    struct Button {
        const char *caption, *key, *tip, *picture;
    };
    // The all-null entry stands for a separator, and each key becomes its action's object name,
    // which toolButton searches for.
    const Button buttons[] = {{"All Layers", "all", "Show All Layers", "alllayers"},
                              {"Layers In Use", "inuse", "Show Layers In Use", "inuse"},
                              {nullptr, nullptr, nullptr, nullptr},
                              {"Add Layer", "add", "Add Layer", "add"},
                              {"Delete Layer", "del", "Delete Layer", "del"}};
    for (const Button& b : buttons) {
        if (!b.caption) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* action = Toolbar1->addAction(toolPicture(b.picture), QString::fromLatin1(b.caption));
        action->setObjectName(QString::fromLatin1(b.key));
        action->setToolTip(QString::fromLatin1(b.tip));
        action->setStatusTip(QString::fromLatin1(b.tip));
        const std::string key = b.key;
        // Only the two view buttons are checkable, and the exclusive group keeps at most one of
        // them checked.
        if (key == "all" || key == "inuse") {
            action->setCheckable(true);
            viewGroup_->addAction(action);
        }
        // The key is copied into the lambda because the buttons array ends with the constructor.
        connect(action, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }

    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->setBlockSelection(true);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAutoDefault(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    place(Toolbar1, 0, 0, 11580 - FrameWidth, 660);
    place(fpSpread1, 120, 720, 11325, 2865);
    place(OKButton, 8700, 3840, 1215, 375);
    place(CancelButton, 10080, 3840, 1215, 375);
    resize(toPixelsX(11580 - FrameWidth), toPixelsY(4335 - FrameHeight));
    if (owner) move(owner->geometry().center() - rect().center());

    // The flag is set before done() so that a caller reading OK_Pressed after the window hides
    // sees true.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        logic_.ok();
        done(QDialog::Accepted);
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(fpSpread1, &kvr::ui::SpreadGrid::Click, this, [this](int c, int r) { logic_.click(c, r); });
    connect(fpSpread1, &kvr::ui::SpreadGrid::ComboSelChange, this,
            [this](int c, int r) { logic_.comboSelChange(c, r); });
    connect(fpSpread1, &kvr::ui::SpreadGrid::Change, this, [this](int c, int r) { logic_.change(c, r); });
    // Of the five notification values, only the second and third (the column and row) reach the
    // logic.
    connect(fpSpread1, &kvr::ui::SpreadGrid::RightClick, this,
            [this](int, int c, int r, int, int) { logic_.rightClick(c, r); });

    logic_.load();
    showView();
}

LayerDialog::~LayerDialog() = default;

QAction* LayerDialog::toolButton(const std::string& key) const {
    return Toolbar1->findChild<QAction*>(QString::fromStdString(key));
}

void LayerDialog::showView() {
    const bool inUse = Lib_CADLayers::ShowLayersInUseOnly;
    if (QAction* a = toolButton(inUse ? "inuse" : "all")) a->setChecked(true);
}

void LayerDialog::toolbarClicked(const std::string& key) {
    logic_.toolbar(key);
    // The logic may change ShowLayersInUseOnly (adding a layer sets it false), so the checked
    // button is read back after each action.
    showView();
}

void LayerDialog::reject() {
    logic_.cancel();
    QDialog::reject();
}

void LayerDialog::closeEvent(QCloseEvent* event) {
    // Closing from the title bar counts as Cancel.
    logic_.cancel();
    QDialog::closeEvent(event);
}

void LayerDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized()) return;
    using namespace kvr::twips;
    const double innerWidth = width() * perPixelX(), innerHeight = height() * perPixelY();
    const double buttonWidth = 1215, buttonHeight = 375;
    // Positions are in twips from the bottom right: with an inner width of 12000, Cancel starts at
    // 12000 - 240 - 1215 = 10545 and OK at 10545 - 240 - 1215 = 9090.
    const double cancelLeft = innerWidth - 240 - buttonWidth, okLeft = cancelLeft - 240 - buttonWidth;
    const double top = innerHeight - 180 - buttonHeight;
    place(CancelButton, cancelLeft, top, buttonWidth, buttonHeight);
    place(OKButton, okLeft, top, buttonWidth, buttonHeight);
    place(Toolbar1, 0, 0, innerWidth, 660);
    // The grid stays at least three button widths wide and 600 twips high; with an inner height of
    // 4500, top is 3945 and the grid is 3945 - 240 - 720 = 2985 high.
    place(fpSpread1, 120, 720, std::max(innerWidth - 120 - 120, 3 * buttonWidth), std::max(top - 240 - 720, 600.0));
}

}  // namespace dwg_import
