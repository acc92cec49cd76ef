/*
 * Builds the option dialog with two option buttons ready, and arrange lays it out for a prompt and
 * a list of options. Each option button writes its index into okTag when it is turned on. OK sets
 * DialogOK and hides the dialog; Cancel, Escape and the close box clear the flag and reject it.
 */
#include "OptionDlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "DialogState.h"
#include "FunctionKeyFilter.h"
#include "TwipsGeometry.h"

namespace tw = kvr::twips;

OptionDlg::OptionDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // The shared flag starts false for each new dialog.
    kvr::DialogOK = kvr::vbFalse;
    setWindowTitle(QStringLiteral("Option"));

    CaptionLabel = new QLabel(QStringLiteral("Your message here."), this);
    CaptionLabel->setWordWrap(true);
    CaptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tw::move(CaptionLabel, 180, 180);

    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    Line2 = new QFrame(this);
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);

    // Creates Option[0] and Option[1].
    loadOption(1);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    tw::place(OKButton, 0, 0, 1155, 375);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbTrue;
        hide();
    });
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    tw::place(CancelButton, 0, 0, 1155, 375);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        kvr::DialogOK = kvr::vbFalse;
        done(QDialog::Rejected);
    });

    kvr::installFunctionKeys(this);
}

QRadioButton* OptionDlg::loadOption(int index) {
    // Grows Option to index + 1 buttons. For example, with two buttons, loadOption(3) makes
    // buttons 2 and 3 and returns Option[3]; existing buttons are returned as they are.
    while (static_cast<int>(Option.size()) <= index) {
        const int i = static_cast<int>(Option.size());
        auto* o = new QRadioButton(QStringLiteral("Option1"), this);
        tw::place(o, 180, 0, 2900, 255);
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the turn-on writes okTag, so it ends as the index of the checked option.
            if (on) okTag = QString::number(i);
        });
        Option.push_back(o);
    }
    return Option[index];
}

DialogLayout::OptionLayout OptionDlg::arrange(const QString& prompt, const std::vector<QString>& options) {
    std::vector<double> widths;
    for (const auto& o : options) widths.push_back(tw::textWidth(font(), o));
    // The callback lets the layout try caption widths: it sets the prompt, sizes the label in
    // pixels for the given twip width and returns the label's height in twips.
    layout_ = DialogLayout::layoutOptionDlg(widths, tw::screenWidth(), tw::screenHeight(), [&](double width) {
        CaptionLabel->setText(prompt);
        const int px = tw::toPixelsX(width);
        CaptionLabel->resize(px, CaptionLabel->heightForWidth(px));
        return tw::heightOf(CaptionLabel);
    });
    const auto& l = layout_;
    // The form is placed twice: first at the layout's first size while the options are placed,
    // then at its final size.
    tw::placeForm(this, l.firstLeft, l.firstTop, l.firstWidth, l.firstHeight);
    tw::place(Line1, 180, l.line1Y, l.captionWidth - 180, 2);
    for (size_t i = 0; i < l.options.size(); ++i) {
        QRadioButton* o = loadOption(static_cast<int>(i));
        tw::place(o, l.options[i].left, l.options[i].top, l.options[i].width, 255);
        o->setText(options[i]);
        o->show();
    }
    // Buttons left over from an earlier, longer list are hidden, not deleted, so loadOption reuses
    // them.
    for (size_t i = l.options.size(); i < Option.size(); ++i) Option[i]->hide();
    tw::placeForm(this, l.left, l.top, l.width, l.height);
    tw::place(Line2, 180, l.line2Y, l.captionWidth - 180, 2);
    tw::move(OKButton, l.okLeft, l.buttonsTop);
    tw::move(CancelButton, l.cancelLeft, l.buttonsTop);
    return layout_;
}

// Escape and the close box act as a click on Cancel.
void OptionDlg::reject() { CancelButton->click(); }
