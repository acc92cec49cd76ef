#pragma once
// The lines of a whole file held in memory, with the byte position reached
// (for progress displays). CR LF, CR alone and LF alone end a line; the
// file's Windows-1252 text becomes UTF-8.
#include <string>

#include "Cp1252.h"
#include "RtText.h"

namespace boreholes {

// Lines of a whole file (CR LF, CR or LF ends a line), with the byte position
// reached for the progress display.
class LineCursor {
public:
    LineCursor() = default;
    explicit LineCursor(std::string bytes) : bytes_(std::move(bytes)) {}
    bool eof() const { return pos_ >= bytes_.size(); }
    size_t position() const { return pos_; }
    // The number of the line last read (from 1).
    int lineNumber() const { return lineNumber_; }
    bool next(std::string& line) {
        if (eof()) return false;
        ++lineNumber_;
        size_t end = bytes_.find_first_of("\r\n", pos_);
        if (end == std::string::npos) end = bytes_.size();
        line = kvr::cp1252::toUtf8(std::string_view(bytes_).substr(pos_, end - pos_));
        pos_ = end;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
            ++pos_;
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
        } else if (pos_ < bytes_.size()) {
            ++pos_;
        }
        return true;
    }
    // The next line that holds something other than blanks and is no comment.
    bool nextData(std::string& line) {
        while (next(line)) {
            line = kvr::rt::LTrim(line);
            if (line.empty() || line[0] == ';') continue;
            return true;
        }
        return false;
    }

private:
    std::string bytes_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
};


}  // namespace boreholes
