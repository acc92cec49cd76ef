#pragma once
// The rules of the user-account dialogs, apart from their windows: the
// password rules of a new user, the privileges of the modules and the rights
// code built from them, and the supervisor check.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "UserStore.h"

namespace UserAccountRules {

inline constexpr const char* CreateUserTitle = "Create New User";
inline constexpr const char* MismatchMessage = "Verification does not match password.  Please re-enter both.";
inline constexpr const char* TooShortMessage = "Please make sure that password is 6 or more characters long.";
inline constexpr const char* TooLongMessage = "Please make sure that password is 1024 or fewer characters long.";
inline constexpr const char* NulMessage = "Please make sure that password holds no NUL character.";
inline constexpr const char* GuessableMessage =
    "Security relies on passwords which are not easily guessed.  Your username is the first password that an "
    "unauthorised user will try as a password.  Please try to use a more secure password.";
inline constexpr int MaxPasswordCharacters = 1024;

// Why a new password is refused, or empty text when it is accepted. The
// verification must match exactly; the length counts characters, not bytes;
// the operator's name is compared without regard to letter case.
std::string refuseNewPassword(const std::string& password, const std::string& verify,
                              const std::string& operatorName);

// A module of the suite to which rights apply, with its position in the
// rights code.
struct Module {
    const char* name;
    int position;
};
const std::vector<Module>& modules();

// The level an option button grants (index × 3) and the option that shows a
// level (level ÷ 3, rounded).
int16_t levelOfOption(int option);
int optionOfLevel(int16_t level);

// Whether OK must warn that supervision extends to every module: some but not
// all modules hold the supervisor level.
bool needsSupervisorWarning(const std::vector<int16_t>& moduleLevels);

// The rights code of the modules' levels: the supervisor level at every
// position when any module holds it; otherwise each position the level of the
// module tied to it, 0 where none is.
std::string rightsCode(const std::vector<int16_t>& moduleLevels);

enum class SupervisorAnswer { Accepted, WrongPassword, NotASupervisor };
inline constexpr const char* SupervisorTitle = "Enter Supervisor Password";
inline constexpr const char* WrongPasswordMessage =
    "The password entered was incorrect.  Enter a new password, or press Cancel to abandon this operation.";
inline constexpr const char* NotSupervisorMessage =
    "This is not a supervisor password.  You will need to find a user with supervisor privilege in order to "
    "complete this operation.";

// Checks a supervisor's name and password. The current user's levels are the
// same afterwards whatever happens; any failure inside the check refuses.
SupervisorAnswer checkSupervisor(const std::string& name, const std::string& password);

}  // namespace UserAccountRules
