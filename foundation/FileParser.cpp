#include "FileParser.h"

#include <chrono>
#include <filesystem>

#include "BackgroundModelServices.h"
#include "Errors.h"
#include "Interaction.h"
#include "LIB_STRG.h"
#include "RtFile.h"
#include "RtNumber.h"

namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t EventsPeriodMs = 25;

}  // namespace

void FileParser::letEventsRun() {
    const int64_t now = nowMs();
    if (lastEvents_ != 0 && now - lastEvents_ < EventsPeriodMs) return;
    lastEvents_ = now;
    kvr::ui::interaction().processEvents();
}

bool FileParser::getFile(const std::string& fileName, int16_t xCol, int16_t yCol, int16_t backgroundidx) {
    busy = true;
    cancelit = false;
    numberOfRows_ = 0;
    lines_.assign(1, std::string());
    lastEvents_ = 0;
    struct NotBusy {
        bool& b;
        ~NotBusy() { b = false; }
    } notBusy{busy};

    const bool filter = xCol > 0 && yCol > 0 && backgroundidx > 0;
    kvr::KVRBackgroundModelInterface* model = nullptr;
    if (filter) {
        // The model must be one the program holds.
        namespace bms = kvr::BackgroundModelServices;
        if (backgroundidx <= bms::BackgroundModelCount())
            model = bms::backgroundModelList()[static_cast<size_t>(backgroundidx - 1)].get();
        if (!model) {
            kvr::ui::msgBox("Background model " + std::to_string(backgroundidx) +
                                " is not loaded, so the records cannot be checked against it.",
                            kvr::ui::vbExclamation, "Reading File.");
            return false;
        }
    }

    std::error_code ec;
    if (!std::filesystem::exists(kvr::rt::resolvePath(fileName), ec)) return false;

    Errors::StepRunner run("Reading File.");
    kvr::rt::SeqFile file;
    if (!run.step([&] { file.open(fileName, kvr::rt::FileMode::Input); })) return false;

    std::vector<std::string> fields;
    std::string line;
    while (file.isOpen() && !file.eof()) {
        bool haveLine = false;
        if (!run.step([&] { haveLine = file.readLine(line); })) {
            file.discard();
            return false;
        }
        if (haveLine && !line.empty()) {
            bool accepted = !filter;
            if (filter && !run.step([&] {
                    int16_t count = 0;
                    LIB_STRG::splitFields(line, ",", true, true, fields, count);
                    if (count < xCol || count < yCol) return;
                    const double x = kvr::rt::Val(fields[static_cast<size_t>(xCol)]);
                    const double y = kvr::rt::Val(fields[static_cast<size_t>(yCol)]);
                    accepted = model->CalcLevel(x, y, false) != -999;
                })) {
                file.discard();
                return false;
            }
            if (accepted) {
                lines_.push_back(line);
                ++numberOfRows_;
            }
        }
        letEventsRun();
        if (cancelit) {
            cancelit = false;
            file.discard();
            return false;
        }
    }
    file.discard();
    const bool result = numberOfRows_ > 0;
    if (result) parse();
    return result;
}

bool FileParser::setFile(const std::string&, const std::vector<std::string>& Lines, int32_t numLines) {
    lines_.assign(1, std::string());
    for (int32_t i = 1; i <= numLines; ++i) lines_.push_back(Lines.at(static_cast<size_t>(i)));
    numberOfRows_ = numLines < 0 ? 0 : numLines;
    parse();
    return true;
}

void FileParser::parse() {
    busy = true;
    cancelit = false;
    cells_.clear();
    lastEvents_ = 0;
    if (delimitedBy_.empty()) delimitedBy_ = ",";
    for (int32_t r = 1; r <= numberOfRows_; ++r) {
        std::vector<std::string> fields;
        int16_t count = 0;
        LIB_STRG::splitFields(lines_[static_cast<size_t>(r)], delimitedBy_, true, true, fields, count);
        fields.resize(static_cast<size_t>(count < 0 ? 0 : count) + 1);
        fields.erase(fields.begin());  // field c is at c − 1
        cells_.push_back(std::move(fields));
        if (count > largestFieldCount_) largestFieldCount_ = count;
        letEventsRun();
        if (cancelit) break;
    }
    busy = false;
}

std::string FileParser::getValue(int32_t column, int32_t row) const {
    if (row < 1 || row > numberOfRows_) return {};
    if (row > static_cast<int32_t>(cells_.size())) return {};
    const auto& fields = cells_[static_cast<size_t>(row - 1)];
    if (column < 1 || column > static_cast<int32_t>(fields.size())) return {};
    return fields[static_cast<size_t>(column - 1)];
}

void FileParser::setDelimitedBy(const std::string& delimiter) {
    delimitedBy_ = delimiter;
    if (numberOfRows_ > 0) parse();
}

void FileParser::tearDown() {
    cells_.clear();
    lines_.assign(1, std::string());
    numberOfRows_ = 0;
}
