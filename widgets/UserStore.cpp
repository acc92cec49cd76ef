/*
 * Keeps user records in a tab-separated text file, one line each, with every record's name, hash
 * and rights signed by a libsodium crypto_auth code under the installation's key. checkUser reads
 * and verifies a record and can load its levels into kvr::ModuleAccessLevels. addUser validates,
 * hashes, signs and rewrites the whole file. The key is made on the first addUser, and checkUser
 * refuses until it exists. The hash limits and the loaded levels are process-wide, and the
 * registered reset returns them to their starting values.
 */
#include "UserStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "AtomicWrite.h"
#include "GlobalState.h"
#include "KnownFolders.h"

namespace kvr {
// Index 16 is only ever set by fills; checkUser copies the 16 rights positions into indices 0 to
// 15.
std::array<int16_t, 17> ModuleAccessLevels{};
}

namespace UserStore {

namespace fs = std::filesystem;

namespace {

unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

const bool registered = kvr::rt::registerStateReset([] {
    kvr::ModuleAccessLevels.fill(0);
    opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
});

// Level l is stored as the letter 'A' + l: 0 is 'A', 3 is 'D' and 12 is 'M'.
constexpr char LevelLetterBase = 'A';
constexpr size_t KeyBytes = crypto_auth_KEYBYTES;

bool sodiumReady() {
    // sodium_init runs once, and a failure is remembered, so every later check and add refuses.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

struct Record {
    std::string name, hash, rights, mac;
};

// One record a line: name, hash, rights code and authentication code,
// separated by tabs.
std::vector<Record> parse(const std::string& text) {
    std::vector<Record> records;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::array<std::string, 4> f;
        size_t p = 0, i = 0;
        for (; i < 4; ++i) {
            const size_t tab = line.find('\t', p);
            f[i] = line.substr(p, tab == std::string::npos ? std::string::npos : tab - p);
            if (tab == std::string::npos) break;
            p = tab + 1;
        }
        // A line is kept only when it has exactly three tabs. With fewer, the loop breaks with i
        // below 3; with more, it runs i up to 4. Empty lines are skipped the same way.
        if (i == 3) records.push_back({f[0], f[1], f[2], f[3]});
    }
    return records;
}

// The NUL separators keep field boundaries in the signed text, so the name "ab" with hash "c"
// cannot sign the same bytes as the name "a" with hash "bc".
std::string macInput(const Record& r) {
    std::string m = r.name;
    m.push_back('\0');
    m += r.hash;
    m.push_back('\0');
    m += r.rights;
    return m;
}

std::string toHex(const unsigned char* data, size_t n) {
    // sodium_bin2hex needs room for a trailing NUL, which is then dropped, so n bytes give 2n
    // characters.
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, n);
    hex.pop_back();
    return hex;
}

bool readKey(std::array<unsigned char, KeyBytes>& key) {
    std::string bytes;
    // A key file of any length other than KeyBytes counts as unreadable.
    if (kvr::io::readWholeFile(keyFile(), bytes) != 0 || bytes.size() != KeyBytes) return false;
    std::memcpy(key.data(), bytes.data(), KeyBytes);
    return true;
}

// The installation's key, made on first use, readable by its owner only.
std::string readOrMakeKey(std::array<unsigned char, KeyBytes>& key) {
    if (readKey(key)) return {};
    std::error_code ec;
    // An existing key that cannot be read is not replaced, because a new key would make the code
    // of every stored record fail.
    if (fs::exists(keyFile(), ec)) return "The key of the user store cannot be read.";
    fs::create_directories(keyFile().parent_path(), ec);
    crypto_auth_keygen(key.data());
    // The key file appears whole or not at all.
    if (const int err = kvr::io::createNewFile(
            keyFile(), std::string_view(reinterpret_cast<const char*>(key.data()), KeyBytes), 0600))
        return std::string("The key of the user store cannot be made: ") + kvr::io::failureText(err) + ".";
    return {};
}

std::string macOf(const Record& r, const std::array<unsigned char, KeyBytes>& key) {
    std::array<unsigned char, crypto_auth_BYTES> mac{};
    const std::string in = macInput(r);
    crypto_auth(mac.data(), reinterpret_cast<const unsigned char*>(in.data()), in.size(), key.data());
    return toHex(mac.data(), mac.size());
}

bool macMatches(const Record& r, const std::array<unsigned char, KeyBytes>& key) {
    std::array<unsigned char, crypto_auth_BYTES> mac{};
    size_t len = 0;
    // The code must decode to exactly crypto_auth_BYTES bytes; anything else fails before
    // verifying.
    if (sodium_hex2bin(mac.data(), mac.size(), r.mac.data(), r.mac.size(), nullptr, &len, nullptr) != 0 ||
        len != mac.size())
        return false;
    const std::string in = macInput(r);
    return crypto_auth_verify(mac.data(), reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                              key.data()) == 0;
}

bool nameIsStorable(const std::string& name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\t' || c == '\n' || c == '\r' || c == '\0';
    });
}

}  // namespace

fs::path storeFile() { return kvr::folders::configDir() / "users"; }
fs::path keyFile() { return kvr::folders::configDir() / "users.key"; }

void setHashLimits(unsigned long long ops, size_t mem) {
    (void)registered;
    opsLimit = ops;
    memLimit = mem;
}

