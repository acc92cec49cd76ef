#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Errors.h"
#include "TestSupport.h"

using Errors::ErrorAction;
using Errors::PendingError;
using kvr::test::ui;
using namespace kvr::ui;

namespace {
const std::string CRLF = "\r\n";
}

TEST(ErrorReporter, BoxesFollowTheErrorNumber) {
    const struct {
        PendingError err;
        std::string title;
        int answer;  // 0: none queued (OK-only box)
        std::string boxTitle;
        std::string body;
        int style;
        std::optional<ErrorAction> action;
    } cases[] = {
        {{13, "Type mismatch", 0}, "Build Model", 0, "Error in Build Model",
         "Type mismatch" + CRLF + CRLF + "A program error has occurred.", 16, ErrorAction::Leave},
        {{13, "Type mismatch", 0}, "", 0, "Error in unidentified routine.",
         "Type mismatch" + CRLF + CRLF + "A program error has occurred.", 16, ErrorAction::Leave},
        {{11, "Division by zero", 120}, "Taking Sections", vbOK, "Error in Taking Sections",
         "Division by zero on line number 120. " + CRLF + CRLF +
             "A calculation involving a division by zero has occurred." + CRLF + "Check your data for possible reasons.",
         49, ErrorAction::Retry},
        {{11, "Division by zero", 120}, "Taking Sections", vbCancel, "Error in Taking Sections",
         "Division by zero on line number 120. " + CRLF + CRLF +
             "A calculation involving a division by zero has occurred." + CRLF + "Check your data for possible reasons.",
         49, ErrorAction::Leave},
        {{14, "Out of string space", 0}, "T", vbOK, "Error in T",
         "Out of string space" + CRLF + CRLF + "The amount of text that can can be handled has been exceeded.", 49,
         ErrorAction::Retry},
        {{1001, "a user-defined thing", 0}, "T", 0, "Error in T",
         "[1001]  a user-defined thing" + CRLF + CRLF + "An unexpected error has occurred.", 16, ErrorAction::Leave},
        {{99, "UNEXPECTED end", 7}, "T", 0, "Error in T",
         "[99]  UNEXPECTED end on line number 7. " + CRLF + CRLF + "An unexpected error has occurred.", 16,
         ErrorAction::Leave},
        {{53, "File not found", 0}, "Reading PDF", vbIgnore, "Error in Reading PDF",
         "File not found" + CRLF + CRLF + "Check that the file exists and that the path is correct." + CRLF +
             "You may be able to track it down with Windows Explorer" + CRLF + "Search command.",
         50, ErrorAction::ContinueNext},
        {{7, "Out of memory", 0}, "T", vbAbort, "Error in T",
         "Out of memory" + CRLF + CRLF + "Try to free up memory or resources before retrying." + CRLF +
             "Close other applications if possible.",
         50, ErrorAction::Leave},
        {{61, "Disk full", 0}, "T", vbRetry, "Error in T",
         "Disk full" + CRLF + CRLF + "Your hard drive has run out of space.  Delete" + CRLF +
             "some files before retrying or use a different drive.",
         53, ErrorAction::Retry},
        {{321, "Invalid file format", 0}, "T", 0, "Error in T",
         "Invalid file format" + CRLF + CRLF + "You may retry using a different format.", 48, ErrorAction::Leave},
        {{290, "x", 0}, "T", 0, "Error in T",
         "x" + CRLF + CRLF + "Unexpected error in dynamic data link.  Operation will fail.", 16, ErrorAction::Leave},
        {{28663, "No default printer", 0}, "Print Dialog", 0, "Error in Print Dialog",
         "No default printer" + CRLF + "A default printer does not exist." + CRLF + CRLF +
             "Set a default printer using Control Panel.",
         16, ErrorAction::Leave},
        {{20477, "Bad name", 0}, "T", vbOK, "Error in T",
         "Bad name" + CRLF + "Invalid filename." + CRLF + CRLF +
             "Enter a new filename.  Check your MS-DOS or Windows documentation" + CRLF +
             "if you are not sure what constitutes a valid filename.",
         17, ErrorAction::Leave},
        {{32759, "x", 0}, "T", 0, "Error in T",
         "x" + CRLF + "Internal Windows error loading common dialogue." + CRLF + CRLF +
             "Try closing other applications to free up memory.",
         16, ErrorAction::Leave},
        {{32755, "Cancelled", 0}, "T", 0, "Error in T", "Cancelled" + CRLF + "Cancel was pressed in a common dialogue.",
         48, ErrorAction::Leave},
        {{8017, "x", 0}, "Comms", vbIgnore, "Error in Comms", CRLF + "Check the comms settings and try again.", 50,
         ErrorAction::ContinueNext},
        {{8007, "x", 0}, "Comms", vbRetry, "Error in Comms",
         "The Device 's baud rate is unsupported" + CRLF + "Check the comms settings and try again.", 50,
         ErrorAction::Retry},
        {{8003, "x", 0}, "Comms", vbOK, "Error in Comms", "Property available only at run time", 17,
         ErrorAction::Leave},
        {{31652, "x", 0}, "T", 0, "Error in T",
         "x" + CRLF + CRLF + "Child window property set to illegal value.  Application will continue.", 48,
         ErrorAction::Leave},
        {{384, "x", 0}, "T", vbOK, "Error in T",
         "x" + CRLF + CRLF + "Use the Restore command from the System menu or" + CRLF +
             "press the restore button at the top right.",
         49, ErrorAction::Retry},
        // An answer that is none of the five buttons gives no answer.
        {{5, "Invalid procedure call or argument", 0}, "T", vbYes, "Error in T",
         "Invalid procedure call or argument" + CRLF + CRLF + "This error could be caused by many things." + CRLF +
             "Ignoring it may cause further errors elsewhere.",
         49, std::nullopt},
    };
    for (const auto& c : cases) {
        ui().reset();
        if (c.answer) ui().queueAnswer(c.answer);
        const auto action = Errors::HandleError(c.title, c.err);
        SCOPED_TRACE("error " + std::to_string(c.err.number));
        EXPECT_EQ(action, c.action);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, c.boxTitle);
        EXPECT_EQ(ui().shown()[0].text, c.body);
        EXPECT_EQ(ui().shown()[0].style, c.style);
        EXPECT_EQ(ui().beeps(), 1);
    }
}

