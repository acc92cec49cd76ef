/*
 * Keeps an error log as three parallel optional lists that AddError creates on first use and
 * tearDown releases. rows() turns them into display rows, writing "NA" for a 0 number and for an
 * empty or missing text. ReportErrors hands those rows to the window callback kept in a
 * function-local static. That callback is set once through setReportWindow.
 */
#include "ErrorLog.h"

#include "GlobalState.h"

std::shared_ptr<ErrorLog> TriangulationErrorLog;

namespace {
// A function-local static is built on first use, so setReportWindow works even when it is called
// during another file's static initialisation.
ErrorLog::ReportWindow& reportWindow() {
    static ErrorLog::ReportWindow window;
    return window;
}
// Hands GlobalState a callback that empties TriangulationErrorLog; the bool is kept only so the
// call runs during static initialisation.
const bool registered = kvr::rt::registerStateReset([] { TriangulationErrorLog.reset(); });
}  // namespace

void ErrorLog::createLists() {
    errorNumbers_.emplace();
    errorDescriptions_.emplace();
    errorMessages_.emplace();
    listsCreated_ = true;
}

void ErrorLog::AddError(int32_t number, const std::string& description, const std::string& message) {
    if (!listsCreated_) createLists();
    // Each list is its own step: one that is gone after tearDown is passed over.
    if (errorNumbers_) errorNumbers_->push_back(number);
    if (errorDescriptions_) errorDescriptions_->push_back(description);
    if (errorMessages_) errorMessages_->push_back(message);
}

void ErrorLog::tearDown() {
    // The log starts afresh: the next AddError creates new lists, so errors
    // met after a tear-down are kept, not silently lost.
    listsCreated_ = false;
    errorNumbers_.reset();
    errorDescriptions_.reset();
    errorMessages_.reset();
}

int32_t ErrorLog::count() const {
    return errorNumbers_ ? static_cast<int32_t>(errorNumbers_->size()) : 0;
}

std::vector<ErrorLog::Row> ErrorLog::rows() const {
    std::vector<Row> out;
    // The numbers list sets the row count; a shorter description or message list yields "NA" for
    // the missing tail.
    if (!listsCreated_ || !errorNumbers_) return out;
    const size_t n = errorNumbers_->size();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Row r;
        const int32_t number = (*errorNumbers_)[i];
        // For example, number 0 shows as "NA" and 13 as "13".
        r.number = number == 0 ? "NA" : std::to_string(number);
        const std::string d = errorDescriptions_ && i < errorDescriptions_->size() ? (*errorDescriptions_)[i] : "";
        const std::string m = errorMessages_ && i < errorMessages_->size() ? (*errorMessages_)[i] : "";
        r.description = d.empty() ? "NA" : d;
        r.message = m.empty() ? "NA" : m;
        out.push_back(std::move(r));
    }
    return out;
}

void ErrorLog::ReportErrors() const {
    if (!listsCreated_ || !errorNumbers_) return;
    // With no window registered, nothing is shown.
    if (reportWindow()) reportWindow()(rows());
}

void ErrorLog::setReportWindow(ReportWindow window) { reportWindow() = std::move(window); }
