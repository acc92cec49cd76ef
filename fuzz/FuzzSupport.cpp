/*
 * Gives every fuzz target one private temporary folder tree, made on the first call to root(),
 * with the user folder variables pointed into it and removed at exit. begin() must run first for
 * each input. It empties the files folder, resets program-wide state, installs the answering
 * interaction with its box count at zero, and splits off the first byte. writeFile() then puts the
 * reader's inputs under that files folder, and boxesShown() reads the count the interaction keeps.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <optional>

#include "GlobalState.h"
#include "Interaction.h"

namespace kvr::fuzz {

namespace {

// Answers each box at once. A box that comes back more often than any input
// could justify means the reader loops: that is reported as a crash so that
// the fuzzer keeps the input.
class AnsweringInteraction final : public kvr::ui::Interaction {
public:
    // Set by begin() for each input: true answers every box with its first button, false with its
    // last.
    bool firstButton = true;
    int64_t shown = 0;

    int msgBox(const std::string&, int style, const std::string&) override {
        // Counts boxes since begin() reset the count. Past 100000 boxes the run aborts, so a
        // reader that keeps asking shows as a crash rather than a hang.
        if (++shown > 100000) std::abort();
        using namespace kvr::ui;
        // Only the low three bits choose the button set, so other bits of the style don't change
        // the answer. Any set not listed gets vbOK.
        switch (style & 7) {
        case vbOKCancel: return firstButton ? vbOK : vbCancel;
        case vbAbortRetryIgnore: return firstButton ? vbAbort : vbIgnore;
        case vbYesNoCancel: return firstButton ? vbYes : vbCancel;
        case vbYesNo: return firstButton ? vbYes : vbNo;
        case vbRetryCancel: return firstButton ? vbRetry : vbCancel;
        default: return vbOK;
        }
    }
    // Every input box is dismissed with no text, whatever the button choice.
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> inputBoxAt(const std::string&, const std::string&, const std::string&, int,
                                          int) override {
        return std::nullopt;
    }
    void beep() override {}
    void setHourglass(bool) override {}
    void setStatusText(const std::string&) override {}
};

AnsweringInteraction& answering() {
    // One instance for the whole process, so the pointer given to setInteraction() stays valid
    // across all inputs.
    static AnsweringInteraction ui;
    return ui;
}

std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvrfuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, which is why the pattern is a mutable string. Without a
    // private folder no input can run.
    if (!mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path r = pattern;
    for (const char* sub : {"config", "data", "runtime", "home", "docs"}) std::filesystem::create_directories(r / sub);
    // The runtime folder is made owner-only (0700).
    std::filesystem::permissions(r / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (r / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (r / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (r / "runtime").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (r / "docs").c_str(), 1);
    setenv("KVR_CONFIG_DIR", (r / "config").c_str(), 1);
    setenv("HOME", (r / "home").c_str(), 1);
    // The folder goes when the program ends (a fuzzer ends by exit()).
    static const std::filesystem::path forCleanUp = r;
    // atexit takes a plain function pointer, so the lambda can't capture r and reads the static
    // copy instead. The error code keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(forCleanUp, ec);
    });
    return r;
}

}  // namespace

const std::filesystem::path& root() {
    // The local static runs makeRoot() once, on the first call, and later calls return the same
    // path.
    static const std::filesystem::path r = makeRoot();
    return r;
}

Input begin(const uint8_t* data, size_t size) {
    const auto& r = root();
    std::error_code ec;
    // The previous input's files are removed so no input sees another's. The error code makes the
    // missing folder on the first call harmless.
    std::filesystem::remove_all(r / "files", ec);
    std::filesystem::create_directories(r / "files");
    kvr::rt::resetAllState();
    answering().shown = 0;
    kvr::ui::setInteraction(&answering());
    Input in;
    // An empty input keeps the defaults: mode 0, first button, no bytes. Otherwise byte 0 is split
    // off. For example, {0x03,'a','b'} gives mode 3, firstButton false (bit 0 set) and bytes "ab".
    if (size > 0) {
        in.mode = data[0];
        in.firstButton = (data[0] & 1) == 0;
        in.bytes = std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    answering().firstButton = in.firstButton;
    return in;
}

std::string writeFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path p = root() / "files" / name;
    // trunc replaces a file written earlier under the same name, and binary keeps line ends
    // unchanged.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
}

int64_t boxesShown() { return answering().shown; }

}  // namespace kvr::fuzz
