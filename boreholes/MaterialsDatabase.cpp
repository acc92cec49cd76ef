/*
 * Reads and writes the materials database and the hierarchy section as INI sections, turning each
 * value into flag bits and colours and back. Every write goes through writeSection, which builds
 * the whole section and replaces it in one call inside an Errors::StepRunner. Reads go key by key
 * through keysOf and valueOf, each entry in its own StepRunner, so one bad colour is reported
 * without stopping the rest. materialValue and categoryValue write text that readMaterials and
 * categoryOf parse back, since uses and types are found by substring.
 */
#include "MaterialsDatabase.h"

#include <filesystem>
#include <optional>

#include "BoreholeGrid.h"
#include "Errors.h"
#include "Interaction.h"
#include "LIB_API.h"
#include "RtFile.h"
#include "PrivateProfile.h"
#include "ProgramSettings.h"
#include "RtError.h"
#include "RtNumber.h"
#include "RtText.h"

namespace MaterialsDatabase {

namespace {

std::vector<std::string> keysOf(const std::string& section, const std::string& file) {
    std::vector<std::string> keys;
    int32_t count = 0;
    LIB_API::getIniKeys(section, file, keys, count);
    // The count reported by getIniKeys decides how many keys are kept; a negative count gives an
    // empty list.
    keys.resize(size_t(std::max(count, 0)));
    return keys;
}

// A missing key reads as "Not Found", which holds none of the use or type names, so it sets no
// flag bits.
std::string valueOf(const std::string& section, const std::string& key, const std::string& file) {
    return LIB_API::getIniString(section, key, file, "Not Found", 1024);
}

// Replaces a section's keys in one write of the file (removes the section
// when there are none); the file-error box may retry a failed write.
bool writeSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& file, const std::string& title) {
    std::string lines;
    for (const auto& [key, value] : entries) {
        lines += key + "=" + value;
        // Each key=value pair ends in a NUL character, the packed layout a whole-section write
        // takes.
        lines.push_back('\0');
    }
    auto runner = Errors::StepRunner::forFile(file, title);
    return runner.step([&] {
        const bool ok = entries.empty() ? kvr::ini::WritePrivateProfileString(section, std::nullopt, std::nullopt, file)
                                        : kvr::ini::WritePrivateProfileSection(section, lines, file);
        // With no entries the section is deleted through a null key; a failure then counts as an
        // error only when the file exists.
        if (!ok && (!entries.empty() || std::filesystem::exists(kvr::rt::resolvePath(file))))
            kvr::rt::raise(kvr::rt::PathFileAccessError);
    }) && !runner.left();
}

std::string withBlank(int32_t n) { return kvr::rt::Str(double(n)); }

}  // namespace

std::string fileName() { return kvr::ProgramFolder + "DUVODOVE.INI"; }
bool exists() { return kvr::ini::locateProfile(fileName()).has_value(); }

bool existsOrTell(int buttons) {
    if (exists()) return true;
    kvr::ui::msgBox("The File DUVODOVE.INI was not found.", kvr::ui::vbCritical | buttons, "File Not Found");
    return false;
}

// Both names are trimmed first, so " Clay" and "clay " are the same name.
bool sameName(const std::string& a, const std::string& b) {
    return kvr::rt::equalsNoCase(kvr::rt::Trim(a), kvr::rt::Trim(b));
}

// Besides what isValidIniName refuses, a comma and line breaks are refused here.
bool isAcceptableName(const std::string& name) {
    return LIB_API::isValidIniName(name) && name.find(',') == std::string::npos &&
           name.find_first_of("\r\n") == std::string::npos;
}

std::vector<Material> readMaterials() {
    const std::string file = fileName();
    std::vector<Material> list;
    for (const auto& key : keysOf("Materials", file)) {
        const std::string value = valueOf("Materials", key, file);
        // A colour that is no number is reported, naming its line, and reads as 0.
        Material m{key, 0, 0};
        Errors::StepRunner run("Materials Database");
        run.step([&] { m.colour = boreholes::colourOfEntry(file, "Materials", key, value); });
        // Uses are found as substrings without regard to case, so "Excavation,Deposition" sets
        // both bits.
        if (kvr::rt::findNoCase(value, "Excavation") != std::string::npos) m.flags |= Excavation;
        if (kvr::rt::findNoCase(value, "Deposition") != std::string::npos) m.flags |= Fill;
        list.push_back(std::move(m));
    }
    return list;
}

std::string materialValue(int16_t flags, int32_t colour) {
    std::string uses;
    if (flags & Excavation) uses = "Excavation";
    // Flags 3 and colour 255 give "Excavation,Deposition; 255"; flags 0 gives only ";" and the
    // colour.
    if (flags & Fill) uses += uses.empty() ? "Deposition" : ",Deposition";
    return uses + ";" + withBlank(colour);
}

