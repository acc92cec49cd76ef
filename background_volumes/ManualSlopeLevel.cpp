/*
 * Runs a small dialog that takes its inputs from Tag and hands its answer back through Tag and
 * CalcLevelTag. Each show made by the program parses five numbers from Tag (a target point, a
 * nearest point and that point's level), and Label1Tag[0] picks slope mode or level mode. Every
 * edit of the entry then recomputes the level shown: in slope mode it extends the slope from the
 * nearest point, and in level mode it takes the entry as it stands. OK and Cancel write their word
 * into Tag and only hide the dialog.
 */
#include "ManualSlopeLevel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "LIB_CTRLControls.h"
#include "RtNumber.h"
#include "RtText.h"
#include "TwipsGeometry.h"
#include "VOLDTM.h"

namespace {

class SelectAllOnFocus final : public QObject {
public:
    using QObject::QObject;
    // Returning false lets the focus event still reach the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (auto* box = qobject_cast<QLineEdit*>(watched)) LIB_CTRL::selectAllText(*box);
        }
        return false;
    }
};

// The leading number of a text; a number beyond the double range reads 0
// rather than ending the window.
double leadingNumber(const std::string& text) {
    try {
        return kvr::rt::Val(text);
    } catch (...) {
        return 0;
    }
}

QFont regularFont() {
    QFont f("MS Sans Serif");
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

ManualSlopeLevel::ManualSlopeLevel(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Extend Slope from Nearest Point");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    setFont(bold);
    Label1[0] = new QLabel("Slope 1 :", this);
    Label1[1] = new QLabel("Level    :", this);
    EntryBox = new QLineEdit("0.000", this);
    CalcLevel = new QLabel("0.000", this);
    OkButton = new QPushButton("OK", this);
    CancelButton = new QPushButton("Cancel", this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[0], Label1[1], EntryBox, CalcLevel, OkButton,
                                                       CancelButton})
        w->setFont(regularFont());
    kvr::twips::place(Label1[0], 540, 360, 855, 255);
    kvr::twips::place(Label1[1], 540, 720, 855, 255);
    kvr::twips::place(EntryBox, 1500, 300, 1155, 315);
    kvr::twips::place(CalcLevel, 2760, 300, 975, 255);
    kvr::twips::place(OkButton, 960, 1020, 1095, 375);
    kvr::twips::place(CancelButton, 2160, 1020, 1095, 375);
    OkButton->setDefault(true);
    setFixedSize(kvr::twips::toPixelsX(4140 - kvr::twips::FrameWidth),
                 kvr::twips::toPixelsY(1530 - kvr::twips::FrameWidth));
    EntryBox->installEventFilter(new SelectAllOnFocus(this));
    connect(EntryBox, &QLineEdit::textChanged, this, [this] { entryChanged(); });
    connect(OkButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        Tag = "Cancel";
        hide();
    });
}

void ManualSlopeLevel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, so Tag is parsed only when the program shows
    // the dialog.
    if (!event->spontaneous()) activate();
}

void ManualSlopeLevel::activate() {
    // The Tag cut at its first four commas; the fifth field runs to the end.
    std::array<double*, 5> fields{&targetX, &targetY, &nearX, &nearY, &nearLevel};
    std::string rest = Tag;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Only the first four fields look for a comma, so any further commas stay in the fifth
        // field's text.
        const size_t comma = i + 1 < fields.size() ? rest.find(',') : std::string::npos;
        *fields[i] = leadingNumber(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    slopeMode_ = kvr::rt::UCase(Label1Tag[0]) == "SLOPE";
    Label1[0]->setVisible(slopeMode_);
    Label1[1]->setVisible(!slopeMode_);
    CalcLevel->setVisible(slopeMode_);
    // In level mode the level label moves into the slope label's place.
    if (!slopeMode_) Label1[1]->move(Label1[0]->pos());
    entryChanged();
    EntryBox->setFocus();
    LIB_CTRL::selectAllText(*EntryBox);
}

void ManualSlopeLevel::entryChanged() {
    const double v = leadingNumber(EntryBox->text().toStdString());
    const double level =
        slopeMode_ ? VOLDTM::extendSlopeLevel(targetX, targetY, nearX, nearY, nearLevel, v) : v;
    CalcLevel->setText(QString::fromStdString(kvr::rt::CStr(level)));
    // CalcLevelTag keeps the entered value, not the computed level.
    CalcLevelTag = kvr::rt::CStr(v);
}

void ManualSlopeLevel::ok() {
    // Recomputed first, so CalcLevelTag matches the final text.
    entryChanged();
    Tag = "OK";
    hide();
}

// Esc answers the Cancel button.
void ManualSlopeLevel::reject() {
    Tag = "Cancel";
    hide();
}
