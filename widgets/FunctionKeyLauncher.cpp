/*
 * Turns the shared function keys into program starts. handleFunctionKeys picks the program, and
 * startSuiteEditor or startFromSearchPath finds it, either in the profile's folder or on the
 * search path, and reports it if it is missing. Every start then goes through one replaceable
 * starter held in a function-local static. A registered state reset puts startDetached back as
 * that starter. A starter that is empty, returns false or throws counts as not started and is
 * reported in the same message box.
 */
#include "FunctionKeyLauncher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <filesystem>

#include "GlobalState.h"
#include "Interaction.h"
#include "LIB_API.h"
#include "PathLayer.h"
#include "PrivateProfile.h"

namespace kvr::launcher {

namespace {

// A function-local static is initialised on first use, so the reset lambda and setProgramStarter
// always find a constructed starter.
ProgramStarter& starter() {
    static ProgramStarter s = startDetached;
    return s;
}

// The constant exists only so that registerStateReset runs during static initialisation; its value
// is never read.
[[maybe_unused]] const bool registered = kvr::rt::registerStateReset([] { starter() = startDetached; });

void report(const std::string& text) { kvr::ui::msgBox(text, kvr::ui::vbExclamation, StartProgramTitle); }

// An empty starter counts as a failure because the && stops before calling it, and any exception
// is caught and turned into the same report, so a failed start never leaves this function.
void start(const ProgramStart& request, const std::string& shownName) {
    bool started = false;
    try {
        started = starter() && starter()(request);
    } catch (...) {
        started = false;
    }
    if (!started) report(shownName + " could not be started from " + request.program + ".");
}

// F8: the suite editor from the folder the Windows profile records for it.
void startSuiteEditor() {
    const std::string exe = "ud.exe";
    const std::string folder = LIB_API::getWinIniString("KVR Programs", "ud");
    // The string "Not Found" is taken here as the answer for a missing key, and it is reported
    // with the profile's path.
    if (folder == "Not Found") {
        report("The folder of " + exe + " is not set: section \"KVR Programs\" of " +
               kvr::ini::winIniPath().string() + " has no key \"ud\".");
        return;
    }
    // No separator is added, so the recorded folder must end with one for the path to name the
    // file inside it.
    const std::string path = folder + exe;
    const auto found = kvr::path::resolveExisting(path);
    std::error_code ec;
    // The error_code overload does not throw; an error, a missing file or a directory of that name
    // all count as not found.
    if (!found || !std::filesystem::is_regular_file(*found, ec)) {
        report(exe + " was not found: no file " + kvr::path::toSlashes(path) + ".");
        return;
    }
    start({found->string(), {}, false}, exe);
}

// Shift+F8 and Shift+F12: a program found on the search path.
void startFromSearchPath(const std::string& exe, bool minimised) {
    const auto found = findOnSearchPath(exe);
    if (!found) {
        report(exe + " was not found on the search path.");
        return;
    }
    start({*found, {}, minimised}, exe);
}

}  // namespace

// The old starter is moved out and returned so a test can restore it; installing an empty starter
// makes every start be reported as failed.
ProgramStarter setProgramStarter(ProgramStarter s) {
    ProgramStarter old = std::move(starter());
    starter() = std::move(s);
    return old;
}

bool startDetached(const ProgramStart& request) {
    QStringList args;
    for (const auto& a : request.arguments) args << QString::fromStdString(a);
    // The window state of the started program is its own affair: X has no
    // portable way to ask another program for a minimised first window.
    return QProcess::startDetached(QString::fromStdString(request.program), args);
}

std::optional<std::string> findOnSearchPath(std::string_view name) {
    const QString n = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // If the name is not found as given, a name ending in ".exe" (in any case) is tried again with
    // those four characters removed, e.g. "calc.exe" then "calc".
    QString found = QStandardPaths::findExecutable(n);
    if (found.isEmpty() && n.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        found = QStandardPaths::findExecutable(n.left(n.size() - 4));
    if (found.isEmpty()) return std::nullopt;
    return found.toStdString();
}

}  // namespace kvr::launcher

namespace LIB_DRAW {

// The mask is compared exactly, so Ctrl+Shift+F8 (mask 3) or F8 with Alt matches no branch; both
// arguments are only read.
void handleFunctionKeys(int16_t& keyCode, int16_t& shift) {
    if (keyCode == vbKeyF8 && shift == 0) {
        kvr::launcher::startSuiteEditor();
    } else if (keyCode == vbKeyF8 && shift == vbShiftMask) {
        kvr::launcher::startFromSearchPath("calc.exe", false);
    } else if (keyCode == vbKeyF12 && shift == vbShiftMask) {
        kvr::launcher::startFromSearchPath("weaver.exe", true);
    }
}

}  // namespace LIB_DRAW