TEST(ErrorReporter, NoPendingErrorShowsNothing) {
    EXPECT_EQ(Errors::HandleError("T", {0, "", 0}), std::nullopt);
    EXPECT_EQ(Errors::HandleFileError({0, "", 0}, "f", "T"), std::nullopt);
    EXPECT_TRUE(ui().shown().empty());
    EXPECT_EQ(ui().beeps(), 0);
}

TEST(ErrorReporter, FileErrorsHaveTheirOwnBoxWithoutBeep) {
    const struct {
        int32_t number;
        std::string file, title;
        int answer;
        std::string boxTitle, body;
        int style;
        std::optional<ErrorAction> action;
    } cases[] = {
        {61, "A:\\MOSS.TXT", "Read MOSS File", vbOK, "Read MOSS File: File Error in A:\\MOSS.TXT",
         "Disc is full." + CRLF + "There may be a problem with the disc you are using.", 33, ErrorAction::Retry},
        {61, "/job/a.txt", "", vbCancel, "File Error in /job/a.txt", "Disc is full.", 33, ErrorAction::Leave},
        {53, "", "", vbRetry, "Unidentified File Error", "File does not exist.", 37, ErrorAction::Retry},
        {53, "", "Load", vbCancel, "Load: Unidentified File Error", "File does not exist.", 37, ErrorAction::Leave},
        {68, "f", "T", vbRetry, "T: File Error in f", "Device unavailable.", 37, ErrorAction::Retry},
        {71, "f", "T", vbRetry, "T: File Error in f", "Drive not ready: insert disc in drive and close door.", 37,
         ErrorAction::Retry},
        {57, "f", "T", vbCancel, "T: File Error in f", "Internal disc error.", 37, ErrorAction::Leave},
        {52, "f", "T", vbOK, "T: File Error in f", "Illegal filename.", 33, ErrorAction::Retry},
        {64, "f", "T", vbOK, "T: File Error in f", "Illegal filename.", 33, ErrorAction::Retry},
        {76, "f", "T", vbOK, "T: File Error in f", "Path does not exist.", 33, ErrorAction::Retry},
        {54, "f", "T", vbOK, "T: File Error in f", "Cannot open file for type of access specified.", 33,
         ErrorAction::Retry},
        {55, "f", "T", vbOK, "T: File Error in f", "File already open.", 33, ErrorAction::Retry},
        {62, "a:x", "T", vbCancel, "T: File Error in a:x",
         "Attempt made to read past end of file." + CRLF + "There may be a problem with the disc you are using.", 33,
         ErrorAction::Leave},
        {75, "f", "T", vbRetry, "T: File Error in f", "File access error (possibly a network error).", 37,
         ErrorAction::Retry},
        {8002, "COM1", "T", vbRetry, "T: File Error in COM1", "Selected Communications Port not available.", 37,
         ErrorAction::Retry},
        {8014, "COM1", "T", vbCancel, "T: File Error in COM1", "Unable to open Selected Communications Port", 37,
         ErrorAction::Leave},
        {53, "f", "T", vbYes, "T: File Error in f", "File does not exist.", 37, ErrorAction::Unrecognised},
    };
    for (const auto& c : cases) {
        ui().reset();
        ui().queueAnswer(c.answer);
        SCOPED_TRACE("error " + std::to_string(c.number) + " " + c.file);
        EXPECT_EQ(Errors::HandleFileError({c.number, "desc", 12}, c.file, c.title), c.action);
        ASSERT_EQ(ui().shown().size(), 1u);
        EXPECT_EQ(ui().shown()[0].title, c.boxTitle);
        EXPECT_EQ(ui().shown()[0].text, c.body);
        EXPECT_EQ(ui().shown()[0].style, c.style);
        EXPECT_EQ(ui().beeps(), 0);
    }
}

