#include "Lib_BrowseFolders.h"

#include "Errors.h"
#include "FileCopy.h"
#include "FILEOPS.h"
#include "Interaction.h"
#include "KnownFolders.h"
#include "LIB_API.h"
#include "Lib_Browse.h"
#include "PathLayer.h"
#include "ProgramSettings.h"
#include "RegistryStore.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"
#include "cRegistry.h"

namespace Lib_Browse {

namespace {

// A value of the installation key; empty when it is missing.
RegistryValue installationValue(const char* name) {
    cRegistry reg;
    reg.setClassKey(kvr::reg::HKEY_LOCAL_MACHINE);
    reg.setSectionKey(InstallationKey);
    reg.setValueKey(name);
    return reg.Value();
}

bool installationKeyExists() {
    cRegistry reg;
    reg.setClassKey(kvr::reg::HKEY_LOCAL_MACHINE);
    reg.setSectionKey(InstallationKey);
    return reg.KeyExists();
}

// A value read as a flag: a number (not 0 is
// true), or a text "True", "False" or a number; anything else is a type
// mismatch.
bool readAsFlag(const RegistryValue& value) {
    switch (value.kind()) {
    case RegistryValue::Kind::Int16:
    case RegistryValue::Kind::Int32:
    case RegistryValue::Kind::Number: return value.number() != 0.0;
    case RegistryValue::Kind::Text: {
        const std::string v = kvr::rt::Trim(value.toText());
        if (kvr::rt::equalsNoCase(v, "True")) return true;
        if (kvr::rt::equalsNoCase(v, "False")) return false;
        if (kvr::rt::IsNumeric(v)) return kvr::rt::Val(v) != 0.0;
        break;
    }
    default: break;
    }
    kvr::rt::raise(kvr::rt::TypeMismatch);
}

std::string programOwnFolder() { return FILEOPS::addBackslash(kvr::folders::programDir().string()); }

}  // namespace

std::string Return_SysPath() {
    Errors::StepRunner run("Return_SysPath");
    bool keyExists = false;
    bool allUsers = false;
    std::string supportPath;
    std::string result;

    if (!run.step([&] { keyExists = installationKeyExists(); })) return {};
    if (!run.step([&] {
            if (!keyExists) return;
            const RegistryValue all = installationValue("ALLUSERS");
            if (!all.toText().empty()) allUsers = readAsFlag(all);
        }))
        return {};
    if (!run.step([&] {
            if (keyExists) supportPath = kvr::path::toSlashes(installationValue("Support Path").toText());
        }))
        return {};
    // "Common Path" names the suite's common folder
    // from; ours are linked into the program, so there is nothing to load.
    if (!run.step([&] { kvr::ui::interaction().processEvents(); })) return {};
    if (!run.step([&] {
            if (supportPath.empty()) {
                const std::string known = allUsers ? getShellFolderPath(0, CSIDL_COMMON_APPDATA, 0)
                                                   : getShellFolderPath(0, CSIDL_PERSONAL, 1);
                result = known.empty() ? programOwnFolder() : FILEOPS::addBackslash(known) + "VOR Ozizuzi/";
            } else {
                result = FILEOPS::dirExists(supportPath) ? FILEOPS::addBackslash(supportPath) : programOwnFolder();
            }
        }))
        return {};
    return result;
}

std::string Return_SupportPath() {
    std::string supportPath;
    if (installationKeyExists()) supportPath = kvr::path::toSlashes(installationValue("Support Path").toText());
    kvr::ui::interaction().processEvents();
    if (!supportPath.empty() && kvr::path::resolveExisting(supportPath)) return FILEOPS::addBackslash(supportPath);
    const std::string documents = getShellFolderPath(0, CSIDL_PERSONAL, 1);
    if (documents.empty()) return {};
    return FILEOPS::addBackslash(documents) + "VOR Ozizuzi";
}

std::string getTexturePath(bool create) {
    const std::string value =
        LIB_API::getIniString("TexturePath", "TexturePath", kvr::ProgramFolder + "Render.ini", "Not Found", 1024);
    if (!kvr::rt::equalsNoCase(value, "Not Found") && !value.empty()) return value;
    const std::string folder = kvr::ProgramFolder + "Textures";
    if (create && !doesFolderExist(folder)) kvr::makeFolder(folder);
    return folder;
}

}  // namespace Lib_Browse
