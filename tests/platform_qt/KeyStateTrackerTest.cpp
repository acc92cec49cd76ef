// The key-state tracker: held keys and taps as a poll sees them, from the
// application's own key events.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "KeyStateTracker.h"

using kvr::ui::KeyStateTracker;

namespace {

void send(QWidget& w, QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(&w, &e);
}

}  // namespace

TEST(KeyStateTracker, SeesHeldKeysAndTapsFromTheApplicationsEvents) {
    KeyStateTracker& keys = KeyStateTracker::instance();
    QWidget w;
    send(w, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_TRUE(keys.isDown(38));
    EXPECT_TRUE(keys.query(38));
    EXPECT_TRUE(keys.query(38));  // still held

    // The key repeat's releases leave the key down.
    send(w, QEvent::KeyRelease, Qt::Key_Up, true);
    send(w, QEvent::KeyPress, Qt::Key_Up, true);
    EXPECT_TRUE(keys.isDown(38));
    send(w, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_FALSE(keys.isDown(38));
    // Pressed since the last query (by the repeat), so it counts once more.
    EXPECT_TRUE(keys.query(38));
    EXPECT_FALSE(keys.query(38));

    // A tap between two queries counts once.
    send(w, QEvent::KeyPress, Qt::Key_Insert);
    send(w, QEvent::KeyRelease, Qt::Key_Insert);
    EXPECT_FALSE(keys.isDown(45));
    EXPECT_TRUE(keys.query(45));
    EXPECT_FALSE(keys.query(45));

    // Losing the keyboard lets every key go.
    send(w, QEvent::KeyPress, Qt::Key_PageUp);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(keys.isDown(33));
}

TEST(KeyStateTracker, NamesKeysByTheirVirtualCodes) {
    const std::pair<int, int> table[] = {
        {Qt::Key_Left, 37},   {Qt::Key_Up, 38},    {Qt::Key_Right, 39},  {Qt::Key_Down, 40},
        {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36},
        {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}, {Qt::Key_Escape, 27}, {Qt::Key_A, 65},
        {Qt::Key_W, 87},      {Qt::Key_F1, 112},   {Qt::Key_Menu, 0},
    };
    for (const auto& [qt, vk] : table) EXPECT_EQ(KeyStateTracker::virtualKeyOf(qt), vk) << qt;
    EXPECT_FALSE(KeyStateTracker::instance().query(0));
    EXPECT_FALSE(KeyStateTracker::instance().query(300));
}
