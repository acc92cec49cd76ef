#include "QtInteraction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>

namespace kvr::ui {

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// The button that Escape and the close box answer: Cancel where the box has
// one, OK alone, Abort and No in the boxes without Cancel (the safe answer).
QMessageBox::StandardButton escapeFor(int style) {
    switch (buttonsOf(style)) {
    case vbAbortRetryIgnore: return QMessageBox::Abort;
    case vbYesNo: return QMessageBox::No;
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

std::vector<ButtonSpec> buttonsFor(int style) {
    switch (buttonsOf(style)) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

QMessageBox::Icon iconFor(int style) {
    switch (iconOf(style)) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

}  // namespace

int QtInteraction::msgBox(const std::string& text, int style, const std::string& title) {
    QMessageBox box(iconFor(style), QString::fromStdString(title),
                    QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    const auto specs = buttonsFor(style);
    for (const auto& s : specs) box.addButton(s.button);
    size_t def = 0;
    if (style & vbDefaultButton2) def = 1;
    if (style & vbDefaultButton3) def = 2;
    if (def < specs.size()) box.setDefaultButton(specs[def].button);
    box.setEscapeButton(escapeFor(style));
    const int pressed = box.exec();
    for (const auto& s : specs)
        if (s.button == pressed) return s.answer;
    for (const auto& s : specs)
        if (s.button == escapeFor(style)) return s.answer;
    return specs.front().answer;
}

std::optional<std::string> QtInteraction::inputBox(const std::string& prompt, const std::string& title,
                                                   const std::string& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(title),
                                               QString::fromStdString(prompt), QLineEdit::Normal,
                                               QString::fromStdString(defaultText), &ok);
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::string> QtInteraction::inputBoxAt(const std::string& prompt, const std::string& title,
                                                     const std::string& defaultText, int leftTwips, int topTwips) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(title));
    box.setLabelText(QString::fromStdString(prompt));
    box.setTextValue(QString::fromStdString(defaultText));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    box.move(static_cast<int>(leftTwips * dpiX / 1440.0), static_cast<int>(topTwips * dpiY / 1440.0));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

void QtInteraction::beep() { QApplication::beep(); }

void QtInteraction::setHourglass(bool busy) {
    if (busy) {
        if (hourglassDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (hourglassDepth_ > 0) {
        if (--hourglassDepth_ == 0) QApplication::restoreOverrideCursor();
    }
}

void QtInteraction::setStatusText(const std::string& text) {
    if (statusSink) statusSink(text);
}

void QtInteraction::processEvents() { QCoreApplication::processEvents(); }

}  // namespace kvr::ui
