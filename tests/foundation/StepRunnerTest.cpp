#include <gtest/gtest.h>

#include "Errors.h"
#include "TestSupport.h"

using Errors::ErrorAction;
using Errors::StepRunner;
using kvr::test::ui;
namespace rt = kvr::rt;

TEST(StepRunner, RetryRunsTheStepAgainContinueSkipsLeaveStops) {
    // Error 5 shows OK/Cancel; OK retries.
    ui().queueAnswer(kvr::ui::vbOK);
    StepRunner run("Build Model");
    int tries = 0;
    EXPECT_TRUE(run.step([&] {
        if (++tries == 1) rt::raise(5);
    }));
    EXPECT_EQ(tries, 2);

    // Error 53 shows Abort/Retry/Ignore: Ignore continues with the next step.
    ui().queueAnswer(kvr::ui::vbIgnore);
    bool after = false;
    EXPECT_TRUE(run.step([&] { rt::raise(53); }));
    EXPECT_TRUE(run.step([&] { after = true; }));
    EXPECT_TRUE(after);
    EXPECT_FALSE(run.left());

    // Error 13: a stop box with OK alone, which leaves.
    EXPECT_FALSE(run.step([&] { rt::raise(13); }));
    EXPECT_TRUE(run.left());
    EXPECT_EQ(run.lastAnswer(), ErrorAction::Leave);
    ASSERT_EQ(ui().shown().size(), 3u);
    EXPECT_EQ(ui().shown()[2].title, "Error in Build Model");
    EXPECT_EQ(ui().shown()[2].text, "Type mismatch\r\n\r\nA program error has occurred.");
    EXPECT_EQ(ui().beeps(), 3);
}

TEST(StepRunner, FileRunnerReportsThroughTheFileReporter) {
    ui().queueAnswer(kvr::ui::vbCancel);
    auto run = StepRunner::forFile("/job/a.gpf", "Reading GPF");
    EXPECT_FALSE(run.step([] { rt::raise(rt::FileNotFound); }));
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Reading GPF: File Error in /job/a.gpf");
    EXPECT_EQ(ui().shown()[0].text, "File does not exist.");
    EXPECT_EQ(ui().shown()[0].style, 37);
    EXPECT_EQ(ui().beeps(), 0);
}
