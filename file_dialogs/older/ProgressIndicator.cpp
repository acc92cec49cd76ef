/*
 * Runs the progress window's step loop. Once shown, it keeps pressing the shared step button and
 * moves the bar to the percentage in the button's tag. Cancel, Escape and closing from the title
 * bar only set CancelTag, and the loop reads that tag after each step.
 */
#include "ProgressIndicator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "Errors.h"
#include "OlderFormsState.h"
#include "RtError.h"
#include "RtNumber.h"

namespace OlderForms {

ProgressIndicator::ProgressIndicator(QWidget* parent) : QProgressDialog(parent) {
    setObjectName(QStringLiteral("ProgressIndicator"));
    setWindowTitle(QStringLiteral("Progress Indicator"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    MeterPanel = new QProgressBar(this);
    MeterPanel->setObjectName(QStringLiteral("MeterPanel"));
    MeterPanel->setRange(0, 100);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    setBar(MeterPanel);
    setCancelButton(CancelButton);
    // The dialog neither resets nor hides itself; the step loop decides.
    setAutoReset(false);
    setAutoClose(false);
    setRange(0, 100);
    // Without this, Cancel would reset and hide the dialog by itself; now it only sets CancelTag
    // through the click handler below.
    disconnect(this, &QProgressDialog::canceled, this, &QProgressDialog::cancel);
    // No showing of its own accord: the caller shows it.
    reset();
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelTag = "cancel"; });
    resize(329, 18 + 40);  // one row of 4935 x 270 twips, with its title
}

void ProgressIndicator::showEvent(QShowEvent* e) {
    QProgressDialog::showEvent(e);
    // The zero timer starts the loop after the show completes, and looping_ keeps a second show
    // from starting another loop.
    if (!looping_) QTimer::singleShot(0, this, [this] { stepLoop(); });
}

void ProgressIndicator::reject() { CancelTag = "cancel"; }

// Closes from code pass through, while a user close becomes a cancel request and the window stays
// open until the loop ends.
void ProgressIndicator::closeEvent(QCloseEvent* e) {
    if (e->spontaneous()) {
        // From the window's own title bar (Alt+F4 included).
        CancelTag = "cancel";
        e->ignore();
        return;
    }
    QProgressDialog::closeEvent(e);
}

void ProgressIndicator::stepLoop() {
    if (looping_) return;
    looping_ = true;
    steps_ = 0;
    Errors::StepRunner run("Progress Indicator");
    // Lets the window paint before the first step runs.
    QCoreApplication::processEvents();
    // Hiding the window from elsewhere also ends the loop at the next check.
    while (isVisible()) {
        StepButton* button = ProgressStepButton;
        bool done = false;
        const bool going = run.step([&] {
            try {
                // Reads the shared button anew on each step, so the caller may swap it; a null
                // button raises error 91 inside the step.
                if (!button) kvr::rt::raise(91);  // object not set
                button->press();
                ++steps_;
                // A "done" tag ends the loop before the bar reads it, since "done" is not a
                // number.
                if (button->Tag == "done") {
                    done = true;
                    return;
                }
                MeterPanel->setValue(static_cast<int>(kvr::rt::CLng(kvr::rt::Val(button->Tag))));
            } catch (const kvr::rt::Error& err) {
                // Passed over: the loop goes on with its next step.
                if (err.number() != 30006 && err.number() != 402) throw;
            }
        });
        // When the step runner reports the walk should not go on, this counts as a user cancel.
        if (!going) {
            CancelTag = "cancel";
            break;
        }
        if (done || CancelTag == "cancel") break;
        // Delivers Cancel clicks and close requests between steps.
        QCoreApplication::processEvents();
    }
    // Every way out of the loop hides the window.
    hide();
    looping_ = false;
}

}  // namespace OlderForms
