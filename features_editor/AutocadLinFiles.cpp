/*
 * Reads the simple linetypes of a .lin file into 1-based header and pattern lists, and finds a
 * starting folder for choosing such files from the drawing program's registry entries. The reader
 * keeps one slot per accepted linetype; a rejected one gives its slot back to the next header. The
 * folder search walks the registered releases through cRegistry inside a StepRunner, and a failed
 * step turns the result empty.
 */
#include "AutocadLinFiles.h"

#include "Errors.h"
#include "LIB_FILE.h"
#include "Lib_Browse.h"
#include "RegistryStore.h"
#include "RtFile.h"
#include "RtText.h"
#include "cRegistry.h"

namespace Lib_Autocad {

namespace {

// Shapes and texts are bracketed elements; their strokes cannot be made from the pattern alone.
bool holdsComplexElement(const std::string& pattern) {
    // True for any '[' and, in any letter case, for ".shx" or ",standard,".
    const std::string lower = kvr::rt::LCase(pattern);
    return pattern.find('[') != std::string::npos || lower.find(".shx") != std::string::npos ||
           lower.find(",standard,") != std::string::npos;
}

std::string removeAll(std::string text, const std::string& part) {
    // The search resumes where the part was cut out, so repeats in a row go too: "abab" less "ab"
    // is empty.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

}  // namespace

int32_t ReadAutocadLinFile(const std::string& fileName, std::vector<std::string>& headers,
                           std::vector<std::string>& patterns, std::vector<std::string>* leftOut) {
    // Both lists restart at 51 empty entries, even when no file is read.
    headers.assign(51, std::string());
    patterns.assign(51, std::string());
    if (fileName.empty() || !LIB_FILE::fileExists(fileName)) return 0;
    kvr::rt::SeqFile f(fileName, kvr::rt::FileMode::Input);
    int32_t count = 0;
    bool expectPattern = false;
    std::string line;
    while (f.readLine(line)) {
        // Only a '*' in the first column starts a header; any other line counts only when it comes
        // directly after a header.
        if (!line.empty() && line[0] == '*') {
            ++count;
            // Grows six slots past the count once the count reaches the size, so index count stays
            // valid.
            if (static_cast<size_t>(count) >= headers.size()) {
                headers.resize(static_cast<size_t>(count) + 6);
                patterns.resize(static_cast<size_t>(count) + 6);
            }
            headers[static_cast<size_t>(count)] = line;
            patterns[static_cast<size_t>(count)].clear();
            expectPattern = true;
        } else if (expectPattern) {
            // The one line after a header is its pattern, even a blank line.
            if (holdsComplexElement(line)) {
                if (leftOut) leftOut->push_back(headers[static_cast<size_t>(count)]);
                headers[static_cast<size_t>(count)].clear();
                // The slot is given back and the next header overwrites it: *A, its pattern, *B
                // and a pattern holding '[' give a count of 1.
                --count;
            } else {
                patterns[static_cast<size_t>(count)] = line;
            }
            expectPattern = false;
        }
    }
    return count;
}

std::string ReturnAutocadSupportPath() {
    std::string result;
    Errors::StepRunner run("Return Autocad Support Path");
    const bool ok = run.step([&] {
        const std::string appData = Lib_Browse::getSpecialFolderPath(26);
        const std::string commonData = Lib_Browse::getSpecialFolderPath(35);
        const std::string base = "SOFTWARE\\Autodesk\\AutoCAD";
        cRegistry reg;
        reg.setClassKey(kvr::reg::HKEY_LOCAL_MACHINE);
        reg.setSectionKey(base);
        std::vector<std::string> releases;
        int32_t releaseCount = 0;
        reg.EnumerateSections(releases, releaseCount);
        std::string location;
        std::string extRoot;
        // Releases are tried in the registry's order until one gives a location; only the first
        // product key of each release is read.
        for (int32_t i = 1; i <= releaseCount && location.empty(); ++i) {
            const std::string releaseKey = base + "\\" + releases[static_cast<size_t>(i)];
            reg.setSectionKey(releaseKey);
            std::vector<std::string> products;
            int32_t productCount = 0;
            reg.EnumerateSections(products, productCount);
            if (productCount < 1) continue;
            const std::string productKey = releaseKey + "\\" + products[1];
            reg.setSectionKey(productKey);
            std::vector<std::string> names;
            int32_t nameCount = 0;
            reg.EnumerateValues(names, nameCount);
            for (int32_t v = 1; v <= nameCount; ++v) {
                const std::string& name = names[static_cast<size_t>(v)];
                if (name != "AcadLocation" && name != "ExtensionRootFolder") continue;
                reg.setValueKey(name);
                reg.setDefault(RegistryValue(std::string()));
                const std::string text = reg.Value().toText();
                if (name == "AcadLocation") {
                    location = text;
                } else {
                    extRoot = text;
                    // An extension folder under the common data folder is moved to the same place
                    // under the application data folder, with "support" added.
                    if (!commonData.empty() && extRoot.rfind(commonData, 0) == 0)
                        extRoot = appData + removeAll(extRoot, commonData) + "support";
                }
            }
        }
        // Each of the first two choices needs at least one .lin file in the folder; the last
        // fallback is taken without a check.
        if (!location.empty() && Lib_Browse::doesFileExist(location + "/support/*.lin"))
            result = location + "/support";
        else if (!extRoot.empty() && Lib_Browse::doesFileExist(extRoot + "/*.lin"))
            result = extRoot;
        else
            result = Lib_Browse::getSpecialFolderPath(12);
    });
    return ok ? result : std::string();
}

}  // namespace Lib_Autocad
