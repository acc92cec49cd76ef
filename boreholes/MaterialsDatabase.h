#pragma once
// The materials database, "DUVODOVE.INI" in the program folder: section
// "Materials" (per material its uses, "Excavation" and/or "Deposition", and
// its colour after ";") and section "categories.3d" (per earthwork category
// its types and a normal and a highlight colour); and the material hierarchy,
// the ordered names of section "material hierarchy" of "kvr.ini".
//
// A section is rewritten whole in one replacement of the file, so a failed
// write keeps the old section (the error goes to the file-error box with the
// caller's title and may be retried).
#include <cstdint>
#include <string>
#include <vector>

namespace MaterialsDatabase {

// The database file: ProgramFolder + "DUVODOVE.INI".
std::string fileName();
// True when the file exists (looked up without regard to letter case).
bool exists();
// The same, telling the user "The File DUVODOVE.INI was not found." with
// these message-box buttons when it does not.
bool existsOrTell(int buttons);

// Material use bits.
enum : int16_t { Excavation = 1, Fill = 2 };

struct Material {
    std::string name;
    int16_t flags = 0;
    int32_t colour = 0;
    friend bool operator==(const Material&, const Material&) = default;
};
// The materials in file order; a key written twice reads its first value.
std::vector<Material> readMaterials();
// The value written for a material: "Excavation", "Deposition" or
// "Excavation,Deposition" (or nothing), ";" and the colour with a leading
// blank when not negative.
std::string materialValue(int16_t flags, int32_t colour);
// Rewrites section "Materials" (header "[materials]" when it is new); no
// materials removes the section. False when the write failed and the user
// gave up.
bool writeMaterials(const std::vector<Material>& materials);

// Category type bits, in the order of typeNames().
const std::vector<std::string>& typeNames();  // "Excavation", "Deposition", "Compaction", "Disposal", "Imported fill"
struct Category {
    std::string name;
    int16_t flags = 0;
    int32_t normal = 0, highlight = 0;
    friend bool operator==(const Category&, const Category&) = default;
};
// The default colours of a category's types: dark red and red with the
// Excavation or Disposal type, dark green and green otherwise.
void defaultColours(int16_t flags, int32_t& normal, int32_t& highlight);
// Reads one category value.
Category categoryOf(const std::string& name, const std::string& value);
std::vector<Category> readCategories();
std::string categoryValue(const Category& c);
bool writeCategories(const std::vector<Category>& categories);

// The material hierarchy, highest priority first: the keys of section
// "material hierarchy" of ProgramFolder + "kvr.ini", or the default list when
// there are none.
std::vector<std::string> readHierarchy();
const std::vector<std::string>& defaultHierarchy();
// Writes the names as the section's keys, in order, each once (a name
// given twice keeps its first place).
bool writeHierarchy(const std::vector<std::string>& names);

// True when two material or category names are the same name (the database
// compares them without regard to letter case).
bool sameName(const std::string& a, const std::string& b);
// Why a new material or category name is refused ("" when it is accepted):
// blank, or holding a double quote, ";", "=", "[", "]" or ",".
bool isAcceptableName(const std::string& name);

}  // namespace MaterialsDatabase
