#include "StagedFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

StagedFiles::~StagedFiles() { discard(); }

fs::path StagedFiles::stage(const fs::path& target) {
    fs::path real = target;
    std::error_code ec;
    if (fs::is_symlink(real, ec)) {
        const fs::path resolved = fs::canonical(real, ec);
        if (!ec) real = resolved;
    }
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const fs::path folder = real.has_parent_path() ? real.parent_path() : fs::path(".");
    // The hidden name keeps the target's name at its end, extension included,
    // so a writer that looks at the extension sees the right one.
    fs::path staged;
    do {
        staged = folder / (".kvrsave-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
                           std::to_string(rd() % 100000) + "-" + real.filename().string());
    } while (fs::exists(staged, ec));
    entries_.push_back({real, staged, false});
    return staged;
}

bool StagedFiles::commit(fs::path& failed, std::string& error) {
    for (auto& e : entries_) {
        std::error_code ec;
        const auto oldPerms = fs::status(e.target, ec).permissions();
        if (!ec && fs::exists(e.target, ec)) fs::permissions(e.staged, oldPerms, ec);  // best effort
        ec.clear();
        fs::rename(e.staged, e.target, ec);
        if (ec) {
            failed = e.target;
            error = ec.message();
            discard();
            return false;
        }
        e.committed = true;
    }
    entries_.clear();
    return true;
}

void StagedFiles::discard() {
    for (auto& e : entries_) {
        if (e.committed) continue;
        std::error_code ec;
        fs::remove(e.staged, ec);
    }
    entries_.clear();
}
