/*
 * Keeps one private temporary folder for the feature-file targets, made on first use, with the
 * config and data variables pointed at it and removed at exit. beginWithFile() resets program-wide
 * state, points the program folder at a "program" subfolder and writes the input file there.
 * require() turns a broken table promise into an abort the fuzzer keeps.
 */
#include "FeatureFuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GlobalState.h"
#include "ProgramSettings.h"

namespace kvr::fuzz {

namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "kvrfuzz-features-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        const fs::path p(made);
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "KVR_CONFIG_DIR"}) setenv(v, made, 1);
        std::atexit([] {
            std::error_code ec;
            // The static is already built by the time this runs, so calling folder() here returns
            // the same path.
            fs::remove_all(folder(), ec);
        });
        return p;
    }();
    return root;
}
}  // namespace

std::string beginWithFile(const std::string& name, std::string_view bytes) {
    const fs::path& root = folder();
    kvr::rt::resetAllState();
    kvr::ProgramFolder = (root / "program").string() + "/";
    const fs::path file = root / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace kvr::fuzz
