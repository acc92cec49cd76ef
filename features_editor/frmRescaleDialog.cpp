/*
 * Asks for the range within which a definition is rescaled. The two boxes start at -1 and 1 and
 * select all their text whenever they get the focus. OK passes both texts to checkRescaleValues:
 * if they are rejected, the message is shown and the box that check.focusBox names is focused; if
 * they are accepted, the normalised texts are written back before the dialog is accepted and
 * hidden.
 */
#include "frmRescaleDialog.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "RescaleValues.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

frmRescaleDialog::frmRescaleDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Rescale Feature"));
    Heading = new QLabel(QStringLiteral("Rescale Feature so that the Maximum & Minium Values fall within the following Ranges"),
                         this);
    Heading->setWordWrap(true);
    tw::place(Heading, 120, 60, 4335, 495);
    auto* minLabel = new QLabel(QStringLiteral("Minimum Value"), this);
    tw::place(minLabel, 120, 660, 1095, 255);
    auto* maxLabel = new QLabel(QStringLiteral("Maximum Value"), this);
    tw::place(maxLabel, 2820, 660, 1095, 255);
    const char* starts[2] = {"-1", "1"};
    const double lefts[2] = {1260, 3960};
    for (int i = 0; i < 2; ++i) {
        valbox[size_t(i)] = new QLineEdit(QString::fromLatin1(starts[i]), this);
        tw::place(valbox[size_t(i)], lefts[i], 600, 1455, 375);
        valbox[size_t(i)]->installEventFilter(this);
    }
    minLabel->setBuddy(valbox[0]);
    maxLabel->setBuddy(valbox[1]);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    tw::place(OKButton, 5520, 60, 855, 375);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 5520, 480, 855, 375);
    connect(OKButton, &QPushButton::clicked, this, &frmRescaleDialog::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmRescaleDialog::CancelButton_Click);
    // Sized only: a dialog that was not moved opens centred on its owner.
    setFixedSize(tw::toPixelsX(6495 - tw::FrameWidth), tw::toPixelsY(1290 - tw::FrameHeight));
    kvr::installFunctionKeys(this);
}

void frmRescaleDialog::OKButton_Click() {
    const auto check = features_editor::checkRescaleValues(valbox[0]->text().toStdString(), valbox[1]->text().toStdString());
    // The dialog stays open with okPressed_ unchanged, so OK_Pressed stays false until a valid OK.
    if (!check.accepted) {
        kvr::ui::msgBox(check.message, kvr::ui::vbOKOnly);
        QLineEdit* box = valbox[size_t(check.focusBox)];
        box->setFocus();
        box->selectAll();
        return;
    }
    // The boxes receive the checked texts, so the caller reads values that have already been
    // validated.
    valbox[0]->setText(QString::fromStdString(check.minText));
    valbox[1]->setText(QString::fromStdString(check.maxText));
    okPressed_ = true;
    done(QDialog::Accepted);
    hide();
}

void frmRescaleDialog::CancelButton_Click() {
    // Cancel does not reset the boxes; only OK_Pressed tells the caller to ignore them.
    okPressed_ = false;
    done(QDialog::Rejected);
    hide();
}

bool frmRescaleDialog::eventFilter(QObject* watched, QEvent* event) {
    // A box selects its whole text whenever it gets the focus.
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}