void useQuickestHashLimits() { setHashLimits(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN); }

std::string rightsCodeOf(const std::array<int16_t, RightsPositions>& levels) {
    std::string code;
    // Levels outside 0 to 12 are clamped before the letter is chosen: -1 gives 'A' and 15 gives
    // 'M'.
    for (int16_t l : levels) code.push_back(static_cast<char>(LevelLetterBase + std::clamp<int16_t>(l, 0, 12)));
    return code;
}

bool levelsOfRightsCode(const std::string& code, std::array<int16_t, RightsPositions>& levels) {
    // The code must be exactly 16 letters from 'A' to 'M'. `levels` is written only after every
    // letter has passed, so a refused code leaves it unchanged.
    if (code.size() != RightsPositions) return false;
    std::array<int16_t, RightsPositions> read{};
    for (size_t i = 0; i < code.size(); ++i) {
        const int l = code[i] - LevelLetterBase;
        if (l < 0 || l > SupervisorPrivilege) return false;
        read[i] = static_cast<int16_t>(l);
    }
    levels = read;
    return true;
}

CheckResult checkUser(const std::string& name, const std::string& password, bool load) {
    (void)registered;
    if (name.empty() || password.empty() || !sodiumReady()) return NotAUser;
    std::string text;
    std::array<unsigned char, KeyBytes> key{};
    // A missing store or key, or a key of the wrong size, means nobody is a user.
    if (kvr::io::readWholeFile(storeFile(), text) != 0 || !readKey(key)) return NotAUser;
    for (const Record& r : parse(text)) {
        // Only the first record with the name decides, and addUser keeps names unique.
        if (r.name != name) continue;
        std::array<int16_t, RightsPositions> levels{};
        // A record whose code does not match is reported as NotAUser, not as a wrong password, and
        // its hash is never tried.
        if (!macMatches(r, key) || !levelsOfRightsCode(r.rights, levels)) return NotAUser;
        if (crypto_pwhash_str_verify(r.hash.c_str(), password.data(), password.size()) != 0) return WrongPassword;
        if (load) {
            const bool supervisor = std::any_of(levels.begin(), levels.end(),
                                                [](int16_t l) { return l == SupervisorPrivilege; });
            // A supervisor gets 12 at all 17 indices. Others start from 0 and take their 16
            // levels, so index 16 stays 0. For example, "DG" followed by 14 'A's loads 3, 6 and
            // then zeros.
            kvr::ModuleAccessLevels.fill(supervisor ? SupervisorPrivilege : DemoAccess);
            if (!supervisor) std::copy(levels.begin(), levels.end(), kvr::ModuleAccessLevels.begin());
        }
        return Match;
    }
    return NotAUser;
}

std::string addUser(const std::string& name, const std::string& password, const std::string& rightsCode) {
    (void)registered;
    // All validation runs before the key or the store is touched, so a bad request creates neither
    // file.
    if (!nameIsStorable(name)) return "A user name must not be empty or hold tabs or line breaks.";
    if (password.empty()) return "A password must not be empty.";
    std::array<int16_t, RightsPositions> levels{};
    if (!levelsOfRightsCode(rightsCode, levels)) return "The rights code is not valid.";
    if (!sodiumReady()) return "The password library cannot be started.";
    std::array<unsigned char, KeyBytes> key{};
    if (std::string problem = readOrMakeKey(key); !problem.empty()) return problem;

    std::string text;
    std::error_code ec;
    // A missing store counts as an empty one. An existing store that cannot be read stops the add,
    // so its records are not lost.
    if (fs::exists(storeFile(), ec) && kvr::io::readWholeFile(storeFile(), text) != 0)
        return "The user store cannot be read.";
    // The hash buffer is crypto_pwhash_STRBYTES long. crypto_pwhash_str writes a NUL-terminated
    // string into it, and the resize trims the padding so no NUL reaches the signed text or the
    // file.
    Record added{name, std::string(crypto_pwhash_STRBYTES, '\0'), rightsCode, {}};
    if (crypto_pwhash_str(added.hash.data(), password.data(), password.size(), opsLimit, memLimit) != 0)
        return "The password cannot be hashed (out of memory).";
    added.hash.resize(std::strlen(added.hash.c_str()));
    added.mac = macOf(added, key);

    std::string out;
    // Other users' lines are written back as parsed, with their codes unchecked. Lines that parse
    // skipped are not rewritten, and an old record with the same name gives way to the new one at
    // the end.
    for (const Record& r : parse(text))
        if (r.name != name) out += r.name + '\t' + r.hash + '\t' + r.rights + '\t' + r.mac + '\n';
    out += added.name + '\t' + added.hash + '\t' + added.rights + '\t' + added.mac + '\n';
    // This is taken before the write, so only a file this call creates gets owner-only
    // permissions; a failure to set them is ignored.
    const bool isNew = !fs::exists(storeFile(), ec);
    if (int err = kvr::io::replaceFileContents(storeFile(), out); err != 0)
        return "The user store cannot be written: " + kvr::io::failureText(err);
    if (isNew) fs::permissions(storeFile(), fs::perms::owner_read | fs::perms::owner_write, ec);
    return {};
}

}  // namespace UserStore
