/*
 * Runs the modal Text Styles dialog over the four print font styles. The constructor copies the
 * global print font arrays into working_. Selecting a list row refreshes the frame and the sample
 * from that row's copy. Change runs the replaceable chooser on the selected copy and sets
 * changed_. OK writes all four copies back, with flags as -1 or 0, and sets DialogOK. Cancel,
 * Escape (through reject) and closing the window all end in closeEvent, where changed_ and
 * closing_ decide whether the save question is asked.
 */
#include "FontsDlg.h"

#include <QCloseEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogState.h"
#include "Errors.h"
#include "FunctionKeyFilter.h"
#include "Interaction.h"
#include "LIB_PRN.h"
#include "RtFormat.h"

namespace kvr::printing {

namespace {

// Seeds the Qt font from the style, skipping an empty name or a non-positive size so Qt's defaults
// stand. On cancel it returns s unchanged; otherwise it returns the family, size, bold and italic
// of the chosen font.
FontsDlg::Style qtChooser(const FontsDlg::Style& s, QWidget* parent) {
    QFont initial;
    if (!s.name.empty()) initial.setFamily(QString::fromStdString(s.name));
    if (s.size > 0) initial.setPointSizeF(s.size);
    initial.setBold(s.bold);
    initial.setItalic(s.italic);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent, QStringLiteral("Font"));
    if (!ok) return s;
    return {f.family().toStdString(), static_cast<float>(f.pointSizeF()), f.bold(), f.italic()};
}

// A function-local static, set on first use and shared by every dialog, so a chooser installed
// through setChooser affects all later dialogs.
FontsDlg::Chooser& chooser() {
    static FontsDlg::Chooser c = qtChooser;
    return c;
}

}  // namespace

// Passing an empty function restores the Qt chooser.
void FontsDlg::setChooser(Chooser c) { chooser() = c ? std::move(c) : Chooser(qtChooser); }

QString FontsDlg::FontDescription(const Style& s) {
    // The size is formatted with no decimals: name Arial and size 12 give "Arial (12 pt)" and CR
    // LF, then a Bold line and an Italic line if those flags are set.
    QString d = QString::fromStdString(s.name) + QStringLiteral(" (") +
                QString::fromStdString(kvr::rt::Format(static_cast<double>(s.size), "##0")) + QStringLiteral(" pt)") +
                QStringLiteral("\r\n");
    if (s.bold) d += QStringLiteral("Bold\r\n");
    if (s.italic) d += QStringLiteral("Italic\r\n");
    return d;
}