bool writeMaterials(const std::vector<Material>& materials) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& m : materials) entries.emplace_back(m.name, materialValue(m.flags, m.colour));
    const std::string file = fileName();
    // A new section takes the header "[materials]".
    const bool present = !keysOf("Materials", file).empty();
    return writeSection(present ? "Materials" : "materials", entries, file, "Materials Database");
}

const std::vector<std::string>& typeNames() {
    static const std::vector<std::string> names = {"Excavation", "Deposition", "Compaction", "Disposal",
                                                   "Imported fill"};
    return names;
}

void defaultColours(int16_t flags, int32_t& normal, int32_t& highlight) {
    // 9 is 1|8, the bits of Excavation (index 0) and Disposal (index 3) in typeNames().
    const bool red = (flags & 9) != 0;
    normal = red ? 136 : 34816;
    highlight = red ? 255 : 65280;
}

Category categoryOf(const std::string& name, const std::string& value) {
    Category c{name, 0, 0, 0};
    // Bit k is set when typeNames()[k] occurs anywhere in the value: "Excavation, Disposal; 10,
    // 20" gives flags 9.
    for (size_t k = 0; k < typeNames().size(); ++k)
        if (kvr::rt::findNoCase(value, typeNames()[k]) != std::string::npos) c.flags |= int16_t(1 << k);
    defaultColours(c.flags, c.normal, c.highlight);
    const size_t semi = value.find(';');
    if (semi != std::string::npos) {
        const std::string colours = value.substr(semi + 1);
        const size_t comma = colours.find(',');
        // The defaults stay unless the text after ";" holds a comma past its first character:
        // "Excavation; 10, 20" has the colour text " 10, 20", split at the comma into "10" and
        // "20", while "Excavation;,20" keeps the defaults.
        if (comma != std::string::npos && comma >= 1) {
            c.normal = boreholes::colourOfValue(";" + kvr::rt::Trim(colours.substr(0, comma)));
            c.highlight = boreholes::colourOfValue(";" + kvr::rt::Trim(colours.substr(comma + 1)));
        }
    }
    return c;
}

std::vector<Category> readCategories() {
    const std::string file = fileName();
    std::vector<Category> list;
    for (const auto& key : keysOf("categories.3d", file)) {
        const std::string value = valueOf("categories.3d", key, file);
        // Colours that are no numbers are reported, naming the line, and the
        // category keeps its default colours.
        Errors::StepRunner run("Category Database");
        std::optional<Category> c;
        // An error from the colours is passed to raiseAtEntry with the entry's file, section and
        // key inside the step, and c then stays empty.
        run.step([&] {
            try {
                c = categoryOf(key, value);
            } catch (const kvr::rt::Error& e) {
                boreholes::raiseAtEntry(e, file, "categories.3d", key);
            }
        });
        // Only the text before ";" is parsed again, so the type names still count and the default
        // colours are used.
        if (!c) c = categoryOf(key, value.substr(0, value.find(';')));
        list.push_back(std::move(*c));
    }
    return list;
}

std::string categoryValue(const Category& c) {
    std::string types;
    for (size_t k = 0; k < typeNames().size(); ++k)
        if (c.flags & (1 << k)) types += (types.empty() ? "" : ", ") + typeNames()[k];
    return types + "; " + withBlank(c.normal) + ", " + withBlank(c.highlight);
}

bool writeCategories(const std::vector<Category>& categories) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& c : categories) entries.emplace_back(c.name, categoryValue(c));
    return writeSection("categories.3d", entries, fileName(), "Category Database");
}

const std::vector<std::string>& defaultHierarchy() {
    static const std::vector<std::string> names = {
        "Filter Material",
        "Sub Base Material",
        "Class 7G Acceptable Material",
        "Class 7F Acceptable Material",
        "Class 7E Acceptable Material",
        "Class 6G Acceptable Material",
        "Class 6F Acceptable Material",
        "Class 6E Acceptable Material",
        "Class 6D Acceptable Material",
        "Class 6C Acceptable Material",
        "Class 6B Acceptable Material",
        "Class 6A Acceptable Material",
        "Other acceptable material excluding Class 5A",
        "Other acceptable material",
        "Class 4 Acceptable Material",
    };
    return names;
}

std::vector<std::string> readHierarchy() {
    auto names = keysOf("material hierarchy", kvr::ProgramFolder + "kvr.ini");
    if (names.empty()) return defaultHierarchy();
    return names;
}

bool writeHierarchy(const std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& n : names) {
        bool seen = false;
        // Names are compared with sameName, so "Clay" after "clay" is dropped; each key gets an
        // empty value. Writing no names deletes the section, after which readHierarchy returns the
        // default list.
        for (const auto& e : entries) seen = seen || sameName(e.first, n);
        if (!seen) entries.emplace_back(n, "");
    }
    return writeSection("material hierarchy", entries, kvr::ProgramFolder + "kvr.ini", "Reclassification Priorities");
}

}  // namespace MaterialsDatabase
