/*
 * Builds and drives the message form. The constructor creates the first button and the first
 * colour item, and loadButton and loadColourButton add further ones that copy element 0's font and
 * size. On every show and activation, layoutFromTag parses Tag, measures the captions, asks
 * DialogLayout for positions, then places and shows the items and records their access letters.
 * keyPressEvent matches typed text against those letters. A button press writes its index to Tag
 * and hides the form; in colour mode items open the colour picker and OK or Cancel set DialogOK.
 * Escape and the close box both go through reject.
 */
#include "GeneralMessage.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "DialogState.h"
#include "ColourChooser.h"
#include "Errors.h"
#include "FunctionKeyFilter.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

namespace {

using kvr::ui::fromQColor;
using kvr::ui::toQColor;

// Sizes are in twips, as tw::place takes them.
constexpr double ButtonWidth = 1245;
constexpr double ButtonHeight = 405;
constexpr double ColourItemHeight = 405;



// A caption as rich text: "&&" a literal ampersand, the access letter underlined.
QString captionHtml(const QString& caption) {
    QString out;
    bool underlined = false;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar ch = caption[i];
        // A final "&" has no letter to mark, so it falls through and is escaped as ordinary text.
        if (ch == QLatin1Char('&') && i + 1 < caption.size()) {
            const QChar next = caption[i + 1];
            ++i;
            if (next == QLatin1Char('&')) {
                out += QStringLiteral("&amp;");
            } else if (!underlined) {
                underlined = true;
                out += QStringLiteral("<u>") + QString(next).toHtmlEscaped() + QStringLiteral("</u>");
            } else {
                out += QString(next).toHtmlEscaped();
            }
            continue;
        }
        out += QString(ch).toHtmlEscaped();
    }
    return out;
}

}  // namespace

void ColourItem::setColour(int32_t colour) {
    colour_ = colour;
    const QColor text = DialogLayout::needsWhiteText(colour) ? Qt::white : Qt::black;
    // The colour goes through toQColor, and name() gives the "#rrggbb" form the style sheet needs,
    // for both background and text.
    setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid black; }")
                      .arg(toQColor(colour).name(), text.name()));
}

void ColourItem::setCaption(const QString& caption) {
    caption_ = caption;
    // Rich text is needed for the <u> tag. The raw caption is kept so it can be measured and its
    // access letter found.
    setTextFormat(Qt::RichText);
    setText(captionHtml(caption));
}

void ColourItem::mousePressEvent(QMouseEvent* event) {
    // The click is reported on press, not on release.
    QLabel::mousePressEvent(event);
    emit clicked();
}

GeneralMessage::GeneralMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // DialogOK starts false, so only the OK button sets it true.
    kvr::DialogOK = kvr::vbFalse;
    setWindowTitle(QStringLiteral("Message"));

    Prompt = new QLabel(this);
    tw::move(Prompt, 150, 150);

    // Button(0) sits at the origin until layoutFromTag places it; every button added later copies
    // its font and size.
    auto* b0 = new QPushButton(QStringLiteral("abcdefghijkl"), this);
    tw::place(b0, 0, 0, ButtonWidth, ButtonHeight);
    Button.push_back(b0);
    connect(b0, &QPushButton::clicked, this, [this] { buttonClicked(0); });

    auto* c0 = new ColourItem(this);
    QFont cf = c0->font();
    cf.setPointSize(12);
    cf.setBold(true);
    c0->setFont(cf);
    c0->setAlignment(Qt::AlignCenter);
    c0->setColour(0xFFFFFF);
    tw::place(c0, 0, 0, ButtonWidth, ColourItemHeight);
    c0->hide();
    colourButton.push_back(c0);
    connect(c0, &ColourItem::clicked, this, [this] { colourClicked(0); });

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 0, 0, 1095, 375);
    OKButton->hide();
    connect(OKButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbTrue;
        hide();
    });
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 0, 0, 1095, 375);
    CancelButton->hide();
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbFalse;
        done(QDialog::Rejected);
    });

    // The default picker opens the program's colour chooser; tests may assign another.
    pickColour = [](int32_t initial, QWidget* owner) { return kvr::ui::chooseProgramColour(initial, owner); };

    // The function keys get this form's key-up events rather than its key-down events.
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);
}

QPushButton* GeneralMessage::loadButton(int index) {
    // The loop adds elements until index exists, and each lambda captures its own index; an index
    // already loaded returns the existing element unchanged.
    while (static_cast<int>(Button.size()) <= index) {
        const int i = static_cast<int>(Button.size());
        auto* b = new QPushButton(this);
        b->setFont(Button[0]->font());
        b->resize(Button[0]->size());
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        Button.push_back(b);
    }
    return Button[index];
}

ColourItem* GeneralMessage::loadColourButton(int index) {
    while (static_cast<int>(colourButton.size()) <= index) {
        const int i = static_cast<int>(colourButton.size());
        auto* c = new ColourItem(this);
        c->setFont(colourButton[0]->font());
        c->setAlignment(Qt::AlignCenter);
        c->setColour(0xFFFFFF);
        c->resize(colourButton[0]->size());
        c->hide();
        connect(c, &ColourItem::clicked, this, [this, i] { colourClicked(i); });
        colourButton.push_back(c);
    }
    return colourButton[index];
}

void GeneralMessage::setDefaultIndex(int index) {
    // Every button is cleared first, so at most one is the default; an out-of-range index leaves
    // none.
    for (auto* b : Button) b->setDefault(false);
    if (index >= 0 && index < static_cast<int>(Button.size())) Button[index]->setDefault(true);
}

void GeneralMessage::setCancelIndex(int index) { cancelIndex_ = index; }