TEST(ErrorReporter, OtherFileErrorsGoToTheGeneralReporter) {
    EXPECT_EQ(Errors::HandleFileError({13, "Type mismatch", 0}, "a:\\x", "Reading Boreholes"), ErrorAction::Leave);
    ASSERT_EQ(ui().shown().size(), 1u);
    EXPECT_EQ(ui().shown()[0].title, "Error in Reading Boreholes");
    EXPECT_EQ(ui().shown()[0].text, "Type mismatch\r\n\r\nA program error has occurred.");
    EXPECT_EQ(ui().shown()[0].style, 16);
    EXPECT_EQ(ui().beeps(), 1);

    // An answer the general reporter does not know stays empty.
    ui().queueAnswer(vbNo);
    EXPECT_EQ(Errors::HandleFileError({6, "Overflow", 0}, "f", "T"), std::nullopt);
}

TEST(ErrorReporter, CommErrorTexts) {
    EXPECT_EQ(Errors::commErrorText(8000), "Operation not valid while the port is opened");
    EXPECT_EQ(Errors::commErrorText(8010), "The hardware is not available (locked by another device)");
    EXPECT_EQ(Errors::commErrorText(8017), "");
    EXPECT_EQ(Errors::commErrorText(8020), "Error reading comm device");
    EXPECT_EQ(Errors::commErrorText(7999), "");
    EXPECT_EQ(Errors::commErrorText(8021), "");
}

TEST(ErrorReporter, PendingErrorFromLibraryExceptions) {
    auto numberOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return Errors::pendingFromCurrentException().number;
        }
        return 0;
    };
    EXPECT_EQ(numberOf([] { kvr::rt::raise(62); }), 62);
    EXPECT_EQ(numberOf([] { throw std::bad_alloc(); }), 7);
    EXPECT_EQ(numberOf([] { (void)std::vector<int>().at(3); }), 9);
    EXPECT_EQ(numberOf([] { throw std::system_error(ENOENT, std::generic_category()); }), 53);
    EXPECT_EQ(numberOf([] { throw std::system_error(ENOSPC, std::generic_category()); }), 61);
    EXPECT_EQ(numberOf([] { throw 42; }), 51);
}

TEST(ErrorReporter, WithNoInteractionInstalledARoutineLeaves) {
    // Nobody can see the box: the silent answer must not retry for ever.
    kvr::ui::setInteraction(nullptr);
    Errors::StepRunner run("Batch");
    int tries = 0;
    const bool goOn = run.step([&] {
        ++tries;
        kvr::rt::raise(kvr::rt::DiskFull);  // Retry/Cancel box
    });
    const bool goOn2 = run.step([&] { kvr::rt::raise(kvr::rt::Overflow); });  // OK/Cancel box
    kvr::ui::setInteraction(&ui());
    EXPECT_FALSE(goOn);
    EXPECT_FALSE(goOn2);
    EXPECT_EQ(tries, 1);
}

TEST(ErrorReporter, ARetryThatCannotSucceedStopsAfterOneMoreTry) {
    // Every box answered with its default (OK on Overflow means Retry).
    const struct {
        int32_t number;
        int answer;
        int boxes;  // boxes shown before the step leaves
    } cases[] = {
        {kvr::rt::Overflow, vbOK, 1}, {11, vbOK, 1}, {62, vbRetry, 1}, {5, vbOK, 1},
        {kvr::rt::DiskFull, vbRetry, 3},  // the disk may be freed meanwhile: asked each time
    };
    for (const auto& c : cases) {
        ui().reset();
        for (int k = 0; k < 3; ++k) ui().queueAnswer(c.answer);
        if (c.boxes == 3) ui().queueAnswer(vbCancel);
        SCOPED_TRACE(c.number);
        Errors::StepRunner run("Reading");
        int tries = 0;
        EXPECT_FALSE(run.step([&] {
            ++tries;
            kvr::rt::raise(c.number, "in f", 4);
        }));
        EXPECT_EQ(static_cast<int>(ui().shown().size()), c.boxes + (c.boxes == 3 ? 1 : 0));
        EXPECT_EQ(tries, c.boxes == 3 ? 4 : 2);
        EXPECT_TRUE(run.left());
    }
    // A retry that fails differently is asked about again; one that succeeds goes on.
    ui().reset();
    ui().queueAnswer(vbOK);
    ui().queueAnswer(vbOK);
    Errors::StepRunner run("Reading");
    int tries = 0;
    EXPECT_TRUE(run.step([&] {
        ++tries;
        if (tries <= 2) kvr::rt::raise(kvr::rt::Overflow, "in f", tries);
    }));
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(ui().shown().size(), 2u);
}
