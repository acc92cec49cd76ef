#include "Editobservations.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "GlobalState.h"
#include "ScreenMetrics.h"

void StatusBarLine::setSimpleText(const std::string& text) {
    StatusLine::setSimpleText(text);
    bar_->showMessage(QString::fromStdString(text));
}

void StatusBarLine::Refresh() { bar_->repaint(); }

namespace {
QComboBox* comboWithText(QWidget* parent, const char* text) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setEditText(QString::fromLatin1(text));
    return combo;
}
}  // namespace

Editobservations::Editobservations(QWidget* parent)
    : QWidget(parent),
      kvrRBList(comboWithText(this, "ImageCombo1")),
      ObsPic{new QWidget(this), new QWidget(this)},
      MaterialList(comboWithText(this, "Combo1")),
      picEditObsInvisible{new QWidget(this)},
      StringList(comboWithText(this, "Combo1")),
      UpdateAllInformation(new QPushButton(QStringLiteral("Command1"), this)),
      StatusBar(new QStatusBar(this)) {
    setWindowTitle(QStringLiteral("Form1"));
    resize(static_cast<int>(std::lround(4725 / kvr::ui::screenTwipsPerPixelX())),
           static_cast<int>(std::lround(3390 / kvr::ui::screenTwipsPerPixelY())));
    for (QWidget* pic : ObsPic) pic->setAutoFillBackground(true);
    picEditObsInvisible[0]->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(kvrRBList), ObsPic[0], ObsPic[1], static_cast<QWidget*>(MaterialList),
                       static_cast<QWidget*>(StringList), static_cast<QWidget*>(UpdateAllInformation)})
        layout->addWidget(w);
    layout->addStretch();
    layout->addWidget(StatusBar.bar());  // aligned to the bottom
    Form_Load();
}

void Editobservations::showPoint(int32_t) {}
void Editobservations::file_save(int32_t) {}
void Editobservations::RBPopup(int32_t&) {}
void Editobservations::Form_Load() {}

namespace {
QPointer<Editobservations>& instance() {
    static QPointer<Editobservations> window;
    return window;
}
const bool registered = kvr::rt::registerStateReset([] { delete instance().data(); });
}  // namespace

Editobservations& editobservations() {
    if (!instance()) instance() = new Editobservations;
    return *instance();
}

bool editobservationsLoaded() { return !instance().isNull(); }
