#include "CommandLine.h"

#include "LIB_STRG.h"
#include "RtText.h"

namespace DirectXMod {

CommandLine parseCommandLine(const std::string& text) {
    CommandLine result;
    std::vector<std::string> fields;
    int16_t count = 0;
    LIB_STRG::splitFields(text, ",", false, false, fields, count);
    // A field of blanks counts as empty too.
    std::vector<std::string> kept;
    for (int i = 1; i <= count; ++i)
        if (!LIB_STRG::cutAtNullAndTrim(fields[size_t(i)]).empty()) kept.push_back(fields[size_t(i)]);
    if (kept.empty()) return result;
    const std::string mode = kvr::rt::UCase(kept[0]);
    if (mode == "QUORVEL") {
        result.mode = CommandLine::Mode::Quorvel;
        result.files.assign(kept.begin() + 1, kept.end());
    } else if (mode == "KVR") {
        result.mode = CommandLine::Mode::Kvr;
        if (kept.size() > 1) result.jobFolder = kept[1];
    }
    return result;
}

std::string joinArguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ",";
        text += argv[i];
    }
    return text;
}

}  // namespace DirectXMod
