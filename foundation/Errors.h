#pragma once
// The central error reporters and the step-runner every routine uses.
//
// A routine that can fail runs its steps through a StepRunner. When a step
// throws, the runner turns the exception into the pending error, asks the
// reporter (HandleError, or HandleFileError for a named file) and acts on the
// answer: Retry runs the step again, ContinueNext skips to the next step,
// anything else makes the routine leave (step() returns false and the routine
// cleans up and returns its failure result).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "RtError.h"

namespace Errors {

enum class ErrorAction : int16_t { Retry = 0, ContinueNext = 1, Leave = 2, Unrecognised = 3 };

// What the failing routine left behind: number (0 = none), description, line (0 = unknown).
struct PendingError {
    int32_t number = 0;
    std::string description;
    int32_t line = 0;
};

// Shows the error box for a pending error; no answer when none is pending or
// the box gave none of OK, Cancel, Abort, Retry, Ignore.
std::optional<ErrorAction> HandleError(const std::string& title, const PendingError& err);
// The file-error box; other numbers go to HandleError with the same title.
// (an empty answer stays empty).
std::optional<ErrorAction> HandleFileError(const PendingError& err, const std::string& fileName, const std::string& title);
// The text of a serial-port error number (8000 to 8020), empty otherwise.
std::string commErrorText(int16_t number);

// The pending error for the exception being handled (call inside a catch):
// kvr::rt::Error keeps its number; std::bad_alloc is 7; std::out_of_range 9;
// std::overflow_error 6; std::invalid_argument 5; std::system_error maps its
// errno; anything else is 51 "Internal error" with the exception's text.
PendingError pendingFromCurrentException();

class StepRunner {
public:
    // Reports through HandleError with this title.
    explicit StepRunner(std::string title) : title_(std::move(title)) {}
    // Reports through HandleFileError with this file name and title.
    static StepRunner forFile(std::string fileName, std::string title) {
        StepRunner r(std::move(title));
        r.file_ = std::move(fileName);
        r.isFile_ = true;
        return r;
    }

    // Runs one step. Returns true when the routine goes on (the step succeeded
    // or the user chose to continue with the next step), false when it must leave.
    //
    // A failure the step's data causes (overflow, type mismatch, a read past
    // the end...) comes back unchanged when the step runs again: once a retry
    // has failed with the same error, the step leaves without asking again.
    template <class F>
    bool step(F&& f) {
        std::optional<PendingError> retried;
        for (;;) {
            try {
                std::forward<F>(f)();
                return true;
            } catch (...) {
                PendingError err = pendingFromCurrentException();
                if (retried && sameDataFailure(*retried, err)) {
                    ++failures_;
                    last_ = ErrorAction::Leave;
                    left_ = true;
                    return false;
                }
                last_ = report(err);
                if (last_ && *last_ == ErrorAction::Retry) {
                    retried = std::move(err);
                    continue;
                }
                if (last_ && *last_ == ErrorAction::ContinueNext) return true;
                left_ = true;
                return false;
            }
        }
    }

    // True once a step has ended in leave.
    bool left() const { return left_; }
    // The reporter's answer to the last failure (empty when there was none,
    // or when the reporter gave no answer).
    std::optional<ErrorAction> lastAnswer() const { return last_; }
    bool anyFailure() const { return failures_ > 0; }
    const std::string& title() const { return title_; }
    void setFileName(std::string fileName) { file_ = std::move(fileName); }

private:
    std::optional<ErrorAction> report(const PendingError& err);
    // True when `again` repeats `before` and its number is one a retry of the
    // same step cannot cure.
    static bool sameDataFailure(const PendingError& before, const PendingError& again);

    std::string title_;
    std::string file_;
    bool isFile_ = false;
    bool left_ = false;
    int failures_ = 0;
    std::optional<ErrorAction> last_;
};

}  // namespace Errors
