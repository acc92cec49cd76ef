#pragma once
// The function keys every dialog shares for starting the suite's other
// programs: F8 the suite editor "ud.exe" from the folder that section
// "KVR Programs" of the user's Windows profile (win.ini) records under the
// key "ud", Shift+F8 the calculator "calc.exe" and Shift+F12 the network
// program "weaver.exe", both found on the search path. A program is started
// on its own, with an argument list and never through a shell; nothing waits
// for it. A program that cannot be found or started is reported in a message
// box titled "Start Program".
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LIB_DRAW {

// Key codes as key events deliver them, and the shift mask bits.
inline constexpr int16_t vbKeyF8 = 119;
inline constexpr int16_t vbKeyF12 = 123;
inline constexpr int16_t vbShiftMask = 1;
inline constexpr int16_t vbCtrlMask = 2;
inline constexpr int16_t vbAltMask = 4;

// Acts on F8 with no shift key, Shift+F8 and Shift+F12 (the mask exactly 1);
// every other key or combination does nothing. Changes neither argument.
void handleFunctionKeys(int16_t& keyCode, int16_t& shift);

}  // namespace LIB_DRAW

namespace kvr::launcher {

struct ProgramStart {
    std::string program;                 // the path of the program file
    std::vector<std::string> arguments;  // passed as they are, one by one
    bool minimised = false;              // the caller asks for a minimised window
};

// Starts a program and returns whether it started. The default runs it
// detached through QProcess; tests install their own. Returns the starter it
// replaces; the reset between tests restores the default.
using ProgramStarter = std::function<bool(const ProgramStart&)>;
ProgramStarter setProgramStarter(ProgramStarter starter);

// The default starter.
bool startDetached(const ProgramStart& start);

// The program of that name on the search path (PATH); a name ending in
// ".exe" is also looked for without it, the form programs have here.
std::optional<std::string> findOnSearchPath(std::string_view name);

// The title of the messages about programs that cannot be started.
inline constexpr const char* StartProgramTitle = "Start Program";

}  // namespace kvr::launcher
