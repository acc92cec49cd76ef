#include "DirectXModChooseFile.h"

#include "FILEOPS_Dialogs.h"
#include "RenderSettings.h"
#include "RtText.h"

namespace DirectXMod {

std::string modelFileFilter(const std::string& kind) {
    if (kind.empty() || kind == "*.*") return "All Files|*.*";
    const std::string lower = kvr::rt::LCase(kind);
    return "All " + kvr::rt::UCase(kind) + " files (*." + lower + ")|*." + lower + "|All Files (*.*)|*.*";
}

void rememberRecentFile(const std::string& fileName) {
    auto& files = kvr::LastFiles;
    for (int k = 1; k <= 4; ++k)
        if (files[size_t(k)] == fileName) return;
    for (int k = 4; k > 1; --k) files[size_t(k)] = files[size_t(k - 1)];
    files[1] = fileName;
}

std::string chooseModelFile(const std::string& kind) {
    const std::string chosen = FILEOPS::Open_File_DLL(modelFileFilter(kind), kvr::LastPath, "Open File", "");
    if (chosen.empty()) return chosen;
    const size_t last = chosen.find_last_of("\\/");
    kvr::LastPath = last == std::string::npos ? std::string() : chosen.substr(0, last);
    if (kvr::rt::UCase(kind) == "GPF") rememberRecentFile(chosen);
    return chosen;
}

}  // namespace DirectXMod
