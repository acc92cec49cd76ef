#pragma once
// The program's command line: one text of fields separated by commas (the
// arguments are joined with ","). The first field, in any case, is the mode
// word: "QUORVEL" followed by model files to open, or "KVR" followed by a job
// folder. Fields are trimmed and empty fields dropped; quotes mean nothing.
#include <string>
#include <vector>

namespace DirectXMod {

struct CommandLine {
    enum class Mode { None, Quorvel, Kvr };
    Mode mode = Mode::None;
    std::vector<std::string> files;  // after "QUORVEL", in order
    std::string jobFolder;           // after "KVR" (empty when not given)
};

CommandLine parseCommandLine(const std::string& text);

// The arguments of main() as the one command-line text.
std::string joinArguments(int argc, const char* const* argv);

}  // namespace DirectXMod
