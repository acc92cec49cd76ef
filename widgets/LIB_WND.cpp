/*
 * Implements the modal question routines. Each dialog routine loads a fresh form parented to the
 * active window, fills it, runs it with exec() and reads the answer back from the form's tag or
 * from the shared DialogOK flag; the form's unique_ptr destroys it when the routine returns.
 * inputNumber uses the shared input box instead, placed near the focused control, and asks again
 * until it gets a number or an empty answer.
 */
#include "LIB_WND.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "DialogLayout.h"
#include "DialogState.h"
#include "GeneralMessage.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "OptionDlg.h"
#include "RtFormat.h"
#include "RtNumber.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace LIB_WND {

namespace {

// Converts a standard string to a QString, reading it as UTF-8.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The form loaded for one request, unloaded when the request ends.
template <class Form>
std::unique_ptr<Form> loadForm() {
    // The active window, which may be null, becomes the parent, and the unique_ptr deletes the
    // form when the calling routine returns.
    return std::make_unique<Form>(QApplication::activeWindow());
}

}  // namespace

int16_t customMessageBox(const std::string& title, const std::string& prompt, int16_t count,
                         const std::vector<std::string>& captions, int32_t helpTopic, int16_t defaultIndex,
                         int16_t cancelIndex) {
    if (count <= 0) return 0;
    auto form = loadForm<GeneralMessage>();
    form->setWindowTitle(qs(title));
    // Each CR LF pair in the prompt becomes a single newline, so the label breaks the line once.
    form->Prompt->setText(qs(prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    form->helpTopic = helpTopic;
    // The form's tag starts as the layout code from messageTag for `count` plain buttons; the
    // false asks for the caption-button layout rather than the colour one.
    form->setTag(QString::fromStdString(DialogLayout::messageTag(count, false)));
    // captions.at throws std::out_of_range when fewer than `count` captions are given, and this
    // happens before the form is shown.
    for (int i = 0; i < count; ++i) form->loadButton(i)->setText(qs(captions.at(i)));
    form->setDefaultIndex(defaultIndex);
    form->setCancelIndex(cancelIndex);
    form->exec();
    // The pressed button's index comes back as the form's tag text, which is turned into a number
    // with Val and CInt.
    return static_cast<int16_t>(kvr::rt::CInt(kvr::rt::Val(form->Tag().toStdString())));
}

void chooseColour(const std::string& title, int16_t count, const std::vector<std::string>& names,
                  std::vector<int32_t>& colours, int32_t helpTopic, int16_t& ok) {
    if (count <= 0) return;
    auto form = loadForm<GeneralMessage>();
    form->setWindowTitle(qs(title));
    // The prompt is shown without bold in this dialog.
    QFont regular = form->Prompt->font();
    regular.setBold(false);
    form->Prompt->setFont(regular);
    form->Prompt->setText(QStringLiteral("Click the item for which you want to change the colour:"));
    form->helpTopic = helpTopic;
    form->setTag(QString::fromStdString(DialogLayout::messageTag(count, true)));
    for (int i = 0; i < count; ++i) {
        ColourItem* item = form->loadColourButton(i);
        item->setCaption(qs(names.at(i)));
        item->setColour(colours.at(i));
    }
    form->exec();
    // ok takes the shared DialogOK flag the form left; only when it is set are the buttons'
    // colours copied back, index for index.
    ok = kvr::DialogOK;
    if (ok)
        for (int i = 0; i < count; ++i) colours[i] = form->colourButton[i]->colour();
}

int16_t chooseOption(const std::string& title, const std::string& prompt, int16_t n,
                     const std::vector<std::string>& options, int16_t initialIndex, int32_t helpTopic) {
    // For example, n = 2 needs at least three options and an initial index of 0, 1 or 2; anything
    // else returns -2 with no form loaded.
    if (n < 0 || static_cast<int>(options.size()) < n + 1) return -2;
    if (initialIndex < 0 || initialIndex > n) return -2;

    auto form = loadForm<OptionDlg>();
    form->setWindowTitle(qs(title));
    form->helpTopic = helpTopic;
    std::vector<QString> texts;
    for (int i = 0; i <= n; ++i) texts.push_back(qs(options[i]));
    form->arrange(qs(prompt), texts);
    // Checking the option fires its toggled signal, so okTag already holds initialIndex if the
    // user presses OK at once.
    form->Option[initialIndex]->setChecked(true);

    // An arrow cursor replaces any busy cursor while the dialog is up, and the old cursor is
    // restored afterwards.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    form->exec();
    QApplication::restoreOverrideCursor();

    int16_t result = -1;
    if (kvr::DialogOK) {
        // okTag holds the index of the option last turned on. The form is released and DialogOK
        // cleared so the flag does not carry over to the next dialog.
        result = static_cast<int16_t>(kvr::rt::CInt(kvr::rt::Val(form->okTag.toStdString())));
        form.reset();
        kvr::DialogOK = kvr::vbFalse;
    }
    return result;
}

double inputNumber(const std::string& prompt, const std::string& title, const kvr::rt::Variant& defaultValue,
                   bool wholeNumber, int16_t& ok) {
    ok = kvr::vbTrue;
    const std::string defaultText = kvr::rt::Format(defaultValue, wholeNumber ? "#0" : kvr::NumberFormat);

    // The box opens at the control that has the focus.
    double formLeft = 0, formTop = 0, controlLeft = 0, controlTop = 0;
    // Pixel positions are turned into twips; with no active window or no focused control, the
    // matching offsets stay 0.
    if (QWidget* form = QApplication::activeWindow()) {
        formLeft = form->frameGeometry().x() * tw::perPixelX();
        formTop = form->frameGeometry().y() * tw::perPixelY();
        if (QWidget* control = form->focusWidget()) {
            const QPoint p = control->mapTo(form, QPoint(0, 0));
            controlLeft = p.x() * tw::perPixelX();
            controlTop = p.y() * tw::perPixelY();
        }
    }
    const auto at = DialogLayout::inputBoxPosition(formLeft, formTop, controlLeft, controlTop, tw::screenWidth(),
                                                   tw::screenHeight());

    for (;;) {
        const auto answer = kvr::ui::interaction().inputBoxAt(prompt, title, defaultText, at.x, at.y);
        // A missing answer (Cancel) or empty text sets ok false and returns 0.
        if (!answer || answer->empty()) {
            ok = kvr::vbFalse;
            return 0;
        }
        // Only a valid number ends the loop; any other text asks again with the same default and
        // position.
        if (LIB_STRG::isValidNumber(kvr::rt::Variant(*answer))) return kvr::rt::Val(*answer);
    }
}

}  // namespace LIB_WND
