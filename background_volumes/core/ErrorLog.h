#pragma once
// A log of the errors met during a long computation: each entry an error
// number, a description and a message, kept in the order they were added.
// The lists are created by the first AddError; tearDown releases them, after
// which the log counts 0 until the next AddError starts new lists.
//
// TriangulationErrorLog is the program-wide log the triangulation appends its
// problems to; it is empty unless a caller attaches one.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ErrorLog {
public:
    // One row of the error list as the window shows it: 0 and empty texts read "NA".
    struct Row {
        std::string number;
        std::string description;
        std::string message;
    };

    void AddError(int32_t number, const std::string& description, const std::string& message);
    void tearDown();
    int32_t count() const;
    // Lists the entries in the error list window, modally; nothing when the
    // log holds no lists.
    void ReportErrors() const;

    // The rows ReportErrors hands to the window, in the order of logging.
    std::vector<Row> rows() const;

    // The error list window, registered by the windows library at start-up.
    using ReportWindow = std::function<void(const std::vector<Row>&)>;
    static void setReportWindow(ReportWindow window);

private:
    void createLists();

    bool listsCreated_ = false;
    std::optional<std::vector<int32_t>> errorNumbers_;
    std::optional<std::vector<std::string>> errorDescriptions_;
    std::optional<std::vector<std::string>> errorMessages_;
};

// Program-wide reference; empty unless a caller sets it.
extern std::shared_ptr<ErrorLog> TriangulationErrorLog;