QString GeneralMessage::accessLetterOf(int index) const {
    // An index outside the last layout's items gives an empty letter.
    if (index < 0 || index >= static_cast<int>(accessLetters_.size())) return {};
    return accessLetters_[index];
}

void GeneralMessage::layoutFromTag() {
    const auto request = DialogLayout::parseMessageTag(tag_.toStdString());
    colourMode_ = request.colourMode;
    const int loaded = static_cast<int>(colourMode_ ? colourButton.size() : Button.size());
    // The count is clamped to the elements loaded: Tag "5" with three buttons lays out three, and
    // a negative count lays out none.
    itemCount_ = std::clamp(request.count, 0, loaded);
    // The letters are reset so none from an earlier layout can still match a key.
    accessLetters_.assign(itemCount_, QString());

    // Captions are measured in the form's font, which colour mode makes 12 points.
    QFont measure = font();
    if (colourMode_) {
        // In colour mode only Button(0) is hidden here; items 1 and up are placed only when they
        // are within the count.
        Button[0]->hide();
        colourButton[0]->show();
        measure.setPointSize(12);
    }

    DialogLayout::MessageMetrics m;
    // The prompt is sized to its current text before it is measured.
    Prompt->adjustSize();
    m.promptWidth = tw::widthOf(Prompt);
    m.promptHeight = tw::heightOf(Prompt);
    m.screenWidth = tw::screenWidth();
    m.screenHeight = tw::screenHeight();
    m.buttonWidth = ButtonWidth;
    m.buttonHeight = ButtonHeight;
    m.colourItemHeight = ColourItemHeight;
    std::vector<QString> captions;
    for (int i = 0; i < itemCount_; ++i) {
        captions.push_back(colourMode_ ? colourButton[i]->caption() : Button[i]->text());
        m.captionWidths.push_back(tw::textWidth(measure, captions.back()));
    }
    layout_ = DialogLayout::layoutGeneralMessage(m, colourMode_);

    for (int i = 0; i < itemCount_; ++i) {
        QWidget* item = colourMode_ ? static_cast<QWidget*>(colourButton[i]) : static_cast<QWidget*>(Button[i]);
        const auto& p = layout_.items[i];
        // The layout supplies left, top and width; the height is fixed for each mode.
        tw::place(item, p.left, p.top, p.width, colourMode_ ? ColourItemHeight : ButtonHeight);
        item->show();
    }

    for (int i = 0; i < itemCount_; ++i) {
        if (colourMode_) {
            // Setting the same colour again reapplies the style sheet and its matching text
            // colour.
            colourButton[i]->setColour(colourButton[i]->colour());
        } else if (Button[i]->isDefault()) {
            Button[i]->setFocus();
        }
        // The letter is taken from the raw caption, ampersands included.
        accessLetters_[i] = QString::fromStdString(DialogLayout::accessLetter(captions[i].toStdString()));
    }

    tw::placeForm(this, layout_.formLeft, layout_.formTop, layout_.formWidth, layout_.formHeight);

    if (colourMode_) {
        tw::move(OKButton, layout_.okLeft, layout_.okCancelTop);
        tw::move(CancelButton, layout_.cancelLeft, layout_.okCancelTop);
        OKButton->show();
        CancelButton->show();
        // In colour mode OK becomes the default, so Enter accepts the colours.
        OKButton->setDefault(true);
    }
}

void GeneralMessage::showEvent(QShowEvent* event) {
    layoutFromTag();
    QDialog::showEvent(event);
}

bool GeneralMessage::event(QEvent* event) {
    // The layout is also redone each time the form is activated, not only when it is first shown.
    if (event->type() == QEvent::WindowActivate) layoutFromTag();
    return QDialog::event(event);
}

void GeneralMessage::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    // Keys held with Ctrl or Alt skip the access letters. The typed text is compared without case,
    // and the first matching item wins.
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (int i = 0; i < static_cast<int>(accessLetters_.size()); ++i) {
            if (!accessLetters_[i].isEmpty() && accessLetters_[i].compare(typed, Qt::CaseInsensitive) == 0) {
                // In colour mode the letter opens its item's colour dialog.
                if (colourMode_)
                    colourClicked(i);
                else
                    buttonClicked(i);
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void GeneralMessage::reject() {
    if (colourMode_) {
        // In colour mode Escape acts as Cancel: DialogOK becomes false and the form is rejected.
        CancelButton->click();
    } else if (cancelIndex_ >= 0 && cancelIndex_ < itemCount_) {
        // Otherwise Escape presses the cancel button as a click would, writing its index to Tag. A
        // cancel index that is not among the laid-out items does nothing.
        buttonClicked(cancelIndex_);
    }
    // Without a cancel button Escape does nothing.
}

void GeneralMessage::closeEvent(QCloseEvent* event) {
    // The form has no close box: closing it is what Escape does.
    event->ignore();
    reject();
}

void GeneralMessage::buttonClicked(int index) {
    // The index replaces Tag, e.g. "2", and the caller reads it once the form is hidden.
    tag_ = QString::number(index);
    hide();
}

void GeneralMessage::colourClicked(int index) {
    // Indices outside the loaded items are ignored.
    if (index < 0 || index >= static_cast<int>(colourButton.size())) return;
    Errors::StepRunner run("Set Colour");
    std::optional<int32_t> chosen;
    // If the picker step fails, nothing changes; the picker is parented to HostForm.
    if (!run.step([&] { chosen = pickColour(colourButton[index]->colour(), kvr::HostForm); })) return;
    if (!chosen) return;  // the user cancelled the colour dialog
    run.step([&] { colourButton[index]->setColour(*chosen); });
}
