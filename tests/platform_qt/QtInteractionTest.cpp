#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Interaction.h"
#include "QtInteraction.h"
#include "QtProgometer.h"

using namespace kvr::ui;

namespace {

// Answers the next message box that opens by clicking the given button, and
// records what it showed.
struct BoxAnswerer {
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    bool pressEscape = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    int buttonCount = 0;

    void arm() {
        QTimer::singleShot(0, [this] { poll(); });
    }
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, [this] { poll(); });
            return;
        }
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        if (pressEscape) QTest::keyClick(box, Qt::Key_Escape);
        else box->button(button)->click();
    }
};

}  // namespace

TEST(QtInteraction, RealMessageBoxGivesTheRuntimesAnswer) {
    QtInteraction qt;
    const struct {
        int style;
        QMessageBox::StandardButton click;
        bool escape;
        int answer;
        QMessageBox::Icon icon;
        int buttons;
    } cases[] = {
        {53, QMessageBox::Retry, false, vbRetry, QMessageBox::Warning, 2},
        {53, QMessageBox::Cancel, false, vbCancel, QMessageBox::Warning, 2},
        {50, QMessageBox::Ignore, false, vbIgnore, QMessageBox::Warning, 3},
        {50, QMessageBox::NoButton, true, vbAbort, QMessageBox::Warning, 3},
        {16, QMessageBox::Ok, false, vbOK, QMessageBox::Critical, 1},
        {36, QMessageBox::No, false, vbNo, QMessageBox::Question, 2},
        {3 + 64, QMessageBox::NoButton, true, vbCancel, QMessageBox::Information, 3},
    };
    for (const auto& c : cases) {
        BoxAnswerer a;
        a.button = c.click;
        a.pressEscape = c.escape;
        a.arm();
        const int answer = qt.msgBox("Line one\r\nLine two", c.style, "Error in Test");
        EXPECT_EQ(answer, c.answer) << "style " << c.style;
        EXPECT_EQ(a.title.toStdString(), "Error in Test");
        EXPECT_EQ(a.text.toStdString(), "Line one\nLine two");
        EXPECT_EQ(a.icon, c.icon);
        EXPECT_EQ(a.buttonCount, c.buttons);
    }
}

TEST(QtProgometer, ShowsProgressAndCancelsOnlyWhenAllowed) {
    QtProgometer p;
    p.setCaption("Opening Model File");
    p.setStepText("Reading coordinate file");
    EXPECT_FALSE(p.isVisible());
    p.start();
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.window()->windowTitle().toStdString(), "Opening Model File");
    EXPECT_EQ(p.stepText(), "Reading coordinate file");
    p.setPercentDone(42);
    EXPECT_EQ(p.bar()->value(), 42);
    EXPECT_EQ(p.PercentDone(), 42);
    p.setPercentDone(140);
    EXPECT_EQ(p.bar()->value(), 100);

    // Cancel does nothing while the caller does not allow it.
    EXPECT_FALSE(p.cancelButton()->isEnabled());
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    p.window()->close();
    EXPECT_FALSE(p.Cancel());

    p.setCancelAllowed(true);
    QTest::mouseClick(p.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(p.Cancel());
    p.finish();
    EXPECT_FALSE(p.isVisible());

    // A new start clears the flag; closing the window cancels too.
    p.start();
    EXPECT_FALSE(p.Cancel());
    p.window()->close();
    EXPECT_TRUE(p.Cancel());
    EXPECT_TRUE(p.isVisible());
    p.finish();
    EXPECT_FALSE(p.isVisible());

    // A window the caller showed stays up after finish.
    p.show();
    p.start();
    p.finish();
    EXPECT_TRUE(p.isVisible());
}
