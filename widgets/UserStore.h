#pragma once
// The store of user accounts and the current user's access levels.
//
// Each user has a name, a password and a rights code (one level per module
// position). Passwords are kept only as salted slow hashes (Argon2id through
// libsodium's password hashing) and are compared exactly. Every record
// carries an authentication code made with a key of this installation, so an
// edit of the store file cannot raise anyone's rights: a record whose code
// does not match is not a user. The store ("users") and its key
// ("users.key") lie in the configuration folder, readable by their owner only.
//
// Any failure while checking (no store, no key, a damaged record, a hashing
// failure) refuses; nothing here throws.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace UserStore {

// Access levels, three apart.
enum AccessLevel : int16_t {
    DemoAccess = 0,
    ReadOnlyAccess = 3,
    AddNewData = 6,
    ChangeExistingData = 9,
    SupervisorPrivilege = 12,
};

// Number of module positions in a rights code.
inline constexpr int RightsPositions = 16;

enum CheckResult : int16_t {
    Match = 0,          // the name is a user and the password matches
    WrongPassword = 1,  // the name is a user, the password does not match
    NotAUser = 2,       // empty name or password, unknown name, or any failure
};

// Checks a name and password. With `load` set and a match, the user's levels
// go into ModuleAccessLevels (12 at every position for a supervisor).
CheckResult checkUser(const std::string& name, const std::string& password, bool load);

// Adds a user, or replaces the record of a user of that name. Returns empty
// text on success, else what went wrong. The rights code must hold one level
// letter per position (rightsCodeOf gives one).
std::string addUser(const std::string& name, const std::string& password, const std::string& rightsCode);

// The rights code of 16 levels, and back (false for a code that is not one).
std::string rightsCodeOf(const std::array<int16_t, RightsPositions>& levels);
bool levelsOfRightsCode(const std::string& code, std::array<int16_t, RightsPositions>& levels);

// Where the store and its key are kept.
std::filesystem::path storeFile();
std::filesystem::path keyFile();

// The cost of the password hash: the program uses libsodium's interactive
// limits; tests lower them to the minimum to stay quick. Reset with the
// program state.
void setHashLimits(unsigned long long opsLimit, size_t memLimit);
void useQuickestHashLimits();

}  // namespace UserStore

namespace kvr {
// The current user's access level per module position (0 to 16). Reset to 0
// everywhere with the program state.
extern std::array<int16_t, 17> ModuleAccessLevels;
}  // namespace kvr
