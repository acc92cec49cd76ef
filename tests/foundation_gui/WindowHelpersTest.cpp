/*
 * Checks two window helpers against real Qt widgets. FormOnTop sets the stay-on-top hint for -1
 * and clears it for 0, and with a null window it shows one message. showContextHelp passes the
 * focused control's HelpContextID to the installed help viewer, or the window's own ID when the
 * control has none. Each window is waited on until it is exposed, so that flag changes and focus
 * act on a window that is really shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "LIB_API_Window.h"
#include "TestSupport.h"
#include "WindowWaits.h"

using kvr::test::ui;

TEST(WindowHelpers, FormOnTopSetsAndClearsTheHintAndReportsAMissingWindow) {
    QWidget w;
    w.setGeometry(100, 120, 300, 200);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kvr::test::WindowSafetyNetMs));
    // Qt hides a widget whose window flags change, so the checks that follow require the helper to
    // leave the window shown and still 300 by 200.
    LIB_API::FormOnTop(&w, -1);
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.size(), QSize(300, 200));
    LIB_API::FormOnTop(&w, 0);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.isVisible());

    // A null window raises nothing here: exactly one message is expected, titled with the helper's
    // name and carrying error 91's text.
    LIB_API::FormOnTop(nullptr, -1);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "FormOnTop");
    EXPECT_EQ(ui().shown()[0].text, "Error: 91. Object variable or With block variable not set");
}

TEST(WindowHelpers, ContextHelpTakesTheControlsTopicElseTheWindows) {
    std::vector<int32_t> topics;
    // The viewer records each topic it is handed, so the order of the two help calls can be
    // checked; it is reset at the end so that no later call writes into this local vector.
    LIB_API::setHelpViewer([&](int32_t topic) { topics.push_back(topic); });
    QWidget window;
    window.setProperty("HelpContextID", 42);
    auto* withTopic = new QLineEdit(&window);
    withTopic->setProperty("HelpContextID", 7);
    auto* without = new QLineEdit(&window);
    without->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kvr::test::WindowSafetyNetMs));
    QApplication::setActiveWindow(&window);  // the test's X server has no window manager

    // processEvents lets the focus change arrive before the help call reads which control has
    // focus.
    withTopic->setFocus();
    QApplication::processEvents();
    LIB_API::showContextHelp();
    without->setFocus();
    QApplication::processEvents();
    LIB_API::showContextHelp();
    EXPECT_EQ(topics, (std::vector<int32_t>{7, 42}));
    LIB_API::setHelpViewer(nullptr);
}
