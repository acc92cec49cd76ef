#pragma once
// The steps of the feature-file readers: each runs through the routine's
// step-runner, and an error it raises is reported with the file and the place
// in it named, so the user knows which line to mend.
#include <string>
#include <string_view>

#include "Errors.h"
#include "RtError.h"

namespace FeatFile {

class FileSteps {
public:
    FileSteps(std::string title, std::string file) : runner_(std::move(title)), file_(std::move(file)) {}

    // Where the next steps read (for the error text), e.g. "[Points] TR";
    // the texts must outlive the steps.
    void at(std::string where) {
        where_ = std::move(where);
        section_ = {};
        key_ = {};
    }
    void at(std::string_view section, std::string_view key) {
        where_.clear();
        section_ = section;
        key_ = key;
    }

    // Runs one step; false once the user chose to leave (later steps then do nothing).
    template <class F>
    bool step(F&& f) {
        if (runner_.left()) return false;
        return runner_.step([&] {
            try {
                f();
            } catch (const kvr::rt::Error& e) {
                const std::string where =
                    section_.empty() ? where_ : "[" + std::string(section_) + "] " + std::string(key_);
                throw kvr::rt::Error(e.number(), e.description() + " in \"" + file_ + "\"" +
                                                     (where.empty() ? std::string() : ", " + where),
                                     e.line());
            }
        });
    }
    bool left() const { return runner_.left(); }
    const std::string& file() const { return file_; }

private:
    Errors::StepRunner runner_;
    std::string file_;
    std::string where_;
    std::string_view section_, key_;
};

// Number conversions of the feature files: the leading number of the field,
// rounded half to even into 16 or 32 bits or narrowed to single precision;
// a value outside the field's range raises overflow (6).
int16_t toInt16(std::string_view field);
int32_t toInt32(std::string_view field);
float toSingle(std::string_view field);
double toDouble(std::string_view field);

}  // namespace FeatFile
