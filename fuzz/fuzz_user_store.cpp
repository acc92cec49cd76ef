// Fuzz target: the user store file, as anyone who can edit it might leave it.
// A store is made with one user of read-only rights, then its file is
// replaced by the input: no record of it may let anyone in, and no check may
// raise the current user's levels.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AtomicWrite.h"
#include "FuzzSupport.h"
#include "UserStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvr::fuzz::Input in = kvr::fuzz::begin(data, size);
    UserStore::useQuickestHashLimits();
    std::array<int16_t, UserStore::RightsPositions> levels{};
    levels.fill(UserStore::ReadOnlyAccess);
    if (!UserStore::addUser("ann", "Secret-One", UserStore::rightsCodeOf(levels)).empty()) std::abort();
    const std::string genuine = [] {
        std::string s;
        kvr::io::readWholeFile(UserStore::storeFile(), s);
        return s;
    }();
    if (kvr::io::replaceFileContents(UserStore::storeFile(), in.bytes) != 0) std::abort();
    kvr::ModuleAccessLevels.fill(0);
    for (const char* name : {"ann", "sue", "admin"})
        for (const char* password : {"Secret-One", "x", "Boss-Pass"}) {
            const auto result = UserStore::checkUser(name, password, true);
            // Only ann's genuine record, kept whole in the input, lets her in.
            if (result == UserStore::Match &&
                !(std::string(name) == "ann" && std::string(password) == "Secret-One" &&
                  std::string(in.bytes).find(genuine.substr(0, genuine.size() - 1)) != std::string::npos))
                std::abort();
            for (int16_t l : kvr::ModuleAccessLevels)
                if (l > UserStore::ReadOnlyAccess) std::abort();
        }
    return 0;
}
