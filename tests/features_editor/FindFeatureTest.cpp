/*
 * Tests findFeature, which asks for a field code through the scripted ui() input box, looks for an
 * entry that begins with it in the line combo box and then the point combo box, and returns the
 * list and row found or nothing. Each case resets ui() first, so neither queued answers nor the
 * record of shown boxes carries over from the case before.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "FindFeature.h"
#include "ModalDriver.h"
#include "SingleSelector.h"
#include "TestSupport.h"

using namespace features_editor;
using kvr::test::onModal;
using kvr::test::ui;

// Every test gets new combo boxes filled in SetUp; FENCE and FENDER share the beginning "FEN", so
// a short answer can match more than one line code.
class FindFeatureCommand : public ::testing::Test {
protected:
    void SetUp() override {
        lines.addItems({"FENCE", "FENDER", "WALL"});
        points.addItems({"MH", "WELL"});
    }
    QComboBox lines, points;
};

// Matching ignores case and uses the beginning: "fen" takes the first of FENCE and FENDER (list 0,
// row 0), "FEND" only fits FENDER (0, 1), and "m" finds MH in the points (1, 0). An empty answer,
// a cancelled box (nullopt) and "XY" all return nothing.
TEST_F(FindFeatureCommand, FindsByBeginningInEitherListOrSaysNotFound) {
    const struct {
        std::optional<std::string> answer;
        std::optional<FoundFeature> found;
    } cases[] = {
        {"fen", FoundFeature{0, 0}}, {"FEND", FoundFeature{0, 1}}, {"m", FoundFeature{1, 0}},
        {"", std::nullopt},          {std::nullopt, std::nullopt},  {"XY", std::nullopt},
    };
    for (const auto& c : cases) {
        ui().reset();
        ui().queueInput(c.answer);
        EXPECT_EQ(findFeature(&lines, &points, nullptr), c.found) << c.answer.value_or("(cancelled)");
        const bool notFound = c.answer && *c.answer == "XY";
        // Only an answer that matches nothing adds a second box; empty and cancelled answers end
        // silently after the prompt.
        ASSERT_EQ(ui().shown().size(), notFound ? 2u : 1u);
        EXPECT_EQ(ui().shown()[0].text, "Enter Field Code to Search For");
        if (notFound) EXPECT_EQ(ui().shown()[1].text, "XY Not Found.");
    }
}

// "W" begins an entry in both lists, so a SingleSelector offers them with their list named and the
// first row selected. Picking row 1 returns the point WELL (1, 1), and Escape returns nothing.
TEST_F(FindFeatureCommand, BothListsOfferTheSelectDialog) {
    ui().queueInput("W");
    // The handler is registered before findFeature runs, because the dialog is driven from inside
    // that modal call.
    onModal<SingleSelector>([](SingleSelector* s) {
        ASSERT_EQ(s->ItemList->count(), 2);
        EXPECT_EQ(s->ItemList->item(0)->text(), "WALL (Line Feature)");
        EXPECT_EQ(s->ItemList->item(1)->text(), "WELL (Point Feature)");
        EXPECT_EQ(s->ItemList->currentRow(), 0);
        s->ItemList->setCurrentRow(1);
        s->OKButton->click();
    });
    EXPECT_EQ(findFeature(&lines, &points, nullptr), (FoundFeature{1, 1}));
    ui().queueInput("W");
    onModal<SingleSelector>([](SingleSelector* s) { QTest::keyClick(s, Qt::Key_Escape); });
    EXPECT_EQ(findFeature(&lines, &points, nullptr), std::nullopt);
}
