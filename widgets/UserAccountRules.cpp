/*
 * Applies the account rules to plain values so the dialogs only show the results. A new password
 * is refused with the message of the first rule it fails. Option buttons map to levels three
 * apart. Module levels become a 16-position rights code through UserStore::rightsCodeOf. The
 * supervisor check runs UserStore::checkUser with loading while a guard puts the current user's
 * levels back.
 */
#include "UserAccountRules.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace UserAccountRules {

std::string refuseNewPassword(const std::string& password, const std::string& verify,
                              const std::string& operatorName) {
    // The checks run in this order and the first failure wins, so a mismatched pair is reported
    // even when both passwords are too short.
    if (verify != password) return MismatchMessage;
    const QString typed = QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size()));
    // The length is that of the UTF-16 text, so "héllo" (6 bytes) counts 5 and is refused as too
    // short, while six ASCII letters pass.
    if (typed.size() <= 5) return TooShortMessage;
    if (typed.size() > MaxPasswordCharacters) return TooLongMessage;
    if (password.find('\0') != std::string::npos) return NulMessage;
    // The comparison ignores case, so the password "Surveyor" is refused for the operator
    // "surveyor".
    if (typed.toLower() == QString::fromUtf8(operatorName).toLower()) return GuessableMessage;
    return {};
}

const std::vector<Module>& modules() {
    static const std::vector<Module> list{
        {"Field Data", 0},   {"Coordinates", 1},  {"Terrain Model", 2}, {"Sections", 3},
        {"Design Strings", 4}, {"Setting Out", 5}, {"Network", 6},       {"Plotting", 7},
        {"3D Modelling", 8}, {"Boreholes", 9},    {"Volumes", 10},      {"History", 11},
    };
    return list;
}

// Out-of-range options are clamped first: option 2 gives 6, option 7 gives 4 × 3 = 12 and -1 gives
// 0.
int16_t levelOfOption(int option) { return static_cast<int16_t>(std::clamp(option, 0, 4) * 3); }

// Rounds to the nearest option: level 7 shows option 2 (2.33), level 8 shows option 3 (2.67), and
// level 13 is clamped to option 4.
int optionOfLevel(int16_t level) { return std::clamp(static_cast<int>(std::lround(level / 3.0)), 0, 4); }

bool needsSupervisorWarning(const std::vector<int16_t>& levels) {
    const auto supervised = std::count(levels.begin(), levels.end(), UserStore::SupervisorPrivilege);
    return supervised > 0 && supervised < static_cast<long>(levels.size());
}

std::string rightsCode(const std::vector<int16_t>& levels) {
    std::array<int16_t, UserStore::RightsPositions> code{};
    if (std::find(levels.begin(), levels.end(), UserStore::SupervisorPrivilege) != levels.end()) {
        code.fill(UserStore::SupervisorPrivilege);
    } else {
        const auto& list = modules();
        // levels[i] goes to the position of the i-th module; levels past the twelfth are ignored,
        // and positions 12 to 15 stay 0.
        for (size_t i = 0; i < levels.size() && i < list.size(); ++i) code[list[i].position] = levels[i];
    }
    return UserStore::rightsCodeOf(code);
}

namespace {
// Puts the current user's levels back when the check ends, however it ends.
class LevelsGuard {
public:
    LevelsGuard() : kept_(kvr::ModuleAccessLevels) {}
    ~LevelsGuard() { kvr::ModuleAccessLevels = kept_; }
    LevelsGuard(const LevelsGuard&) = delete;
    LevelsGuard& operator=(const LevelsGuard&) = delete;

private:
    std::array<int16_t, 17> kept_;
};
}  // namespace

SupervisorAnswer checkSupervisor(const std::string& name, const std::string& password) {
    try {
        LevelsGuard guard;
        kvr::ModuleAccessLevels.fill(0);
        if (UserStore::checkUser(name, password, true) != UserStore::Match) return SupervisorAnswer::WrongPassword;
        // A supervisor is loaded as 12 everywhere. Any other user has no 12 at all, since one 12
        // makes the whole user a supervisor, so > 11 separates the two.
        return kvr::ModuleAccessLevels[0] > 11 ? SupervisorAnswer::Accepted : SupervisorAnswer::NotASupervisor;
    } catch (...) {
        // The guard is destroyed before this handler runs, so the levels are already restored when
        // a failure is reported as a wrong password.
        return SupervisorAnswer::WrongPassword;
    }
}

}  // namespace UserAccountRules