FontsDlg::FontsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Text Styles"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    Label1 = new QLabel(QStringLiteral("&Style:"), this);
    StylesList = new QListWidget(this);
    Label1->setBuddy(StylesList);
    StyleFrame = new QGroupBox(QStringLiteral("About Style1"), this);
    PurposeLabel = new QLabel(StyleFrame);
    PurposeLabel->setWordWrap(true);
    FontLabel = new QLabel(QStringLiteral("Courier New (10 pt)"), StyleFrame);
    // Gives the label room for at least two lines, since the description can run to three.
    FontLabel->setMinimumHeight(FontLabel->fontMetrics().height() * 2 + 4);
    ChangeButton = new QPushButton(QStringLiteral("&Change..."), StyleFrame);
    auto* frameLayout = new QVBoxLayout(StyleFrame);
    frameLayout->addWidget(PurposeLabel);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(FontLabel, 1);
    fontRow->addWidget(ChangeButton);
    frameLayout->addLayout(fontRow);
    Label2 = new QLabel(QStringLiteral("Sa&mple:"), this);
    SampleText = new QLineEdit(QStringLiteral("KVR Survey System"), this);
    Label2->setBuddy(SampleText);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("&Help"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(StylesList, 1, 0, 2, 1);
    grid->addWidget(StyleFrame, 0, 1, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(SampleText, 3, 1);
    resize(5310 / 15, 3345 / 15);
    kvr::installFunctionKeys(this, kvr::FunctionKeyEvent::KeyUp);

    connect(StylesList, &QListWidget::currentRowChanged, this, [this] { StylesList_Click(); });
    connect(ChangeButton, &QPushButton::clicked, this, [this] { ChangeButton_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

    // Load: the list, the purposes and the working copies; "Title" selected.
    changed_ = false;
    // The row order Title, Heading, Report, Caption matches indices 0 to 3 of working_, purposes_
    // and the print font arrays.
    for (const char* name : {"Title", "Heading", "Report", "Caption"}) StylesList->addItem(QString::fromLatin1(name));
    purposes_ = {QStringLiteral("Used for titles of reports, etc."),
                 QStringLiteral("Used for table headings, subheadings, etc."),
                 QStringLiteral("Used for the body of reports and printouts"),
                 QStringLiteral("Used for annotations and picture captions")};
    for (size_t i = 0; i < 4; ++i)
        working_[i] = {kvr::PrintFontNames[i], kvr::PrintFontSizes[i], kvr::PrintFontBold[i] != 0,
                       kvr::PrintFontItalic[i] != 0};
    StylesList->setCurrentRow(0);
    // Called directly so the frame and sample are filled even if setCurrentRow raises no row
    // change.
    StylesList_Click();
}

void FontsDlg::StylesList_Click() {
    const int i = StylesList->currentRow();
    // The current row is -1 when nothing is selected; any row outside 0 to 3 leaves the display as
    // it is.
    if (i < 0 || i > 3) return;
    StyleFrame->setTitle(StylesList->item(i)->text());
    PurposeLabel->setText(purposes_[static_cast<size_t>(i)]);
    const Style& s = working_[static_cast<size_t>(i)];
    // CR LF pairs become plain line breaks and the result is trimmed, so the label shows no
    // trailing empty line.
    FontLabel->setText(FontDescription(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    // Each property on its own: one the box cannot take is passed over.
    QFont f = SampleText->font();
    if (!s.name.empty()) f.setFamily(QString::fromStdString(s.name));
    if (s.size > 0) f.setPointSizeF(s.size);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    SampleText->setFont(f);
}

void FontsDlg::ChangeButton_Click() {
    const int i = StylesList->currentRow();
    // step returns false when the lambda raises; changed_ and the display are then left alone. A
    // row outside 0 to 3 raises error 9.
    Errors::StepRunner run("Set Fonts");
    if (!run.step([&] {
            if (i < 0 || i > 3) kvr::rt::raise(9, "Subscript out of range");
            working_[static_cast<size_t>(i)] = chooser()(working_[static_cast<size_t>(i)], this);
        }))
        return;
    // changed_ is set whenever the step succeeds, including when the chooser returned the style
    // unchanged.
    changed_ = true;
    StylesList_Click();
}

void FontsDlg::OKButton_Click() {
    for (size_t i = 0; i < 4; ++i) {
        kvr::PrintFontNames[i] = working_[i].name;
        kvr::PrintFontSizes[i] = working_[i].size;
        // The global flag arrays use -1 for true and 0 for false.
        kvr::PrintFontBold[i] = working_[i].bold ? -1 : 0;
        kvr::PrintFontItalic[i] = working_[i].italic ? -1 : 0;
    }
    kvr::DialogOK = kvr::vbTrue;
    changed_ = false;
    // closing_ lets any close event that comes after this pass straight through, without the save
    // question.
    closing_ = true;
    done(QDialog::Accepted);
}

void FontsDlg::CancelButton_Click() {
    kvr::DialogOK = kvr::vbFalse;
    // close() sends a close event, so closeEvent decides whether the user is asked about unsaved
    // changes.
    close();
}

// Escape and other rejects go through Cancel, so they get the same DialogOK value and the same
// save question.
void FontsDlg::reject() { CancelButton_Click(); }

void FontsDlg::closeEvent(QCloseEvent* event) {
    // Nothing changed, or the dialog is already finishing: default handling. done(Rejected) also
    // ends the dialog's exec loop unless it is already finishing.
    if (closing_ || !changed_) {
        QDialog::closeEvent(event);
        if (!closing_) done(QDialog::Rejected);
        return;
    }
    const int answer = kvr::ui::msgBox("You have changed the font settings.  Do you want to save the changes?",
                                       kvr::ui::vbYesNoCancel | kvr::ui::vbExclamation, "KVR Survey System");
    if (answer == kvr::ui::vbYes) {
        // Yes: the close is refused here because OKButton_Click stores the styles and finishes the
        // dialog itself with Accepted.
        event->ignore();
        OKButton_Click();
    } else if (answer == kvr::ui::vbNo) {
        closing_ = true;
        event->accept();
        done(QDialog::Rejected);
    } else {
        // Cancel in the message box keeps the dialog open with its working copies intact.
        event->ignore();
    }
}

}  // namespace kvr::printing
